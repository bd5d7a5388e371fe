// A save the browser refuses is told to the player as on the desktop ("Progress can't be saved", the
// store's saveFailing), play goes on, and what was saved before stays: with a full quota (IndexedDB's
// transaction aborted with QuotaExceededError and localStorage's setItem throwing, both for real),
// with storage whose every write throws, and with the site's data blocked in the browser's settings.
// Once the storage takes saves again, the next move is kept, with every move made meanwhile, and the
// notice goes; site data cleared under the running game is written whole again by the next save.
//
// Environment as storage.test.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { afterEach, beforeEach, describe, it } = require('node:test');

const { GamePage, button, launchProfile, runOf, PHONE } = require('./browser.js');
const { openRun, resumeRun, MERGE_AND_BUY: RUN, MOVES } = require('./fixture.js');
const { servedSession } = require('./session.js');
const { sqliteMissing } = require('./store.js');

const SITE = process.env.TALVEX_SITE_DIR;
const skip = sqliteMissing();

const NOTICE = "Progress can't be saved";
// The game's own line for a save that neither storage kept; nothing else may go wrong.
const UNKEPT = /the save cannot write to the browser's storage/;

async function buy(game, dice) {
  const spawn = button(await game.state(), 'texture/ui/spawnbtn');
  await game.tap(spawn.x, spawn.y);
  return game.waitFor('the bought die', (s) => s.board.length === dice, 5000);
}

// Whether the battle of a resumed run runs.
function resumed(state) {
  return state.scene === 'GameScene' && state.time > 2.5 && state.game.playState === 1;
}

function noticeShown(state) {
  return state.store.saveFailing && state.labels.some((l) => l.text === NOTICE && l.visible);
}

// Fills the origin's localStorage with filler until not one more character fits; the game's copy
// is taken out first, since rewriting a copy of the same size needs no room.
function fillLocalStorage(copyKey) {
  localStorage.removeItem(copyKey);
  let size = 1 << 20;
  for (let i = 0; size > 0; i++) {
    try {
      localStorage.setItem(`filler-${i}`, 'x'.repeat(size));
    } catch {
      size >>= 1;
    }
  }
}

function throwOnWrites() {
  const quota = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  window.realWrites = { put: IDBObjectStore.prototype.put, setItem: Storage.prototype.setItem };
  IDBObjectStore.prototype.put = quota;
  Storage.prototype.setItem = quota;
}

function writeAgain() {
  IDBObjectStore.prototype.put = window.realWrites.put;
  Storage.prototype.setItem = window.realWrites.setItem;
}

let site, browser;

servedSession(SITE, (s, b) => ([site, browser] = [s, b]), { skip });

describe('a save the storage refuses in the running page is told, play goes on, and the next kept save holds all', { skip }, () => {
  it('with storage whose every write throws', async () => {
    const game = await openRun(browser, site.url, RUN);
    try {
      const planted = runOf(await game.state());
      await game.page.evaluate(throwOnWrites);
      await MOVES.merge(game);
      await game.page.waitForFunction(() => Module.talvexStorage.failing === true, null, { timeout: 10000 });
      await game.waitFor('the notice', noticeShown, 5000);
      const failing = await game.storage();
      assert.ok(failing.kept < failing.generation, 'nothing since the fault was kept');
      assert.match(failing.errors.join('\n'), /QuotaExceededError/);

      // Play goes on: a purchase, on the board in front of the player.
      const bought = await buy(game, 2);
      assert.equal(bought.store.saveFailing, true);

      // The storage takes writes again: the next save is kept and the notice goes.
      await game.page.evaluate(writeAgain);
      const { generation } = await game.storage();
      await buy(game, 3);
      await game.page.waitForFunction((g) => Module.talvexStorage.kept > g && !Module.talvexStorage.failing,
        generation, { timeout: 10000 });
      const healthy = await game.waitFor('the store to be healthy', (s) => !s.store.saveFailing, 5000);
      assert.equal(healthy.labels.some((l) => l.text === NOTICE && l.visible), false, 'the notice has gone');
      assert.ok(game.problems.length > 0 && game.problems.every((l) => UNKEPT.test(l)), game.problems.join('\n'));

      // The save kept then holds the moves made while saves failed as well.
      await game.load();
      const back = await game.waitFor('the battle after a reload', resumed, 30000);
      assert.deepEqual(runOf(back), runOf(healthy));
      assert.notDeepEqual(runOf(back), planted);
    } finally {
      await game.close();
    }
  });
});

describe('site data cleared while the game runs', { skip }, () => {
  // The browser closes the game's IndexedDB connection and empties the database: the next save
  // opens it anew and writes the whole folder, not only what changed since the last save.
  it('is written whole again by the next save', async () => {
    const game = await openRun(browser, site.url, RUN);
    try {
      const { generation, mirrorKey } = await game.storage();
      const origin = new URL(game.page.url()).origin;
      await game.cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb,local_storage' });
      await MOVES.merge(game);
      await buy(game, 2);
      await game.page.waitForFunction((g) => Module.talvexStorage.kept > g + 1, generation, { timeout: 10000 });
      const played = await game.state();
      assert.equal(played.store.saveFailing, false);
      // Only IndexedDB may bring the run back.
      await game.page.addInitScript((key) => localStorage.removeItem(key), mirrorKey);
      await game.load();
      const back = await game.waitFor('the battle after a reload', resumed, 30000);
      assert.deepEqual(runOf(back), runOf(played));
      assert.deepEqual(game.problems, []);
    } finally {
      await game.close();
    }
  });
});

// The browser's settings block the site's data (cookies and site data): IndexedDB cannot be opened and
// localStorage throws on access. Chromium reads the setting from the profile's Preferences at launch.
function blockSiteData(profile, blocked) {
  const file = path.join(profile, 'Default', 'Preferences');
  const prefs = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : {};
  prefs.profile = prefs.profile || {};
  prefs.profile.default_content_setting_values = prefs.profile.default_content_setting_values || {};
  prefs.profile.default_content_setting_values.cookies = blocked ? 2 : 1;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify(prefs));
}

// Runs `fn(game)` in a browser on `profile`; `before(context, page)` runs first on its blank page,
// which stays open meanwhile (a quota set through it lasts as long as its session).
// The game's page closes first: what it saves as it goes (a page hidden pauses the game) still meets
// the refusal, which ends with the blank page's session.
async function inProfile(profile, fn, before = async () => {}) {
  const context = await launchProfile(profile, PHONE);
  let game;
  try {
    const blank = context.pages()[0] || (await context.newPage());
    await before(context, blank);
    game = await GamePage.openIn(context, site.url, PHONE);
    return await fn(game);
  } finally {
    if (game) await game.page.close();
    await context.close();
  }
}

// The profile with `planted` kept, in a browser that keeps saves again: the run comes back as it
// was, and a move is kept with no notice.
async function keptAfterwards(profile, planted) {
  await inProfile(profile, async (game) => {
    const back = await game.waitFor('the kept battle', resumed, 30000);
    assert.deepEqual(runOf(back), planted);
    const { generation } = await game.storage();
    await MOVES.merge(game);
    await game.page.waitForFunction((g) => Module.talvexStorage.kept > g, generation, { timeout: 10000 });
    const after = await game.state();
    assert.equal(after.store.saveFailing, false);
    assert.equal(after.labels.some((l) => l.text === NOTICE), false);
    assert.deepEqual(game.problems, []);
  });
}

describe('a browser that refuses the site storage from its launch on', { skip }, () => {
  let profile;
  beforeEach(() => {
    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talvex-refused-'));
  });
  afterEach(() => fs.rmSync(profile, { recursive: true, force: true }));

  // The quota of the origin is one byte (IndexedDB's transactions abort with QuotaExceededError) and
  // localStorage is full to the last character (setItem throws QuotaExceededError).
  it('with a full quota: tells at the next move, plays on, and keeps the run from before', async () => {
    const planted = await inProfile(profile, async (game) => runOf(await resumeRun(game, RUN)));

    const quota = async (context, blank) => {
      const cdp = await context.newCDPSession(blank);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(site.url).origin, quotaSize: 1 });
    };
    await inProfile(profile, async (game) => {
      assert.deepEqual(runOf(await game.waitFor('the battle', resumed, 30000)), planted);
      await game.page.evaluate(fillLocalStorage, (await game.storage()).mirrorKey);
      await MOVES.merge(game);
      await game.waitFor('the notice', noticeShown, 10000);
      const bought = await buy(game, 2);
      assert.equal(bought.store.saveFailing, true);
      const storage = await game.storage();
      assert.equal(storage.failing, true);
      assert.match(storage.errors.join('\n'), /QuotaExceededError/);
      assert.match(storage.mirrorErrors.join('\n'), /copy to localStorage: .*QuotaExceededError/);
      assert.ok(game.problems.length > 0 && game.problems.every((l) => UNKEPT.test(l)), game.problems.join('\n'));
      await game.load();
      assert.deepEqual(runOf(await game.waitFor('the battle after a reload', resumed, 30000)), planted);
    }, quota);

    await keptAfterwards(profile, planted);
  });

  it('with the site data blocked: tells in the menu, plays a new battle, and keeps the run from before', async () => {
    const planted = await inProfile(profile, async (game) => runOf(await resumeRun(game, RUN)));

    blockSiteData(profile, true);
    await inProfile(profile, async (game) => {
      const menu = await game.waitFor('the notice in the menu',
        (s) => s.scene === 'MenuScene' && noticeShown(s) && button(s, 'texture/ui/playbtn'), 30000);
      const storage = await game.storage();
      assert.equal(storage.loaded, false, 'IndexedDB was refused');
      assert.equal(storage.failing, true);
      const play = button(menu, 'texture/ui/playbtn');
      await game.tap(play.x, play.y);
      const battle = await game.waitFor('a new battle', (s) => s.scene === 'GameScene' && s.board.length === 1, 15000);
      assert.equal(battle.store.saveFailing, true);
      assert.ok(game.problems.length > 0 && game.problems.every((l) => UNKEPT.test(l)), game.problems.join('\n'));
    });

    blockSiteData(profile, false);
    await keptAfterwards(profile, planted);
  });
});
