// The game's folder is saved a page at a time, to IndexedDB and to its copy in localStorage: a save
// writes what it changed, so its cost does not grow with the store's file (which grows with the runs'
// logs), and either of them alone still brings back exactly the newest state. What earlier builds
// saved whole (IDBFS's entries, a localStorage copy of whole files) still brings its run back, and the
// next save replaces it.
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

// Counts what the page hands localStorage (characters) and IndexedDB (bytes of files), installed
// before the page's own scripts.
function countWrites() {
  const setItem = Storage.prototype.setItem, put = IDBObjectStore.prototype.put;
  window.talvexWrites = { chars: 0, bytes: 0 };
  Storage.prototype.setItem = function(key, value) {
    window.talvexWrites.chars += String(key).length + String(value).length;
    return setItem.call(this, key, value);
  };
  IDBObjectStore.prototype.put = function(value, key) {
    const bytes = value instanceof Uint8Array ? value : value && value.contents;
    if (bytes) window.talvexWrites.bytes += bytes.buffer.byteLength;
    return put.call(this, value, key);
  };
}

function dropCopy(key) {
  localStorage.removeItem(key);
}

// The folder as earlier builds saved it to IndexedDB: IDBFS's entries, each file whole, written over
// whatever the database holds.
function saveWhole(files) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      store.clear();
      for (const [path, { mode, bytes }] of Object.entries(files)) {
        const entry = { timestamp: new Date(), mode };
        if (bytes) entry.contents = Uint8Array.from(bytes);
        store.put(entry, path);
      }
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onabort = () => reject(tx.error);
    };
  });
}

// The folder's directories and files as saveWhole takes them.
function folderFiles() {
  const FS = Module.FS, out = {};
  const walk = (dir) => FS.readdir(dir).forEach((name) => {
    if (name === '.' || name === '..') return;
    const full = `${dir}/${name}`, mode = FS.stat(full).mode;
    out[full] = { mode, bytes: FS.isDir(mode) ? null : Array.from(FS.readFile(full)) };
    if (FS.isDir(mode)) walk(full);
  });
  walk(Module.talvexStorage.dir);
  return out;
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
      const before = await game.state();
      const spawn = button(before, 'texture/ui/spawnbtn');
      await game.tap(spawn.x, spawn.y);
      return game.waitFor('the bought die', (s) => s.board.length === before.board.length + 1, 5000);
    },
  },
];

// What one move's save wrote: { chars } to localStorage and { bytes } to IndexedDB.
async function savedWrites(game, play) {
  const { generation } = await game.storage();
  await game.page.evaluate(() => { window.talvexWrites = { chars: 0, bytes: 0 }; });
  await play(game);
  await game.page.waitForFunction((g) => Module.talvexStorage.kept > g && Module.talvexStorage.mirrored > g, generation, { timeout: 10000 });
  return game.page.evaluate(() => window.talvexWrites);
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

describe('a save writes to IndexedDB and localStorage only the pages it changed', { skip }, () => {
  for (const { what, logBytes } of STORES) {
    it(`with ${what}; IndexedDB alone and the copy alone each bring the newest state back`, async () => {
      const game = await GamePage.open(browser, site.url, PHONE, { script: countWrites });
      try {
        await resumeRun(game, { ...MERGE_AND_BUY, logBytes });
        const { mirrorKey } = await game.storage();
        const fileBytes = (await readStoreFile(game.page)).length;
        assert.ok(fileBytes > logBytes, 'the log is in the store');
        for (const { what: move, play } of TWO_MOVES) {
          const { chars, bytes } = await savedWrites(game, play);
          assert.ok(chars <= PAGES_A_SAVE_MAY_WRITE * PAGE_CHARS + fileBytes / PAGE * 8,
            `a ${move} of a store of ${fileBytes} bytes copied ${chars} characters`);
          assert.ok(bytes <= PAGES_A_SAVE_MAY_WRITE * PAGE, `a ${move} of a store of ${fileBytes} bytes put ${bytes} bytes`);
        }
        const saved = runOf(await game.state());
        await game.newTab(site.url, { script: dropCopy, arg: mirrorKey });
        assert.deepEqual(runOf(await waitForBattle(game, 'the battle from IndexedDB alone')), saved);

        await game.newTab(site.url);
        await waitForBattle(game, 'the battle in a new tab');
        await game.page.evaluate(neverSaveToIndexedDB);
        const { generation } = await game.storage();
        await TWO_MOVES[1].play(game);
        await game.page.waitForFunction((g) => Module.talvexStorage.mirrored > g, generation, { timeout: 10000 });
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

describe('localStorage cleared while the game runs', { skip }, () => {
  it('gets a whole copy again from the next save, which brings the newest state back', async () => {
    const game = await openRun(browser, site.url, MERGE_AND_BUY);
    try {
      const origin = new URL(game.page.url()).origin;
      await game.cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'local_storage' });
      await game.page.evaluate(neverSaveToIndexedDB);
      const { generation } = await game.storage();
      const merged = runOf(await MOVES.merge(game));
      await game.page.waitForFunction((g) => Module.talvexStorage.mirrored > g, generation, { timeout: 10000 });
      await game.load();
      assert.deepEqual(runOf(await waitForBattle(game, 'the battle after a reload')), merged);
      const storage = await game.storage();
      assert.equal(storage.restored, true, 'the state came from the localStorage copy');
      assert.deepEqual(storage.mirrorErrors, []);
    } finally {
      await game.close();
    }
  });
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

describe('a folder that an earlier build saved to IndexedDB whole', { skip }, () => {
  it('brings its run back, and the next save puts it in pages that bring the newest state back', async () => {
    const game = await openRun(browser, site.url, MERGE_AND_BUY);
    try {
      const planted = runOf(await game.state());
      const { mirrorKey, saves } = await game.storage();
      const files = await game.page.evaluate(folderFiles);
      await MOVES.merge(game);
      await game.storageSettled(saves);
      await game.page.evaluate(saveWhole, files);
      await game.newTab(site.url, { script: dropCopy, arg: mirrorKey });
      assert.deepEqual(runOf(await waitForBattle(game, 'the battle from whole files')), planted);

      const { saves: loaded } = await game.storage();
      const bought = runOf(await MOVES.buy(game));
      await game.storageSettled(loaded);
      await game.newTab(site.url, { script: dropCopy, arg: mirrorKey });
      assert.deepEqual(runOf(await waitForBattle(game, 'the battle from pages')), bought);
      assert.deepEqual(game.problems, [], 'console errors or failed operations');
    } finally {
      await game.close();
    }
  });
});
