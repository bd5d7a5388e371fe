// Watching a run in the browser: a player who has finished a run on the page opens the leaderboard,
// taps "Watch best run", watches it play and leaves. The watch plays on a scratch store of the page's
// memory: while it plays and after it, the player's folder, its pages in IndexedDB and its copy in
// localStorage are byte for byte as before, no save is made, and a reload brings back the player's
// store with its best run as it was.
//
// Environment as site.test.js, and TALVEX_SQLITE3 and TALVEX_SHOT_DIR (where the screenshot goes).
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, it } = require('node:test');

const { GamePage, button, PHONE } = require('./browser.js');
const { servedSession } = require('./session.js');
const { readStoreFile, sqliteMissing } = require('./store.js');

const SITE = process.env.TALVEX_SITE_DIR;
const SHOTS = process.env.TALVEX_SHOT_DIR;
const SQLITE = process.env.TALVEX_SQLITE3 || 'sqlite3';
const skip = sqliteMissing();

// Design points: the menu's leaderboard button and start, the leaderboard's "Watch best run", the
// watch's leave, the battle's start and fast buttons.
const RANK = { x: 621, y: 160 };
const START = { x: 621, y: 1878 };
const WATCH_BEST = { x: 360, y: 230 };
const LEAVE = { x: 1102, y: 130 };
const FAST = { x: 1142, y: 435 };

// The menu with the splash over, ready for touches.
const onMenu = (s) => s.scene === 'MenuScene' && s.time > 3;

let site, browser;
servedSession(SITE, (s, b) => ([site, browser] = [s, b]), { skip });

// Every entry of the page's IndexedDB database, its values' bytes and dates made comparable.
function indexedPages() {
  const plain = (v) => {
    if (v instanceof Date) return { date: v.getTime() };
    if (ArrayBuffer.isView(v)) return { bytes: Array.from(new Uint8Array(v.buffer, v.byteOffset, v.byteLength)).join(',') };
    if (v && typeof v === 'object') {
      const out = {};
      for (const k of Object.keys(v).sort()) out[k] = plain(v[k]);
      return out;
    }
    return v;
  };
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(Module.talvexStorage.dir);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const store = db.transaction(IDBFS.DB_STORE_NAME, 'readonly').objectStore(IDBFS.DB_STORE_NAME);
      const keys = store.getAllKeys(), values = store.getAll();
      values.onsuccess = () => {
        const out = keys.result.map((k, i) => [String(k), JSON.stringify(plain(values.result[i]))]);
        db.close();
        resolve(out);
      };
      values.onerror = () => reject(values.error);
    };
  });
}

const digest = (text) => crypto.createHash('sha256').update(text).digest('hex');
const digests = (pairs) => pairs.map(([k, v]) => [k, digest(v)]);

// What the page keeps of the player, each piece by its digest: the folder's files, IndexedDB's
// entries, the localStorage copy, and the storage's generation.
async function kept(game) {
  return {
    files: digests(Object.entries(await game.page.evaluate(() => {
      const out = {};
      const walk = (dir) => FS.readdir(dir).filter((n) => n !== '.' && n !== '..').forEach((n) => {
        const full = `${dir}/${n}`;
        if (FS.isDir(FS.stat(full).mode)) walk(full);
        else out[full] = Array.from(FS.readFile(full)).join(',');
      });
      walk(Module.talvexStorage.dir);
      return out;
    })).sort()),
    indexed: digests(await game.page.evaluate(indexedPages)),
    copy: digests(await game.page.evaluate(() => {
      const key = Module.talvexStorage.mirrorKey;
      return Object.keys(localStorage).filter((k) => k.startsWith(key)).sort().map((k) => [k, localStorage.getItem(k)]);
    })),
    generation: (await game.storage()).generation,
  };
}

// Until no save is running or waiting.
async function quiet(game) {
  await game.gameTimePasses(1);
  for (;;) {
    const s = await game.storage();
    if (!s.saving && !s.pending && !s.queued) return;
    await game.gameTimePasses(0.2);
  }
}

// The best run and the player's settings as the page's store file holds them.
async function bestOf(game) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvex-watch-'));
  try {
    const file = path.join(dir, 'UserData.sqlite');
    fs.writeFileSync(file, await readStoreFile(game.page));
    const sql = 'SELECT NAME, DATA FROM JINGUENMAN ORDER BY NAME; SELECT slot, hex(bytes) AS b FROM RUNLOG WHERE slot = 1 ORDER BY id;';
    return execFileSync(SQLITE, ['-json', file], { input: sql, encoding: 'utf8' });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A first run with the die it starts with, played until a wave is lost.
async function playRun(game) {
  await game.tap(START.x, START.y);
  const howTo = button(await game.waitFor('the how-to popup', (s) => button(s, 'texture/howto/xbtn')), 'texture/howto/xbtn');
  await game.gameTimePasses(1);
  await game.tap(howTo.x, howTo.y);
  await game.waitFor('the battle to take a touch', (s) => !button(s, 'texture/howto/xbtn'));
  for (let wave = 0; wave < 30; wave++) {
    const s = await game.waitFor('a wave to start', (s) => s.scene !== 'GameScene' || button(s, 'texture/ui/playbtn') || button(s, 'texture/ui/endbtn'), 60000);
    if (s.scene !== 'GameScene') break;
    if (button(s, 'texture/ui/endbtn')) {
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
}

describe('watching the best run in the browser', { skip }, () => {
  it('plays the run on a store of its own and leaves the player\'s storage as it was', async () => {
    const game = await GamePage.open(browser, site.url, PHONE);
    try {
      await game.waitFor('the menu', onMenu, 30000);
      await playRun(game);
      await quiet(game);
      await game.load();
      await game.waitFor('the menu after the reload', onMenu, 30000);
      await quiet(game);
      const before = await kept(game);
      const best = await bestOf(game);
      assert.ok(before.indexed.length > 0, 'the player\'s folder is in IndexedDB');

      await game.tap(RANK.x, RANK.y);
      await game.gameTimePasses(0.5);
      await game.tap(WATCH_BEST.x, WATCH_BEST.y);
      const opened = await game.waitFor('the watch to play', (s) => s.watch && s.watch.frame > 0, 30000);
      assert.equal(opened.watch.message, '', 'the run can be watched');
      const later = await game.waitFor('the watch to play on', (s) => s.watch && s.watch.frame > opened.watch.frame + 60, 30000);
      assert.ok(later.watch.frames >= later.watch.frame, 'frames within the log');
      const scratch = await game.page.evaluate(() => FS.readdir('/tmp').filter((n) => n.startsWith('talvex-watch-')));
      assert.equal(scratch.length, 1, 'the watch\'s scratch folder is in memory, outside the player\'s');
      if (SHOTS) {
        fs.mkdirSync(SHOTS, { recursive: true });
        await game.page.screenshot({ path: path.join(SHOTS, 'watch-browser.png') });
      }
      assert.deepEqual(await kept(game), before, 'the player\'s storage while the watch plays');

      await game.tap(LEAVE.x, LEAVE.y);
      await game.waitFor('the player\'s leaderboard again', (s) => !s.watch, 10000);
      await quiet(game);
      assert.deepEqual(await kept(game), before, 'the player\'s storage after the watch');
      assert.deepEqual(await game.page.evaluate(() => FS.readdir('/tmp').filter((n) => n.startsWith('talvex-watch-'))), [],
        'the scratch folder is gone');

      await game.load();
      await game.waitFor('the menu after the reload', onMenu, 30000);
      assert.equal(await bestOf(game), best, 'the player\'s settings and best run after a reload');
      assert.deepEqual(game.problems, [], 'console errors or failed operations');
    } finally {
      await game.close();
    }
  });
});
