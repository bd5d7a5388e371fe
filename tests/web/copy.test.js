// The localStorage copy of the game's folder is written a page at a time: a save writes what it
// changed, so its cost does not grow with the store's file (which grows with the runs' logs), and the
// copy still brings back exactly the newest state after saves that never reached IndexedDB. A copy
// written by earlier builds (the files whole) still brings its run back, and the next save replaces it.
//
// Environment as storage.test.js.
'use strict';

const assert = require('node:assert/strict');
const { describe, it } = require('node:test');

const { button, runOf, PHONE, GamePage } = require('./browser.js');
const { resumeRun, waitForBattle, openRun, MERGE_AND_BUY, MOVES } = require('./fixture.js');
const { servedSession } = require('./session.js');
const { readRun, readStoreFile, sqliteMissing } = require('./store.js');

const SITE = process.env.TALVEX_SITE_DIR;
const skip = sqliteMissing();
// The store's page size, and what one page takes in localStorage (base64).
const PAGE = 4096;
const PAGE_CHARS = Math.ceil(PAGE / 3) * 4;
// A save's changes touch a few pages of the store's file (the header, the run's row, their b-tree).
const PAGES_A_SAVE_MAY_WRITE = 12;

// Counts what the page hands localStorage, installed before the page's own scripts.
function countWrites() {
  const real = Storage.prototype.setItem;
  window.talvexCopyWrites = 0;
  Storage.prototype.setItem = function(key, value) {
    window.talvexCopyWrites += String(key).length + String(value).length;
    return real.call(this, key, value);
  };
}

function neverSaveToIndexedDB() {
  const real = Module.FS.syncfs;
  Module.FS.syncfs = (populate, done) => (populate ? real(populate, done) : undefined);
}

// A merge of the planted run, then a purchase beside the merged die.
const TWO_MOVES = [
  { what: 'merge', play: MOVES.merge },
  {
    what: 'purchase',
    async play(game) {
      const spawn = button(await game.state(), 'texture/ui/spawnbtn');
      await game.tap(spawn.x, spawn.y);
      return game.waitFor('the bought die', (s) => s.board.length === 2, 5000);
    },
  },
];

// The characters the copy of one move's save wrote to localStorage.
async function copiedChars(game, play) {
  const { generation } = await game.storage();
  await game.page.evaluate(() => { window.talvexCopyWrites = 0; });
  await play(game);
  await game.page.waitForFunction((g) => Module.talvexStorage.mirrored > g, generation, { timeout: 10000 });
  return game.page.evaluate(() => window.talvexCopyWrites);
}

// The folder as an earlier build copied it to localStorage: each file whole, in base64, numbered
// `ahead` generations past the folder's.
function wholeCopy(ahead) {
  const S = Module.talvexStorage, files = {};
  const walk = (dir) => Module.FS.readdir(dir).forEach((name) => {
    if (name === '.' || name === '..') return;
    const full = `${dir}/${name}`;
    if (Module.FS.isDir(Module.FS.stat(full).mode)) return walk(full);
    if (name === '.generation') return;
    const bytes = Module.FS.readFile(full);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    files[full.slice(S.dir.length + 1)] = { size: bytes.length, data: btoa(text) };
  });
  walk(S.dir);
  return JSON.stringify({ generation: S.generation + ahead, files });
}

function setItem({ key, text }) {
  localStorage.setItem(key, text);
}

let site, browser;

servedSession(SITE, (s, b) => ([site, browser] = [s, b]), { skip });

const STORES = [
  { what: 'a store of a first run', logBytes: 0 },
  { what: 'a store that holds a finished run\'s long log', logBytes: 1 << 20 },
];

describe('a save copies to localStorage only the pages it changed', { skip }, () => {
  for (const { what, logBytes } of STORES) {
    it(`with ${what}, and the copy of saves IndexedDB never had brings the newest state back`, async () => {
      const game = await GamePage.open(browser, site.url, PHONE, { script: countWrites });
      try {
        await resumeRun(game, { ...MERGE_AND_BUY, logBytes });
        const fileBytes = (await readStoreFile(game.page)).length;
        assert.ok(fileBytes > logBytes, 'the log is in the store');
        await game.page.evaluate(neverSaveToIndexedDB);
        for (const { what: move, play } of TWO_MOVES) {
          const chars = await copiedChars(game, play);
          assert.ok(chars <= PAGES_A_SAVE_MAY_WRITE * PAGE_CHARS + fileBytes / PAGE * 8,
            `a ${move} of a store of ${fileBytes} bytes copied ${chars} characters`);
        }
        const moved = runOf(await game.state());
        const stored = await readRun(game.page);
        await game.load();
        assert.deepEqual(runOf(await waitForBattle(game, 'the battle after a reload')), moved);
        assert.deepEqual(await readRun(game.page), stored);
        const storage = await game.storage();
        assert.equal(storage.restored, true, 'the state came from the localStorage copy');
        assert.deepEqual(storage.mirrorErrors, []);
        assert.deepEqual(game.problems, [], 'console errors or failed operations');
      } finally {
        await game.close();
      }
    });
  }
});

describe('a copy that an earlier build wrote whole', { skip }, () => {
  it('brings its run back, and the next save replaces it with one of pages that is kept up to date', async () => {
    const game = await openRun(browser, site.url, MERGE_AND_BUY);
    try {
      const planted = runOf(await game.state());
      const { mirrorKey, saves } = await game.storage();
      const text = await game.page.evaluate(wholeCopy, 100);
      await MOVES.merge(game);
      await game.storageSettled(saves);
      await game.newTab(site.url, { script: setItem, arg: { key: mirrorKey, text } });
      assert.deepEqual(runOf(await waitForBattle(game, 'the battle from the whole copy')), planted);
      assert.equal((await game.storage()).restored, true, 'the state came from the whole copy');

      await game.page.evaluate(neverSaveToIndexedDB);
      const { generation } = await game.storage();
      const bought = runOf(await MOVES.buy(game));
      await game.page.waitForFunction((g) => Module.talvexStorage.mirrored > g, generation, { timeout: 10000 });
      assert.ok((await game.page.evaluate((key) => localStorage.getItem(key), mirrorKey)).length < text.length / 2,
        'the whole copy was replaced');
      await game.newTab(site.url);
      assert.deepEqual(runOf(await waitForBattle(game, 'the battle from the copy of pages')), bought);
      const storage = await game.storage();
      assert.equal(storage.restored, true, 'the state came from the copy of pages');
      assert.deepEqual(storage.mirrorErrors, []);
      assert.deepEqual(game.problems, [], 'console errors or failed operations');
    } finally {
      await game.close();
    }
  });
});
