// What each engine shows a player, measured by hand (never a test): the bytes the site sends on a first
// visit (the page and the service worker's copy of the build, as the server counts them, without
// compression), the time from a launch offline to the game's first frame (the page's own
// talvex:first-frame mark), and the frames per second through a mid-game battle. Prints a Markdown
// table for the README.
//
//   tests/web/engines/xsession.sh node tests/web/engines/bench.js SITE_DIR [ENGINE...]
//
// with NODE_PATH at the browser tests' npm install (tests/web/install.sh), sqlite3 on the PATH.
'use strict';

const os = require('node:os');
const path = require('node:path');

const { serveSite } = require('../server.js');
const { plantRun } = require('../store.js');
const { launchEngine, sleep } = require('./drivers.js');
const { EngineGame } = require('./game.js');
const { startSink } = require('./sink.js');
const { button } = require('../browser.js');

const [site, ...chosen] = process.argv.slice(2);
const SITE = path.resolve(site || 'build/web-site');
const ENGINES = chosen.length > 0 ? chosen : ['chromium', 'firefox', 'webkit'];
// A battle that goes on through the measure: wave 20 of twenty enemies, a board full of dice firing.
const BATTLE = {
  stage: 19,
  coin: 0,
  dice: Array.from({ length: 20 }, (_, i) => ({ cell: i, color: i % 6, pips: 1 + (i % 3) })),
};
const BATTLE_MS = 5000;
const LAUNCHES = 3;

function battleReady(s) {
  return s.scene === 'GameScene' && s.game.playState === 1 && s.time > 2.5 && button(s, 'texture/ui/spawnbtn');
}

async function offlineFirstFrameMs(game) {
  await game.load();
  await game.until('the first frame', () => performance.getEntriesByName('talvex:first-frame').length > 0, 60000);
  return game.driver.evaluate(() => performance.getEntriesByName('talvex:first-frame')[0].startTime);
}

// Frames the browser drew per second over `ms`, while the battle runs.
async function framesPerSecond(game, ms) {
  return game.driver.evaluate((span) => new Promise((resolve) => {
    let frames = 0;
    const t0 = performance.now();
    const step = (t) => {
      frames++;
      if (t - t0 < span) requestAnimationFrame(step);
      else resolve((frames * 1000) / (t - t0));
    };
    requestAnimationFrame(step);
  }), ms);
}

async function measure(engine) {
  const sink = await startSink();
  let site = await serveSite(SITE);
  const driver = await launchEngine(engine, sink.port);
  const game = new EngineGame(driver);
  try {
    await game.load(site.url);
    await game.until('the worker', async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return Boolean(r && r.active && !r.installing && navigator.serviceWorker.controller);
    }, 60000);
    const bytes = site.sent();

    await site.close();
    const launches = [];
    for (let i = 0; i < LAUNCHES; i++) launches.push(await offlineFirstFrameMs(game));
    site = await serveSite(SITE, { port: site.port });

    await game.storageSettled(-1);
    const { saves } = await game.storage();
    await plantRun(driver, BATTLE);
    await game.storageSettled(saves);
    await game.load();
    const s = await game.waitFor('the battle', battleReady, 30000);
    const start = button(s, 'texture/ui/playbtn');
    await game.tap(start.x, start.y);
    await game.waitFor('the wave', (t) => t.game.isWave && t.enemies.length > 0, 30000);
    await sleep(500);
    const fps = await framesPerSecond(game, BATTLE_MS);
    const renderer = await driver.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl');
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
    });
    return { engine, version: await driver.version(), renderer, bytes, firstFrameMs: launches.sort((a, b) => a - b)[Math.floor(LAUNCHES / 2)], fps };
  } finally {
    await driver.close();
    await site.close();
    await sink.close();
  }
}

function machine() {
  const cpu = os.cpus()[0].model.trim();
  return `${new Date().toISOString().slice(0, 10)}, ${os.cpus().length} × ${cpu}, ${Math.round(os.totalmem() / 2 ** 30)} GiB, no GPU`;
}

(async () => {
  const rows = [];
  for (const engine of ENGINES) rows.push(await measure(engine));
  console.log(`Measured ${machine()}:\n`);
  console.log('| engine | WebGL drawn by | offline launch to first frame | frames per second, mid-game battle | bytes sent on the first visit |');
  console.log('|---|---|---|---|---|');
  for (const r of rows) {
    const mb = (r.bytes / 2 ** 20).toFixed(2);
    console.log(`| ${r.engine} (${r.version}) | ${r.renderer} | ${Math.round(r.firstFrameMs)} ms | ${r.fps.toFixed(1)} | ${mb} MiB |`);
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
