// The global leaderboard in the browser, against a scores service this test starts on loopback: the
// site's scores.json names it and the service lets the site's origin read its answers (CORS). The
// desktop game plays a run the service verifies; on the phone the global tab asks for consent, makes
// the identity and shows that run, and the page's own finished run, seeded by the service, is verified
// by the browser build's verifier and listed on the global tab of the page and of the desktop; one finished while the service is down waits in the page's storage
// through an update of the site and goes out once the service is back.
//
// Environment as for site.test.js, plus TALVEX_BINARY (the desktop game and its verifier),
// TALVEX_WEB_VERIFIER (the browser build's verifier, talvex-verify.js),
// TALVEX_SCORES_BINARY (talvex-scores), TALVEX_BUILD_COMMIT (the commit the game's logs name) and
// TALVEX_SHOT_DIR (where the screenshots go, to be looked at).
'use strict';

const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');

const { GamePage, button, launch, sleep, PHONE } = require('./browser.js');
const { newBuild, sha256 } = require('./builds.js');
const { serveSite } = require('./server.js');
const { lookForUpdate, takeOver, workerSettled } = require('./worker.js');

const SITE = process.env.TALVEX_SITE_DIR;
const GAME = process.env.TALVEX_BINARY;
const SCORES = process.env.TALVEX_SCORES_BINARY;
const COMMIT = process.env.TALVEX_BUILD_COMMIT;
const SHOTS = process.env.TALVEX_SHOT_DIR;
const WEB_VERIFIER = process.env.TALVEX_WEB_VERIFIER;
const skip = !GAME || !SCORES || !COMMIT || !WEB_VERIFIER
  ? 'the game, its two verifiers, the scores service or the build commit is not given' : false;

// Design points: the menu's leaderboard button, the screens' global tab, agree and close buttons, the
// battle's start and fast buttons.
const RANK = { x: 621, y: 160 };
const GLOBAL_TAB = { x: 750, y: 1845 };
const AGREE = { x: 621, y: 864 };
const CLOSE = { x: 1082, y: 1985 };
const START = { x: 621, y: 1878 };
const FAST = { x: 1142, y: 435 };

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (c) => { body += c; });
      res.on('end', () => resolve(JSON.parse(body)));
    }).on('error', reject);
  });
}

// Until `test(answer)` holds for the service's answer at `url`; that answer.
async function poll(url, test, what, timeoutMs = 120000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const a = await getJson(url);
    if (test(a)) return a;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(a)}`);
    await sleep(200);
  }
}

// The desktop player: agrees on the global tab, then plays the run's one die until a wave is lost.
function desktopScript() {
  const lines = ['4 tap 621 160', '4.5 tap 750 1845', '5 tap 621 864', '5.5 settle', '6 back', '7 tap 621 1878', '10 back'];
  let t = 11;
  for (let wave = 1; wave <= 15; wave++) {
    lines.push(`${t.toFixed(3)} tap 621 1878`);
    t += 0.2;
    lines.push(`${t.toFixed(3)} down 1142 435`);
    t += (wave + 17) / 12 + 0.5;
    lines.push(`${t.toFixed(3)} up 1142 435`, `${(t + 0.1).toFixed(3)} tap 801 1104`);
    t += 3;
  }
  lines.push(`${(t + 3).toFixed(3)} settle`, `${(t + 3.5).toFixed(3)} quit`);
  return lines.join('\n') + '\n';
}

// talvex-scores runs one verifier a commit, and the desktop and the browser builds of a commit share
// one: this one hands a log to the desktop's verifier, and to the browser's when the desktop's finds
// it of another build. The service runs it as PROGRAM --verify LOG, with only PATH, LC_ALL and TMPDIR.
function eitherVerifier(dir) {
  const file = path.join(dir, 'verify-either.sh');
  fs.writeFileSync(file, `#!/bin/sh
err=$(mktemp)
'${GAME}' --verify "$2" 2>"$err" && { rm -f "$err"; exit 0; }
if grep -q 'a build this verifier cannot replay' "$err"; then rm -f "$err"; exec '${process.execPath}' '${WEB_VERIFIER}' "$2"; fi
cat "$err" >&2; rm -f "$err"; exit 1
`, { mode: 0o755 });
  return file;
}

function labels(state) {
  return state.labels.filter((l) => l.visible).map((l) => l.text);
}

async function saveShot(game, name) {
  if (!SHOTS) return;
  fs.mkdirSync(SHOTS, { recursive: true });
  await game.page.locator('#canvas').screenshot({ path: path.join(SHOTS, name) });
}

describe('the global leaderboard in the browser', { skip }, () => {
  let dir, site, browser, service, startService, address, desktopEntry;

  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvex-scores-web-'));
    // A copy of the site, with the file a host puts beside it to name the service.
    const siteCopy = path.join(dir, 'site');
    fs.cpSync(SITE, siteCopy, { recursive: true });
    site = await serveSite(siteCopy);
    const port = await freePort();
    address = `http://127.0.0.1:${port}`;
    fs.writeFileSync(path.join(siteCopy, 'scores.json'), JSON.stringify({ address }));
    startService = async () => {
      service = spawn(SCORES, ['--data', path.join(dir, 'service'), '--listen', `127.0.0.1:${port}`,
        '--verifier', `${COMMIT}=${eitherVerifier(dir)}`, '--cors-origin', new URL(site.url).origin,
        // The browser's verifier is V8, whose WebAssembly reserves far more address space than it uses.
        '--verify-memory-mb', '65536'], { stdio: ['ignore', 'pipe', 'pipe'] });
      await new Promise((resolve, reject) => {
        let said = '';
        service.stderr.on('data', (c) => { said += c; if (/listening/.test(said)) resolve(); });
        service.stdout.on('data', (c) => { said += c; if (/listening/.test(said)) resolve(); });
        service.once('exit', (code) => reject(new Error(`talvex-scores exited ${code}: ${said}`)));
      });
    };
    await startService();

    fs.writeFileSync(path.join(dir, 'desktop.txt'), desktopScript());
    const desktop = spawnSync(GAME, ['--headless', '--data', path.join(dir, 'desktop'), '--seed', '5', '--scores', address,
      '--script', path.join(dir, 'desktop.txt')], { encoding: 'utf8', timeout: 300000 });
    assert.equal(desktop.status, 0, desktop.stderr);
    const top = await poll(`${address}/v1/top?period=all`, (a) => a.entries.length === 1, 'the desktop run to be verified');
    desktopEntry = top.entries[0];
    browser = await launch();
  });

  after(async () => {
    if (browser) await browser.close();
    if (site) await site.close();
    if (service) service.kill('SIGTERM');
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  // A phone's page of the site that reaches the site and the service, nothing else.
  async function openPage() {
    const context = await browser.newContext(PHONE);
    const allowed = new Set([new URL(site.url).origin, address]);
    await context.route((u) => !allowed.has(u.origin), (route) => route.abort('blockedbyclient'));
    return GamePage.openIn(context, site.url, PHONE);
  }

  // What the page keeps of its identity, the secret left out.
  function kept(game) {
    return game.page.evaluate(() => Module.FS.readFile('/data/scores-identity.txt', { encoding: 'utf8' }));
  }
  async function keptMatching(game, pattern) {
    let text = '';
    for (let i = 0; i < 100 && !pattern.test(text); i++, await sleep(100)) text = await kept(game);
    return text;
  }

  // From the menu to the global tab, agreed there.
  async function agree(game) {
    await game.waitFor('the menu', (s) => s.scene === 'MenuScene' && s.time > 4 && button(s, 'texture/menu/rankbtn'));
    await game.tap(RANK.x, RANK.y);
    await game.waitFor('the leaderboard', (s) => labels(s).includes('Global'));
    await game.tap(GLOBAL_TAB.x, GLOBAL_TAB.y);
    await game.waitFor('the consent', (s) => labels(s).includes('Nothing is sent until you agree.'));
    await saveShot(game, 'scores-browser-consent.png');
    await game.tap(AGREE.x, AGREE.y);
  }

  // From the global tab, a run with the die it starts with until a wave is lost; the run's id.
  async function playRun(game) {
    await game.tap(CLOSE.x, CLOSE.y);
    await game.waitFor('the menu again', (s) => !labels(s).includes('Global'));
    await game.tap(START.x, START.y);
    const howTo = button(await game.waitFor('the how-to popup', (s) => button(s, 'texture/howto/xbtn')), 'texture/howto/xbtn');
    await game.gameTimePasses(1);
    await game.tap(howTo.x, howTo.y);
    await game.waitFor('the battle to take a touch', (s) => !button(s, 'texture/howto/xbtn'));
    for (let wave = 0; wave < 30; wave++) {
      const s = await game.waitFor('a wave to start', (s) => s.scene !== 'GameScene' || button(s, 'texture/ui/playbtn') || button(s, 'texture/ui/endbtn'), 60000);
      if (s.scene !== 'GameScene') break;
      if (button(s, 'texture/ui/endbtn')) {
        // The offer fades in before its buttons take a touch.
        const shown = await game.waitFor('the offer', (s) => { const b = button(s, 'texture/ui/endbtn'); return b && b.opacity === 255; });
        const end = button(shown, 'texture/ui/endbtn');
        await game.gameTimePasses(0.5);
        await game.tap(end.x, end.y);
        break;
      }
      await game.tap(START.x, START.y);
      await game.gameTimePasses(0.3);
      const fast = await game.toCss(FAST.x, FAST.y);
      await game.touch('touchStart', [{ x: fast.x, y: fast.y, id: 2 }]);
      await game.waitFor('the wave to end', (s) => !s.game.isWave, 120000);
      await game.touch('touchEnd', []);
      await game.gameTimePasses(0.5);
    }
    await game.waitFor('the result', (s) => s.scene === 'ResultScene' || s.scene === 'MenuScene', 60000);
    const identity = await keptMatching(game, /^started /m);
    const run = /^started ([0-9a-f]{32}) /m.exec(identity);
    assert.ok(run, `the run began with the service's seed: ${identity.replace(/^secret .*$/m, 'secret …')}`);
    return run[1];
  }

  // The service's refusals the page has had (a player with no entry yet, a log of a build it has no
  // verifier for): answers the game expects, which the browser logs as failed loads.
  function refusals(game) {
    return game.responses.filter((r) => r.url().startsWith(address) && r.status() >= 400)
      .map((r) => `error: Failed to load resource: the server responded with a status of ${r.status()} (${r.statusText()})`);
  }
  // The console's errors but those, and `expected`.
  function problems(game, expected = []) {
    const refused = [...refusals(game), ...expected];
    return game.problems.filter((p) => !refused.includes(p));
  }

  it('asks once, then shows the verified desktop run, and sends the page\'s own finished run', async () => {
    const game = await openPage();
    try {
      await agree(game);
      const board = await game.waitFor('the desktop run on the board',
        (s) => labels(s).includes(desktopEntry.name) && labels(s).includes(`Wave ${desktopEntry.wave}`));
      assert.ok(labels(board).includes('#1'));
      await saveShot(game, 'scores-browser-global.png');
      // The page's identity, kept in its storage, and the seed of its next run from the service.
      const identity = await keptMatching(game, /^next [0-9a-f]{32} /m);
      assert.match(identity, /^next [0-9a-f]{32} - [0-9a-f]{16}$/m);
      assert.notEqual(/^player (\S+)$/m.exec(identity)[1], desktopEntry.player, 'an identity of its own');

      const run = await playRun(game);
      const judged = await poll(`${address}/v1/runs/${run}`, (a) => !['started', 'queued', 'claimed'].includes(a.state),
        'the page\'s run to reach the service and be judged');
      assert.equal(judged.state, 'verified', JSON.stringify(judged));
      await saveShot(game, 'scores-browser-after-run.png');

      // The page's run on the global tab of the page and of the desktop.
      const mine = (await getJson(`${address}/v1/top?period=all`)).entries.find((e) => e.run === run);
      assert.ok(mine, 'listed');
      await game.tap(RANK.x, RANK.y);
      await game.waitFor('the leaderboard', (s) => labels(s).includes('Global'));
      await game.tap(GLOBAL_TAB.x, GLOBAL_TAB.y);
      const both = await game.waitFor('both runs on the page\'s board',
        (s) => labels(s).includes(mine.name) && labels(s).includes(desktopEntry.name) && labels(s).includes('Your place'));
      assert.ok(labels(both).includes(`Wave ${mine.wave}`));
      await saveShot(game, 'scores-browser-global-both.png');
      fs.writeFileSync(path.join(dir, 'look.txt'), '4 tap 621 160\n4.5 tap 750 1845\n5 settle\n5.5 quit\n');
      const look = spawnSync(GAME, ['--headless', '--data', path.join(dir, 'desktop'), '--scores', address, '--script',
        path.join(dir, 'look.txt'), '--dump', path.join(dir, 'look.json'), '--screenshot', path.join(SHOTS || dir, 'scores-desktop-global-both.png')],
      { encoding: 'utf8', timeout: 120000 });
      assert.equal(look.status, 0, look.stderr);
      const desktopLabels = labels(JSON.parse(fs.readFileSync(path.join(dir, 'look.json'), 'utf8')));
      assert.ok(desktopLabels.includes(mine.name) && desktopLabels.includes(desktopEntry.name), desktopLabels.join(', '));
      assert.deepEqual(problems(game), [], 'console errors or failed operations');
    } finally {
      await game.close();
    }
  });

  it('keeps a run finished while the service is down through an update of the site, and sends it after', async () => {
    const game = await openPage();
    try {
      await workerSettled(game);
      await agree(game);
      await keptMatching(game, /^next [0-9a-f]{32} /m);
      service.kill('SIGTERM');
      await new Promise((r) => service.once('exit', r));
      const run = await playRun(game);
      const outbox = () => game.page.evaluate(() => {
        try { return Module.FS.readdir('/data/scores-outbox').filter((f) => f.endsWith('.sub')); } catch (e) { return []; }
      });
      assert.equal((await outbox()).length, 1, 'the run waits in the page\'s storage');

      // A new build of the site, with the host's scores.json beside it, and the service back.
      const fresh = newBuild(SITE, path.join(dir, 'site-b'), 'build b');
      fs.writeFileSync(path.join(dir, 'site-b', 'scores.json'), JSON.stringify({ address }));
      site.serve(path.join(dir, 'site-b'));
      await startService();
      assert.deepEqual(await lookForUpdate(game), { waiting: true }, 'the new build waits');
      await takeOver(game.context, site.url);
      // The first tab's answers, and its tries while the service was down.
      const expected = [...refusals(game), 'error: Failed to load resource: net::ERR_CONNECTION_REFUSED'];
      await game.newTab(site.url);
      const script = game.responses.find((r) => new URL(r.url()).pathname === '/talvex.js');
      assert.ok(script, 'the page loaded the program');
      assert.equal(sha256(await script.body()), fresh.files['talvex.js'], 'the new build runs');

      const judged = await poll(`${address}/v1/runs/${run}`, (a) => !['started', 'queued', 'claimed'].includes(a.state),
        'the waiting run to reach the service');
      assert.ok(judged.claimedWave >= 1, JSON.stringify(judged));
      assert.deepEqual(await outbox(), [], 'sent, it waits no more');
      assert.deepEqual(problems(game, expected), [], 'console errors or failed operations');
    } finally {
      await game.close();
    }
  });
});
