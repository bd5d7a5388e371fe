// What one save costs in the browser, measured by hand (never a test): a purchase's save at wave 1
// with no log in the store, and at wave 100 with the logs a long run leaves (a megabyte, as the
// desktop's RunLogBench plants). For each, the main thread's time in the save's own code (the
// generation, the localStorage copy, handing the files to IndexedDB), the characters it gave
// localStorage, and the time until IndexedDB's strict transaction reported it kept. Prints a Markdown
// table for the README.
//
//   node tests/web/save-bench.js SITE_DIR
//
// with NODE_PATH at the browser tests' npm install (tests/web/install.sh), sqlite3 on the PATH and
// TALVEX_CHROMIUM naming Chromium when it is not /usr/bin/chromium.
'use strict';

const path = require('node:path');

const { launch, button, GamePage, PHONE } = require('./browser.js');
const { resumeRun } = require('./fixture.js');
const { readStoreFile } = require('./store.js');
const { serveSite } = require('./server.js');

const SITE = path.resolve(process.argv[2] || 'build/web-site');
const CASES = [
  { wave: 1, logBytes: 0 },
  { wave: 100, logBytes: 1 << 20 },
];
const SAVES = 12;

// Times every save's own code (run as a microtask once the frame's writes are done) and counts what
// it hands localStorage; installed before the page's scripts.
function timeSaves() {
  const queue = window.queueMicrotask.bind(window);
  const setItem = Storage.prototype.setItem;
  window.talvexSaves = [];
  let chars = 0;
  Storage.prototype.setItem = function(key, value) {
    chars += String(key).length + String(value).length;
    return setItem.call(this, key, value);
  };
  window.queueMicrotask = (fn) => queue(() => {
    const before = Module.talvexStorage && Module.talvexStorage.generation;
    chars = 0;
    const start = performance.now();
    fn();
    const ms = performance.now() - start;
    const S = Module.talvexStorage;
    if (S && S.generation !== before) window.talvexSaves.push({ generation: S.generation, start, ms, chars });
  });
}

// Stamps when each generation was reported kept.
function timeKept() {
  const S = Module.talvexStorage, real = Module._talvex_storage_kept;
  window.talvexKept = {};
  Module._talvex_storage_kept = (kept) => {
    if (!(S.kept in window.talvexKept)) window.talvexKept[S.kept] = performance.now();
    return real(kept);
  };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function measure(browser, url, { wave, logBytes }) {
  const game = await GamePage.open(browser, url, PHONE, { script: timeSaves });
  try {
    await resumeRun(game, {
      stage: wave - 1, coin: 1000000, dice: [{ cell: 0, color: 1, pips: 1 }], logBytes,
    });
    const fileBytes = (await readStoreFile(game.page)).length;
    await game.page.evaluate(timeKept);
    await game.page.evaluate(() => { window.talvexSaves = []; });
    for (let i = 0; i < SAVES; i++) {
      const before = await game.state();
      const { generation } = await game.storage();
      const spawn = button(before, 'texture/ui/spawnbtn');
      await game.tap(spawn.x, spawn.y);
      await game.waitFor('the bought die', (s) => s.board.length > before.board.length, 5000);
      await game.page.waitForFunction((g) => Module.talvexStorage.kept > g, generation, { timeout: 10000 });
    }
    const saves = await game.page.evaluate(() => window.talvexSaves.map((s) => ({ ...s, keptAt: window.talvexKept[s.generation] })));
    const kept = saves.filter((s) => s.keptAt !== undefined);
    return {
      wave,
      fileBytes,
      saves: saves.length,
      mainMs: median(saves.map((s) => s.ms)),
      chars: median(saves.map((s) => s.chars)),
      keptMs: median(kept.map((s) => s.keptAt - s.start)),
    };
  } finally {
    await game.close();
  }
}

async function main() {
  const site = await serveSite(SITE);
  const browser = await launch();
  try {
    console.log('| wave | store file (bytes) | saves | main thread per save (ms, median) | localStorage chars per save | until kept in IndexedDB (ms, median) |');
    console.log('|---|---|---|---|---|---|');
    for (const c of CASES) {
      const r = await measure(browser, site.url, c);
      console.log(`| ${r.wave} | ${r.fileBytes} | ${r.saves} | ${r.mainMs.toFixed(2)} | ${r.chars} | ${r.keptMs.toFixed(1)} |`);
    }
  } finally {
    await browser.close();
    await site.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
