// A player's journey through the installed site, in the engine TALVEX_ENGINE names (chromium, firefox
// or webkit), in a real window on an X display (engines/xsession.sh): the site starts, draws its menu
// and installs its service worker; sound starts after the first touch; the game's address opens from
// the touch with the pop-up blocker on; a wave is played by touch (the mouse where the driver has no
// touch) with a merge and a purchase; hiding the page stops the clock and the sound; the save comes
// back after a reload, and offline from the service worker; a new build runs only whole. Steps run in
// order on one browser profile, as on a player's phone. A step the engine's driver cannot do says so.
//
// Environment as site.test.js, and TALVEX_ENGINE and TALVEX_SOCIAL_URL (the menu link's address);
// TALVEX_SHOT_DIR, when set, keeps the screenshots.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');

const { button, runOf, near } = require('../browser.js');
const { newBuild, halfBuild, builtSite, WORKER } = require('../builds.js');
const { serveSite } = require('../server.js');
const { cellCentre, plantRun, readRun, sqliteMissing } = require('../store.js');
const { verifierMissing, checkPageRun } = require('../verified.js');
const { decodePng } = require('../png.js');
const { launchEngine, sleep } = require('./drivers.js');
const { EngineGame } = require('./game.js');
const { startSink } = require('./sink.js');

const SITE = process.env.TALVEX_SITE_DIR;
const ENGINE = process.env.TALVEX_ENGINE || 'chromium';
const SHOTS = process.env.TALVEX_SHOT_DIR;
// The address of the menu's link, as the build was configured.
const SOCIAL = process.env.TALVEX_SOCIAL_URL || 'https://hollin.test/talvex';

// What each engine's sound reports on this machine, which has no sound device: Firefox keeps its
// context suspended and never settles the resume the first touch asks for; the others run.
const SOUND_WITHOUT_DEVICE = { chromium: 'running', firefox: 'suspended', webkit: 'running' };
// A browser's transient activation lasts this long after an input; the driver's own script calls
// count as one in Chromium and Firefox, so the address test waits it out first.
const ACTIVATION_MS = 5000;

const MENU = [
  { what: 'title band', at: [100, 2108], rgb: [30, 43, 56] },
  { what: 'play button', at: [470, 1878], rgb: [46, 204, 113] },
];
const die = (cell, color, pips) => ({ cell, color, pips });
// Two equal dice to merge, coins for a die, and a row of strong dice that clears wave 4 (four
// enemies, one a second) in seconds of game time.
const RUN = { stage: 4, coin: 100, dice: [die(6, 2, 3), die(7, 2, 3), ...[0, 1, 2, 3, 4].map((c) => die(10 + c, 0, 5))] };

function keepShot(name, bytes) {
  if (!SHOTS) return;
  fs.mkdirSync(SHOTS, { recursive: true });
  fs.writeFileSync(path.join(SHOTS, `${ENGINE}-${name}.png`), bytes);
}

async function expectColours(shot, table) {
  for (const { what, at, rgb } of table) {
    const got = await shot.atDesign(...at);
    assert.ok(near(got, rgb), `${what} at ${at}: expected about ${rgb}, got ${got}`);
  }
}

// The share of pixels of two screenshots of one size that differ by more than a rounding's worth.
function differingShare(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height], 'screenshots of one size');
  let differ = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const p = a.at(x, y), q = b.at(x, y);
      if (!near(p, q, 8)) differ++;
    }
  }
  return differ / (a.width * a.height);
}

// The site's worker once no install is under way: { waiting } whether a new build waits.
async function workerSettled(game) {
  return game.until('the service worker to settle', async () => {
    const r = await navigator.serviceWorker.getRegistration();
    if (!r || !r.active || r.installing || !navigator.serviceWorker.controller) return false;
    return { waiting: Boolean(r.waiting) };
  }, 60000);
}

async function lookForUpdate(game) {
  await game.driver.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    await r.update().catch(() => {});
  });
  return workerSettled(game);
}

// Cache name and file -> SHA-256 of everything the site's caches hold.
async function cached(game) {
  return game.driver.evaluate(async () => {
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

// The build mark (builds.js) the running page's own HTML carries, or null for the original build.
async function pageMark(game) {
  return game.driver.evaluate(() => {
    const m = /<!-- (.*) -->\s*<\/body>/.exec(document.documentElement.outerHTML);
    return m ? m[1] : null;
  });
}

// The site in `dir` with the page's first `fails` asks for a WebGL context refused, as a browser
// whose GPU process is not up yet refuses them; the page counts its asks in window.talvexContextAsks.
function refusingContexts(dir, fails) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.cpSync(SITE, dir, { recursive: true });
  const refuse = `<script>(function () {
  var left = ${fails}, real = HTMLCanvasElement.prototype.getContext;
  window.talvexContextAsks = 0;
  HTMLCanvasElement.prototype.getContext = function (type) {
    if (/webgl/.test(type)) {
      window.talvexContextAsks++;
      if (left-- > 0) return null;
    }
    return real.apply(this, arguments);
  };
})();</script>
  <script src="shell.js"></script>`;
  const page = path.join(dir, 'index.html');
  const html = fs.readFileSync(page, 'utf8');
  assert.ok(html.includes('<script src="shell.js"></script>'), 'the page loads shell.js');
  fs.writeFileSync(page, html.replace('<script src="shell.js"></script>', refuse));
  return dir;
}

// How many asks for a context the browser refuses at the start, and what the player then sees.
const REFUSED = [
  { what: 'starts once a later try gets a WebGL context', fails: 2, starts: true },
  { what: 'says it cannot start when no try gets a WebGL context', fails: 1000, starts: false },
];
const NO_WEBGL = 'The game cannot start: this browser cannot show the game (no WebGL).';

// Records each ask to keep the site's storage: the event it came in, and whether a wave was on.
// False where the browser has no such ask (WebKitGTK has no navigator.storage).
function recordPersistAsks() {
  window.talvexPersists = [];
  if (!navigator.storage || !navigator.storage.persist) return false;
  const real = navigator.storage.persist.bind(navigator.storage);
  navigator.storage.persist = () => {
    window.talvexPersists.push({ event: window.event ? window.event.type : 'none', wave: JSON.parse(Module.talvexState()).game.isWave });
    return real();
  };
  return true;
}

function battleReady(s) {
  return s.scene === 'GameScene' && s.game.playState === 1 && s.time > 2.5 && button(s, 'texture/ui/spawnbtn');
}

describe(`the journey in ${ENGINE}`, { skip: sqliteMissing() }, () => {
  let sink, site, driver, game, dir, old, played;

  before(async () => {
    assert.ok(SITE && fs.existsSync(path.join(SITE, WORKER)), `no built site with its worker at ${SITE}`);
    dir = fs.mkdtempSync(path.join(os.tmpdir(), `talvex-${ENGINE}-`));
    old = builtSite(SITE);
    sink = await startSink();
    site = await serveSite(SITE);
    driver = await launchEngine(ENGINE, sink.port);
    game = new EngineGame(driver);
  });
  after(async () => {
    if (driver) await driver.close();
    if (site) await site.close();
    if (sink) await sink.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  it('starts, draws its menu and installs the app', async (t) => {
    await game.load(site.url);
    const menu = await game.waitFor('the menu', (s) => s.scene === 'MenuScene' && s.time > 3 && button(s, 'texture/ui/playbtn'), 60000);
    assert.ok(menu.labels.some((l) => /^Top Wave/.test(l.text) && l.visible), 'the menu shows the top wave');
    const shot = await game.shot();
    keepShot('menu', shot.bytes);
    await expectColours(shot, MENU);

    assert.deepEqual(await workerSettled(game), { waiting: false });
    assert.deepEqual(await cached(game), cacheOf(old), 'the cache holds every file of the build');
    const manifest = await driver.evaluate(() => document.querySelector('link[rel="manifest"]').href);
    assert.equal(manifest, `${site.url}manifest.webmanifest`);
    if (driver.installable) assert.deepEqual(await driver.installable(), [], 'nothing against installing it');
    else t.diagnostic(`${ENGINE}: the driver has no install prompt; the worker, its cache and the manifest are checked`);
  });

  it("has what an iPhone's home screen needs, and sizes the game by the dynamic viewport", async () => {
    const page = await driver.evaluate(() => {
      const meta = (name) => { const m = document.querySelector(`meta[name="${name}"]`); return m && m.content; };
      const c = document.getElementById('canvas').getBoundingClientRect();
      return {
        capable: meta('apple-mobile-web-app-capable'),
        statusBar: meta('apple-mobile-web-app-status-bar-style'),
        title: meta('apple-mobile-web-app-title'),
        viewport: meta('viewport'),
        icon: document.querySelector('link[rel="apple-touch-icon"]').getAttribute('href'),
        // The height the engine took from the canvas's rule: the dynamic viewport's where it has one.
        height: [...document.styleSheets].flatMap((s) => [...s.cssRules]).find((r) => r.selectorText === '#canvas').style.height,
        canvas: [Math.round(c.width), Math.round(c.height)],
        window: [window.innerWidth, window.innerHeight],
      };
    });
    const { capable, statusBar, title } = page;
    assert.deepEqual({ capable, statusBar, title }, { capable: 'yes', statusBar: 'black', title: 'Talvex' });
    assert.match(page.height, /100dvh/, 'the canvas is as high as the dynamic viewport');
    assert.match(page.viewport, /viewport-fit=cover/, 'the page reaches into the safe areas, the game keeps out of them');
    assert.deepEqual(page.canvas, page.window, 'the game fills the visible viewport');
    // The home screen rounds the icon's corners itself and shows black through transparent ones.
    const icon = decodePng(fs.readFileSync(path.join(SITE, page.icon)));
    assert.equal(icon.width, icon.height, 'a square icon');
    for (const [x, y] of [[0, 0], [icon.width - 1, 0], [0, icon.height - 1], [icon.width - 1, icon.height - 1]]) {
      assert.equal(icon.at(x, y)[3], 255, `the icon's corner ${x},${y} is opaque`);
    }
  });

  it('draws its menu again with every image after the context is lost and restored', async () => {
    const before = await game.shot();
    await driver.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl');
      window.talvexLoseContext = gl.getExtension('WEBGL_lose_context');
      window.talvexLoseContext.loseContext();
    });
    await game.until('the context lost', () => document.getElementById('canvas').getContext('webgl').isContextLost(), 5000);
    await game.gameTimePasses(0.3);
    await driver.evaluate(() => window.talvexLoseContext.restoreContext());
    await game.until('the context back', () => !document.getElementById('canvas').getContext('webgl').isContextLost(), 5000);
    await game.gameTimePasses(0.3);
    const again = await game.shot();
    keepShot('menu-restored', again.bytes);
    await expectColours(again, MENU);
    const changed = differingShare(before.png, again.png);
    assert.ok(changed < 0.01, `${(changed * 100).toFixed(2)} % of the menu's pixels differ after the restore`);
  });

  it('starts its sound with the first touch', async (t) => {
    // Which event each resume of the sound was asked in.
    await driver.evaluate(() => {
      const ctx = Module.talvexAudio.ctx;
      const resume = ctx.resume.bind(ctx);
      window.talvexResumes = [];
      ctx.resume = () => {
        window.talvexResumes.push(window.event ? window.event.type : 'none');
        return resume();
      };
    });
    if (driver.scriptsActivate) {
      // As the autoplay policy leaves it for a player, who has touched nothing yet.
      await driver.evaluate(() => Module.talvexAudio.ctx.suspend());
      t.diagnostic(`${ENGINE}: the driver's calls activate the page, so the sound is suspended before the touch`);
    }
    assert.equal(await driver.evaluate(() => Module.talvexAudio.ctx.state), 'suspended', 'no sound before a touch');
    await driver.evaluate(recordPersistAsks);
    await game.tap(621, 1000);
    const first = driver.touch ? 'touchend' : 'mouseup';
    const asked = await game.until('a resume', () => window.talvexResumes.length > 0 && window.talvexResumes, 5000);
    assert.equal(asked[0], first, `resumed inside the ${first}`);
    const want = SOUND_WITHOUT_DEVICE[ENGINE];
    await game.until(`the sound ${want}`, (w) => Module.talvexAudio.ctx.state === w, 5000, want);
    if (want === 'running') {
      const t0 = await driver.evaluate(() => Module.talvexAudio.ctx.currentTime);
      await game.until('the sound to play on', (t) => Module.talvexAudio.ctx.currentTime > t, 5000, t0);
    } else {
      t.diagnostic(`${ENGINE}: without a sound device the context stays ${want} after the resume`);
    }
    if (!driver.touch) t.diagnostic(`${ENGINE}: played with the mouse, the driver has no touch`);
    assert.deepEqual(await driver.evaluate(() => window.talvexPersists), [], 'no storage kept for a run not yet saved');
  });

  it("opens the game's address from the touch, where other pop-ups are blocked", async () => {
    const social = button(await game.state(), 'texture/menu/facebookbtn');
    assert.ok(social, 'the menu has its link');
    const at = await game.toCss(social.x, social.y);
    const pages = await driver.pages();
    // Opened by a timer, after any activation of the driver's own calls has run out: blocked.
    await driver.evaluate((ms) => setTimeout(() => {
      window.talvexTimerOpened = window.open('/blocked', '_blank') !== null;
    }, ms), ACTIVATION_MS + 500);
    await sleep(ACTIVATION_MS + 1000);
    await driver.tap(at);
    for (let i = 0; i < 50 && (await driver.pages()) === pages; i++) await sleep(100);
    assert.equal(await driver.pages(), pages + 1, 'one new tab: the link');
    assert.equal(await driver.evaluate(() => window.talvexTimerOpened), false, 'the timer was refused a tab');
    // As the new tab's address, or, where the tab shows none for a load the proxy refused, as the
    // proxy's request for its host.
    const host = new URL(SOCIAL).host;
    const viaProxy = (l) => l === `CONNECT ${host}:443 HTTP/1.1` || l.startsWith(`GET ${SOCIAL}`);
    for (let i = 0; i < 50 && !sink.asked.some(viaProxy) && !(await driver.otherUrls()).includes(SOCIAL); i++) await sleep(100);
    const tabs = await driver.otherUrls();
    assert.ok(tabs.includes(SOCIAL) || sink.asked.some(viaProxy), `the address asked for: ${tabs}; ${sink.asked.join(' | ')}`);
    await driver.closeOthers();
  });

  it('plays a wave by touch with a merge and a purchase, and keeps it over a reload', async (t) => {
    await game.storageSettled(-1);
    const { saves: planted } = await game.storage();
    await plantRun(driver, RUN);
    await game.storageSettled(planted);
    await game.load();
    await game.waitFor('the planted battle', battleReady, 30000);
    const canAsk = await driver.evaluate(recordPersistAsks);

    await game.drag(cellCentre(6), cellCentre(7));
    await game.waitFor('the merge', (s) => s.board.length === 6 && s.board.some((d) => d.cell === 7 && d.pips === 4), 5000);
    const spawn = button(await game.state(), 'texture/ui/spawnbtn');
    await game.tap(spawn.x, spawn.y);
    const bought = await game.waitFor('the bought die', (s) => s.board.length === 7 && s.game.coin < RUN.coin, 5000);

    // A saved run, and the player's own touch between waves: the one time the storage is asked to
    // be kept.
    const keep = driver.touch ? 'touchend' : 'click';
    assert.deepEqual(await driver.evaluate(() => window.talvexPersists), canAsk ? [{ event: keep, wave: false }] : []);
    if (!canAsk) t.diagnostic(`${ENGINE}: no navigator.storage.persist to ask`);
    const { saves } = await game.storage();
    const start = button(bought, 'texture/ui/playbtn');
    await game.tap(start.x, start.y);
    await game.waitFor('the wave', (s) => s.game.isWave && s.enemies.length > 0, 10000);
    keepShot('battle', (await game.shot()).bytes);
    await backgroundStopsEverything();
    const cleared = await game.waitFor('the wave cleared', (s) => !s.game.isWave && s.game.stageNum === RUN.stage + 1, 90000);
    assert.ok(cleared.game.coin > bought.game.coin, 'the kills paid');
    assert.equal(await driver.evaluate(() => window.talvexPersists.length), canAsk ? 1 : 0, 'asked once only');
    await game.waitFor('the clear recorded', (s) => !s.game.isWaveClear, 5000);
    await game.storageSettled(saves);
    played = runOf(await game.state());

    await game.load();
    assert.deepEqual(runOf(await game.waitFor('the battle after a reload', battleReady, 30000)), played);
  });

  // Mid-wave: the engine hides the page; the clock, the enemies and the sound stand still until it
  // shows the page again, and the wave goes on from there.
  async function backgroundStopsEverything() {
    const sound = () => driver.evaluate(() => ({ state: Module.talvexAudio.ctx.state, time: Module.talvexAudio.ctx.currentTime }));
    const before = await sound();
    await driver.hide();
    await game.until('the page hidden', () => document.visibilityState === 'hidden', 10000);
    const away = await game.state();
    const quiet = await sound();
    await sleep(1500);
    const later = await game.state();
    assert.equal(later.time, away.time, 'the clock stopped');
    assert.deepEqual(later.enemies, away.enemies, 'the enemies stand where they were');
    const still = await sound();
    assert.equal(still.state, 'suspended', 'the sound is suspended');
    assert.equal(still.time, quiet.time, 'no sound plays on');
    await driver.show();
    await game.until('the page shown', () => document.visibilityState === 'visible', 10000);
    const again = await game.waitFor('frames again', (s) => s.time > away.time + 0.3, 10000);
    assert.ok(again.game.isWave, 'the wave goes on');
    await game.until(`the sound ${before.state} again`, (w) => Module.talvexAudio.ctx.state === w, 5000, before.state);
  }

  it('starts offline from the service worker, back on the saved battle', async () => {
    assert.ok(played, 'a wave was played');
    await workerSettled(game);
    await site.close();
    await assert.rejects(fetch(site.url), 'the server is gone');
    await game.load();
    assert.deepEqual(runOf(await game.waitFor('the battle offline', battleReady, 30000)), played);
    site = await serveSite(SITE, { port: site.port });
  });

  // The log the page kept of that run, over its launches (the planted run resumed, reloaded, started
  // offline) and one more merge after them, is what the scores service would be sent: the browser
  // build's verifier replays it to the very store the page holds, and the desktop's refuses it.
  it("keeps its run's log, which the browser build's verifier replays to the page's store", async () => {
    assert.ok(played, 'a wave was played');
    const missing = verifierMissing();
    assert.ok(!missing, missing);
    const { saves } = await game.storage();
    const before = await game.state();
    await game.drag(cellCentre(10), cellCentre(11));
    await game.waitFor('the merge after the reloads',
      (s) => s.board.length === before.board.length - 1 && s.board.some((d) => d.cell === 11 && d.pips === 6), 5000);
    await game.storageSettled(saves);
    played = runOf(await game.state());
    const checked = await checkPageRun(driver, dir);
    assert.equal(checked.browser.status, 0, checked.browser.err);
    assert.ok(checked.browser.out.includes(`${checked.storeLine}\n`),
      `the replay's ${checked.browser.out} is not the page's ${checked.storeLine}`);
    assert.match(checked.browser.out, new RegExp(`^wave ${(await readRun(driver)).stage}$`, 'm'));
    assert.equal(checked.desktop.status, 1);
    assert.match(checked.desktop.err, /a build this verifier cannot replay/);
  });

  it('keeps the old build while an upload is half done, and runs a whole new one', async () => {
    assert.ok(played, 'a wave was played');
    const fresh = path.join(dir, 'new');
    newBuild(SITE, fresh, 'half');
    const half = path.join(dir, 'half');
    halfBuild(SITE, fresh, half, (f) => !['talvex.wasm', 'talvex.data'].includes(f));
    site.serve(half);
    for (const launch of ['the launch that finds it', 'the one after']) {
      await game.load();
      assert.deepEqual(runOf(await game.waitFor(`the battle, ${launch}`, battleReady, 30000)), played);
      assert.deepEqual(await lookForUpdate(game), { waiting: false }, `${launch}: no new build waits`);
      assert.equal(await pageMark(game), null, `${launch}: the page is the old build's`);
      assert.deepEqual(await cached(game), cacheOf(old), `${launch}: the cache holds the old build alone`);
    }

    const whole = newBuild(SITE, path.join(dir, 'b'), 'build b');
    site.serve(path.join(dir, 'b'));
    await game.load();
    await game.waitFor('the battle', battleReady, 30000);
    assert.deepEqual(await lookForUpdate(game), { waiting: true }, 'the new build waits');
    await game.until('the prompt', () => !document.getElementById('update').classList.contains('hidden'), 10000);
    await driver.tap(await game.elementCentre('#update-now'));
    await game.until('the new build', () => /<!-- build b -->/.test(document.documentElement.outerHTML) &&
      typeof Module !== 'undefined' && Module.calledRun === true && typeof Module.talvexState === 'function', 60000);
    assert.deepEqual(runOf(await game.waitFor('the battle in the new build', battleReady, 30000)), played);
    await workerSettled(game);
    assert.deepEqual(await cached(game), cacheOf(whole), 'the cache holds the new build alone');
  });

  for (const { what, fails, starts } of REFUSED) {
    it(what, async () => {
      const refusing = await serveSite(refusingContexts(path.join(dir, `refuse-${fails}`), fails));
      try {
        await driver.goto(refusing.url);
        if (starts) {
          await game.until('the game to run', () => typeof Module !== 'undefined' && Module.calledRun === true &&
            typeof Module.talvexState === 'function' && JSON.parse(Module.talvexState()).time > 0.5, 60000);
          assert.equal(await driver.evaluate(() => window.talvexContextAsks), fails + 1, 'asked again until one came');
        } else {
          const shown = await game.until('the message', () => {
            const m = document.getElementById('message');
            return !m.classList.contains('hidden') && document.getElementById('message-text').textContent;
          }, 60000);
          assert.equal(shown, NO_WEBGL);
          assert.ok(await driver.evaluate(() => window.talvexContextAsks) > 1, 'asked more than once');
        }
      } finally {
        await refusing.close();
      }
    });
  }
});
