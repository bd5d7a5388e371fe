// The browser keeps the newest state of the game even when a save to IndexedDB never finishes (a tab
// closed or killed while it runs): the copy in localStorage brings it back. A copy that is older than
// IndexedDB or damaged never replaces what IndexedDB holds, and without localStorage the game plays
// and saves to IndexedDB as before. Each case plants a saved run with sqlite3 (store.js), changes
// it by touch, reloads, and compares wave, coins, spawns and dice.
//
// Environment as site.test.js, and TALVEX_SQLITE3 (default sqlite3 on the PATH).
'use strict';

const assert = require('node:assert/strict');
const { after, afterEach, before, describe, it } = require('node:test');

const { button, runOf } = require('./browser.js');
const { openRun, waitForBattle, MERGE_AND_BUY: RUN, MOVES: ACTIONS } = require('./fixture.js');
const { servedSession } = require('./session.js');
const { sqliteMissing } = require('./store.js');

const SITE = process.env.TALVEX_SITE_DIR;
const skip = sqliteMissing();

// How a save to IndexedDB is cut short, installed in the page over FS.syncfs (loading stays real).
const CUT_SHORT = {
  'never completes': () => {
    const real = Module.FS.syncfs;
    Module.FS.syncfs = (populate, done) => (populate ? real(populate, done) : undefined);
  },
  fails: () => {
    const real = Module.FS.syncfs;
    Module.FS.syncfs = (populate, done) => (populate ? real(populate, done) : setTimeout(() => done(new Error('quota')), 0));
  },
};

const LOST_SAVES = [
  { action: 'merge', cut: 'never completes' },
  { action: 'buy', cut: 'never completes' },
  { action: 'merge', cut: 'fails' },
];

// localStorage entries planted before the page's scripts run, newer than IndexedDB unless said.
const COPY_FILE = 'UserData.sqlite';
const BAD_COPIES = [
  { what: 'an older copy', older: true },
  { what: 'a copy that is not JSON', text: '{"generation": 1000000, "files": {' },
  { what: 'a copy without a generation', copy: { files: {} } },
  { what: 'a copy whose file is not base64', copy: { generation: 1000000, files: { [COPY_FILE]: { size: 4, data: '*!*!' } } } },
  { what: 'a copy whose file is cut short', copy: { generation: 1000000, files: { [COPY_FILE]: { size: 4096, data: 'U1FMaXRl' } } } },
  { what: 'a copy with a file outside the folder', copy: { generation: 1000000, files: { '../etc': { size: 0, data: '' } } } },
];

function setItem({ key, text }) {
  localStorage.setItem(key, text);
}

// How a browser refuses localStorage: private modes and blocked site data throw on access, a full
// quota throws on writing.
const NO_LOCAL_STORAGE = [
  {
    what: 'localStorage that throws on access',
    script: () => Object.defineProperty(window, 'localStorage', {
      configurable: true,
      get: () => { throw new DOMException('The operation is insecure.', 'SecurityError'); },
    }),
  },
  {
    what: 'localStorage that is full',
    script: () => {
      Storage.prototype.setItem = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    },
  },
];

let site, browser;

servedSession(SITE, (s, b) => ([site, browser] = [s, b]), { skip });

describe('the newest state survives a save to IndexedDB that is cut short', { skip }, () => {
  for (const { action, cut } of LOST_SAVES) {
    it(`after a ${action} whose save ${cut}`, async () => {
      const game = await openRun(browser, site.url, RUN);
      try {
        await game.page.evaluate(CUT_SHORT[cut]);
        const { saves, generation } = await game.storage();
        const changed = runOf(await ACTIONS[action](game));
        // The change's save began (its copy is in localStorage) and was cut short.
        await game.page.waitForFunction((g) => {
          const s = Module.talvexStorage;
          return s.mirrored > g && (s.saving || s.errors.length > 0);
        }, generation, { timeout: 10000 });
        assert.equal((await game.storage()).saves, saves, 'the change never reached IndexedDB');
        await game.load();
        const back = await waitForBattle(game, 'the battle after a reload');
        assert.deepEqual(runOf(back), changed);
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

describe('IndexedDB wins over a localStorage copy that is older or damaged', { skip }, () => {
  let game, merged, older;

  before(async () => {
    if (skip) return;
    game = await openRun(browser, site.url, RUN);
    const before = await game.storage();
    older = await game.page.evaluate((key) => localStorage.getItem(key), before.mirrorKey);
    assert.ok(older, 'the planted run was copied to localStorage');
    merged = runOf(await ACTIONS.merge(game));
    await game.storageSettled(before.saves);
  });
  after(async () => game && game.close());
  afterEach(() => {
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });

  for (const bad of BAD_COPIES) {
    it(`ignores ${bad.what}`, async () => {
      const { mirrorKey } = await game.storage();
      const text = bad.older ? older : bad.text || JSON.stringify(bad.copy);
      await game.newTab(site.url, { script: setItem, arg: { key: mirrorKey, text } });
      const back = await waitForBattle(game, 'the battle in a new tab');
      assert.deepEqual(runOf(back), merged);
      const storage = await game.storage();
      assert.equal(storage.restored, false);
      if (bad.older) assert.deepEqual(storage.mirrorErrors, []);
      else assert.match(storage.mirrorErrors.join('\n'), /damaged localStorage copy ignored/);
    });
  }
});

describe('without localStorage the game plays and keeps its run in IndexedDB', { skip }, () => {
  for (const { what, script } of NO_LOCAL_STORAGE) {
    it(`with ${what}`, async () => {
      const game = await openRun(browser, site.url, RUN, { script });
      try {
        const before = await game.storage();
        const merged = runOf(await ACTIONS.merge(game));
        const saved = await game.storageSettled(before.saves);
        assert.equal(saved.mirrored, 0, 'nothing was copied');
        assert.match(saved.mirrorErrors.join('\n'), /copy to localStorage: .*(Security|Quota)/, 'the failed copy was logged');
        await game.load();
        assert.deepEqual(runOf(await waitForBattle(game, 'the battle after a reload')), merged);
        assert.deepEqual(game.problems, [], 'console errors or failed operations');
      } finally {
        await game.close();
      }
    });
  }
});

describe('a second tab of the game takes it over', { skip }, () => {
  it('stops the first tab, whose input then saves nothing, while the second plays the same run', async () => {
    const game = await openRun(browser, site.url, RUN);
    try {
      const first = await game.storage();
      const start = await game.state();
      const planted = runOf(start);
      const spawn = button(start, 'texture/ui/spawnbtn');
      const second = await game.context.newPage();
      await second.goto(site.url);
      await second.waitForFunction(() => window.talvexTestReady === true, null, { timeout: 60000 });
      await game.page.waitForFunction(() => Module.talvexStorage.superseded === true, null, { timeout: 10000 });
      assert.equal(await game.page.isVisible('#message'), true, 'the first tab says why it stopped');
      assert.match(await game.page.textContent('#message-text'), /open in another tab/);
      assert.equal(await game.page.textContent('#message-button'), 'Play here');
      // Whatever still writes in the stopped tab (a tap under the message, a timer) must not reach the
      // storage the second tab plays from: every store write ends in this save.
      await game.tap(spawn.x, spawn.y);
      await game.page.evaluate(() => Module.talvexStorage.save());
      await game.browserFrames(30);
      const stopped = await game.storage();
      assert.equal(stopped.saves, first.saves, 'the stopped tab saved');
      assert.equal(stopped.generation, first.generation, 'the stopped tab numbered a save');
      await second.reload();
      await second.waitForFunction(() => window.talvexTestReady === true, null, { timeout: 60000 });
      const back = await second.waitForFunction(
        () => { const s = JSON.parse(Module.talvexState()); return s.scene === 'GameScene' && s.time > 2.5 && s; },
        null, { timeout: 30000 });
      assert.deepEqual(runOf(await back.jsonValue()), planted, 'the second tab resumes the run as it was');
      assert.deepEqual(game.problems, [], 'console errors or failed operations');
    } finally {
      await game.close();
    }
  });
});
