// The site as an app installed on a phone, in headless Chromium with a persistent profile (an
// incognito one can never install): Chromium finds nothing against installing it, and its manifest
// and icons are what a launcher needs. A run played online to wave 3 starts again from the cache with
// the server gone. A new build uploaded in place of the old one runs, every file of it, from the
// launch after the one that found it, with the saved run intact; a server holding half of a new
// build never gets a mixed app started; the prompt for a new build shows between waves only and
// restarts into it. The tests run in order on one profile and one origin, as a player's phone would.
//
// Environment as site.test.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { after, afterEach, before, describe, it } = require('node:test');

const { launchProfile, GamePage, button, runOf, sleep, PHONE } = require('./browser.js');
const { newBuild, halfBuild, builtSite, sha256, WORKER } = require('./builds.js');
const { lookForUpdate, takeOver, workerSettled } = require('./worker.js');
const { waitForBattle } = require('./fixture.js');
const { decodePng } = require('./png.js');
const { serveSite } = require('./server.js');

const SITE = process.env.TALVEX_SITE_DIR;
const SIZE_LIMIT = 2 * 1024 * 1024;
// What the page itself loads; the other icons only the worker's cache holds.
const PAGE_FILES = ['index.html', 'talvex.css', 'shell.js', 'updates.js', 'talvex.js', 'talvex.wasm', 'talvex.data'];

// The files of the site the game's page received since its response `from` (a new tab starts
// again at 0): file -> { hash, fromWorker }.
async function received(game, from = 0) {
  const origin = new URL(game.page.url()).origin;
  const out = {};
  for (const r of game.responses.slice(from)) {
    const url = new URL(r.url());
    if (url.origin !== origin || r.status() !== 200) continue;
    const file = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    out[file] = { hash: sha256(await r.body()), fromWorker: r.fromServiceWorker() };
  }
  return out;
}

// Every file the page loaded since response `from` is the one of `build`, and came from the cache.
async function assertRan(game, build, from = 0) {
  const got = await received(game, from);
  for (const f of PAGE_FILES) assert.ok(got[f], `the page loaded ${f}`);
  for (const [f, { hash, fromWorker }] of Object.entries(got)) {
    if (f === WORKER) continue;
    assert.equal(hash, build.files[f], `${f} is of build ${build.version}`);
    assert.equal(fromWorker, true, `${f} came from the cache`);
  }
}

// Cache name and file -> SHA-256 of everything the site's caches hold.
async function cached(game) {
  return game.page.evaluate(async () => {
    const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const req of await cache.keys()) {
        const body = await (await cache.match(req)).arrayBuffer();
        out[`${name} ${new URL(req.url).pathname.slice(1)}`] = hex(await crypto.subtle.digest('SHA-256', body));
      }
    }
    return out;
  });
}

function cacheOf(build) {
  const out = {};
  for (const [f, h] of Object.entries(build.files)) out[`talvex-${build.version} ${f}`] = h;
  return out;
}

async function promptShown(game) {
  return game.page.isVisible('#update');
}

// Plays the wave the battle is on, buying a die first when the coins allow it; the state after its
// save has reached the browser's storage.
async function playWave(game) {
  let s = await game.state();
  const stage = s.game.stageNum;
  const spawn = s.buttons.find((b) => b.image === 'texture/ui/spawnbtn.png' && b.enabled && b.visible && b.opacity > 0);
  if (spawn && s.board.length < 25 && s.game.coin >= 10 * s.game.diceSpawnCnt) {
    const dice = s.board.length;
    await game.tap(spawn.x, spawn.y);
    s = await game.waitFor('the bought die', (t) => t.board.length === dice + 1, 5000);
  }
  const { saves } = await game.storage();
  const start = button(s, 'texture/ui/playbtn');
  await game.tap(start.x, start.y);
  await game.waitFor(`wave ${stage}`, (t) => t.game.isWave, 5000);
  await game.waitFor(`wave ${stage} cleared and saved`, (t) => t.game.stageNum === stage + 1 && !t.game.isWave && !t.game.isWaveClear, 90000);
  await game.storageSettled(saves);
  return game.state();
}

// Where the first frame after a launch has been drawn, in ms since the navigation began.
function timeFirstFrame() {
  document.addEventListener('talvex:ready', () => {
    requestAnimationFrame(() => requestAnimationFrame(() => { window.talvexFirstFrameMs = performance.now(); }));
  });
}

// A phone's browser profile of its own with the site installed from a server of its own: the
// state each describe's tests share, set up before the first and removed after the last.
function installedApp() {
  const app = {};
  // Serves `root` on the app's origin, the server's earlier folder or a stopped server's port.
  app.serve = async (root) => {
    if (app.site) app.site.serve(root);
    else app.site = await serveSite(root, { port: app.port });
  };
  // A launch from the home screen: the app's last page closed, a new one opened on the start URL.
  // A phone's app is closed long before it is opened again, and a build that waited has taken over
  // by then; here that is asked for once the page is closed.
  app.relaunch = async () => {
    const { game, context } = app;
    const { waiting } = await workerSettled(game);
    await game.page.close();
    if (waiting) await takeOver(context, app.site.url);
    await game.attach(await context.newPage());
    await game.load(app.site.url);
    return waitForBattle(game, 'the resumed battle');
  };
  before(async () => {
    assert.ok(SITE && fs.existsSync(path.join(SITE, WORKER)), `no built site with its worker at ${SITE}`);
    app.old = builtSite(SITE);
    app.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvex-app-'));
    app.site = await serveSite(SITE);
    app.port = app.site.port;
    app.context = await launchProfile(path.join(app.dir, 'profile'), PHONE);
    // Nothing leaves the machine: whatever is not the served site is refused.
    const origin = new URL(app.site.url).origin;
    await app.context.route((u) => u.origin !== origin, (route) => route.abort('blockedbyclient'));
    await app.context.addInitScript(timeFirstFrame);
    app.game = await GamePage.openIn(app.context, app.site.url, PHONE);
  });
  after(async () => {
    if (app.context) await app.context.close();
    if (app.site) await app.site.close();
    if (app.dir) fs.rmSync(app.dir, { recursive: true, force: true });
  });
  afterEach(() => {
    assert.deepEqual(app.game.problems, [], 'console errors or failed operations');
  });
  return app;
}

// From the menu of a new run's first launch into its battle, the how-to closed.
async function firstBattle(game) {
  const menu = await game.waitFor('the menu', (s) => button(s, 'texture/ui/playbtn'));
  const play = button(menu, 'texture/ui/playbtn');
  await game.tap(play.x, play.y);
  const howTo = await game.waitFor('the how-to', (s) => s.scene === 'GameScene' && button(s, 'texture/howto/xbtn'));
  const close = button(howTo, 'texture/howto/xbtn');
  await game.tap(close.x, close.y);
  await game.waitFor('the battle', (s) => !button(s, 'texture/howto/xbtn') && s.game.playState === 1);
}

describe('the installed app, online and offline', () => {
  const app = installedApp();
  let run;

  it('has nothing against installing it, and a manifest and icons a launcher can use', async () => {
    const { game, context, site } = app;
    await workerSettled(game);
    const cdp = await context.newCDPSession(game.page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { errors, manifest } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    assert.equal(manifest.name, 'Talvex');
    assert.equal(manifest.startUrl, site.url);
    assert.equal(manifest.scope, site.url);
    assert.equal(manifest.display, 'kFullscreen');
    assert.deepEqual(manifest.displayOverrides, ['kFullscreen', 'kStandalone']);
    assert.equal(manifest.orientation, 'PORTRAIT');
    await cdp.detach();

    const declared = JSON.parse(fs.readFileSync(path.join(SITE, 'manifest.webmanifest'), 'utf8'));
    assert.equal(declared.short_name, 'Talvex');
    // The colours are the game's: the launch screen is the black of the page and the splash,
    // the bars take the dark plate of the icon and the banner.
    assert.equal(declared.background_color, '#000000');
    const icons = declared.icons.map((i) => ({ ...i, png: decodePng(fs.readFileSync(path.join(SITE, i.src))) }));
    const plate = icons[0].png.at(icons[0].png.width / 2, Math.round(icons[0].png.height * 0.1)).slice(0, 3);
    assert.equal(declared.theme_color, `#${plate.map((c) => c.toString(16).padStart(2, '0')).join('')}`);
    const page = await game.page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
    assert.equal(page, declared.theme_color, "the page's own theme colour");

    for (const i of icons) assert.equal(i.sizes, `${i.png.width}x${i.png.height}`, `${i.src} is the size it says`);
    const has = (size, purpose) => icons.some((i) => i.sizes === size && i.purpose === purpose);
    assert.ok(has('192x192', 'any') && has('512x512', 'any'), 'launcher icons of 192 and 512');
    const maskable = icons.find((i) => i.purpose === 'maskable');
    assert.ok(maskable, 'a maskable icon');
    // Full bleed: whatever shape a launcher cuts, no transparent corner shows.
    const { width, height } = maskable.png;
    for (const [x, y] of [[0, 0], [width - 1, 0], [0, height - 1], [width - 1, height - 1]]) {
      assert.equal(maskable.png.at(x, y)[3], 255, `the maskable icon's corner ${x},${y} is opaque`);
    }
  });

  it('is under 2 MB gzipped, what a first visit downloads', async (t) => {
    let total = 0;
    for (const f of fs.readdirSync(SITE)) total += zlib.gzipSync(fs.readFileSync(path.join(SITE, f)), { level: 9 }).length;
    t.diagnostic(`site: ${total} bytes gzipped (${(total / 1048576).toFixed(2)} MB)`);
    assert.ok(total < SIZE_LIMIT, `${total} bytes gzipped`);
  });

  it('plays a run online to wave 3', async () => {
    const { game } = app;
    await firstBattle(game);
    await playWave(game);
    const third = await playWave(game);
    assert.equal(third.game.stageNum, 3);
    run = runOf(third);
  });

  it('starts from the cache with the server stopped, back on wave 3 with its coins and dice', async (t) => {
    assert.ok(run, 'a run was played');
    const { game } = app;
    await workerSettled(game);
    await app.site.close();
    app.site = null;
    await assert.rejects(fetch(`http://127.0.0.1:${app.port}/`), 'the server is gone');
    const from = game.responses.length;
    await game.load();
    const back = await waitForBattle(game, 'the battle offline');
    assert.deepEqual(runOf(back), run);
    await assertRan(game, app.old, from);
    const ms = await game.page.evaluate(() => window.talvexFirstFrameMs);
    t.diagnostic(`offline: first frame ${Math.round(ms)} ms after the navigation began`);
  });

});

describe('new builds of the installed app', () => {
  const app = installedApp();
  let run;

  it('plays a run online to wave 2', async () => {
    await firstBattle(app.game);
    const second = await playWave(app.game);
    assert.equal(second.game.stageNum, 2);
    run = runOf(second);
  });

  // Which files of a new build the host holds while its upload is under way.
  const HALVES = [
    { what: 'with every new file but the worker', take: (f) => f !== WORKER },
    { what: 'with the new worker and page but the old program', take: (f) => !['talvex.wasm', 'talvex.data'].includes(f) },
  ];
  for (const { what, take } of HALVES) {
    it(`keeps running the old build from a server halfway through an upload, ${what}`, async () => {
      const fresh = path.join(app.dir, 'new');
      newBuild(SITE, fresh, 'half');
      const half = path.join(app.dir, 'half');
      halfBuild(SITE, fresh, half, take);
      await app.serve(half);
      for (const launch of ['the launch that finds it', 'the one after']) {
        assert.deepEqual(runOf(await app.relaunch()), run, launch);
        await assertRan(app.game, app.old);
        assert.deepEqual(await lookForUpdate(app.game), { waiting: false }, `${launch}: no new build waits`);
        assert.deepEqual(await cached(app.game), cacheOf(app.old), `${launch}: the cache holds the old build alone`);
      }
    });
  }

  it('runs every file of a new build from the launch after the one that found it, the run intact', async () => {
    const { game } = app;
    const fresh = newBuild(SITE, path.join(app.dir, 'b'), 'build b');
    await app.serve(path.join(app.dir, 'b'));
    assert.deepEqual(runOf(await app.relaunch()), run);
    await assertRan(game, app.old);
    assert.deepEqual(await lookForUpdate(game), { waiting: true }, 'the new build waits');
    // Between waves, the player may take it now; not now is fine too.
    await game.page.waitForSelector('#update', { state: 'visible', timeout: 5000 });
    assert.match(await game.page.textContent('#update'), /A new version of Talvex is ready\./);
    await game.page.tap('#update-later');
    assert.equal(await promptShown(game), false, 'the prompt goes when declined');

    assert.deepEqual(runOf(await app.relaunch()), run, 'the saved run');
    await assertRan(app.game, fresh);
    assert.deepEqual(await cached(app.game), cacheOf(fresh), 'the cache holds the new build alone');
    app.old = fresh;
  });

  it('offers a new build between waves only, and restarts into it with the run intact', async () => {
    const { game } = app;
    const fresh = newBuild(path.join(app.dir, 'b'), path.join(app.dir, 'c'), 'build c');
    await app.serve(path.join(app.dir, 'c'));
    const { saves } = await game.storage();
    const s = await game.state();
    const start = button(s, 'texture/ui/playbtn');
    // The touch starts the wave at once; the page hears of it from the frame after (talvex:playing).
    await game.page.evaluate(() => {
      window.talvexToldPlaying = false;
      document.addEventListener('talvex:playing', () => { window.talvexToldPlaying = true; }, { once: true });
    });
    await game.tap(start.x, start.y);
    await game.waitFor('the wave', (t) => t.game.isWave, 5000);
    await game.page.waitForFunction(() => window.talvexToldPlaying === true, null, { timeout: 5000 });
    // The wave holds still while the new build arrives.
    await game.page.evaluate(() => Module.pauseMainLoop());
    assert.deepEqual(await lookForUpdate(game), { waiting: true }, 'the new build waits');
    assert.equal(await promptShown(game), false, 'no prompt during the wave');
    await game.page.evaluate(() => Module.resumeMainLoop());
    await game.waitFor('the wave cleared', (t) => t.game.stageNum === 3 && !t.game.isWave, 90000);
    await game.page.waitForSelector('#update', { state: 'visible', timeout: 10000 });
    const cleared = await game.waitFor('the save after the wave', (t) => !t.game.isWaveClear, 5000);
    assert.equal(cleared.game.isWave, false);
    await game.storageSettled(saves);

    const from = game.responses.length;
    await Promise.all([game.page.waitForEvent('load', { timeout: 30000 }), game.page.tap('#update-now')]);
    await game.page.waitForFunction(() => window.talvexTestReady === true, null, { timeout: 60000 });
    const back = await waitForBattle(game, 'the battle in the new build');
    assert.deepEqual(runOf(back), runOf(cleared), 'the run as the wave left it');
    await assertRan(game, fresh, from);
    await workerSettled(game);
    assert.deepEqual(await cached(game), cacheOf(fresh), 'the cache holds the new build alone');
  });
});
