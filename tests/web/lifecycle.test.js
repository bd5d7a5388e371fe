// The app on a phone's screen, in headless Chromium: leaving it mid-wave (the page hidden, or put away
// by pagehide) stops the battle's clock where it is and suspends the sound; coming back goes on from
// there with nothing lost and no time skipped. The screen is kept on during a wave only. Held sideways
// the portrait game is letter-boxed, and on a notched phone it keeps out of the safe-area insets.
// Each battle is a planted saved run (store.js).
//
// Environment as site.test.js, and TALVEX_SQLITE3 (default sqlite3 on the PATH).
'use strict';

const assert = require('node:assert/strict');
const { after, afterEach, before, describe, it } = require('node:test');

const { GamePage, button, near, runOf, sleep, PHONE } = require('./browser.js');
const { openRun, resumeRun } = require('./fixture.js');
const { decodePng } = require('./png.js');
const { servedSession } = require('./session.js');
const { sqliteMissing } = require('./store.js');

const SITE = process.env.TALVEX_SITE_DIR;
const skip = sqliteMissing();

const die = (cell, color, pips) => ({ cell, color, pips });
// A long wave (15 enemies, one a second) against a lone weak die: it is still on when the tests are done.
const LONG_WAVE = { stage: 15, coin: 0, dice: [die(12, 5, 1)] };
// A short wave against a full row of strong dice: cleared within seconds.
const SHORT_WAVE = { stage: 2, coin: 0, dice: [0, 1, 2, 3, 4].map((c) => die(10 + c, 0, 5)) };

// How the player leaves the app and comes back.
function setHidden(hidden) {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}
function pageTransition(type) {
  window.dispatchEvent(new PageTransitionEvent(type, { persisted: true }));
}
const LEAVING = [
  { what: 'another app over it (visibilitychange)', leave: [setHidden, true], back: [setHidden, false] },
  { what: 'the browser putting the page away (pagehide, pageshow)', leave: [pageTransition, 'pagehide'], back: [pageTransition, 'pageshow'] },
];

async function sound(game) {
  return game.page.evaluate(() => ({ state: Module.talvexAudio.ctx.state, time: Module.talvexAudio.ctx.currentTime }));
}

async function screenLock(game) {
  return game.page.evaluate(() => {
    const l = Module.talvexWakeLock;
    return l ? { supported: l.supported, wanted: l.wanted, held: l.held, errors: l.errors } : null;
  });
}

async function waitForLock(game, held) {
  await game.page.waitForFunction((h) => Module.talvexWakeLock && Module.talvexWakeLock.held === h, held, { timeout: 5000 });
}

// Starts the wave; resolves once at least `enemies` are on the path.
async function startWave(game, enemies) {
  const start = button(await game.state(), 'texture/ui/playbtn');
  assert.ok(start && start.enabled, 'the wave can be started');
  await game.tap(start.x, start.y);
  return game.waitFor(`the wave with ${enemies} enemies on the path`, (s) => s.game.isWave && s.enemies.length >= enemies, 10000);
}

const where = (s) => s.enemies.map((e) => `${e.x.toFixed(2)},${e.y.toFixed(2)},${e.hp}`);

let site, browser, game;

servedSession(SITE, (s, b) => ([site, browser] = [s, b]), {
  skip,
  closing: async () => {
    if (game) await game.close();
  },
});

describe('leaving the app mid-wave', { skip }, () => {
  afterEach(() => {
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });

  for (const { what, leave, back } of LEAVING) {
    it(`stands still while away and goes on where it was: ${what}`, async () => {
      if (game) await resumeRun(game, LONG_WAVE);
      else game = await openRun(browser, site.url, LONG_WAVE);
      await startWave(game, 2);
      await game.page.waitForFunction(() => Module.talvexAudio.ctx.state === 'running', null, { timeout: 5000 });
      await waitForLock(game, true);

      await game.page.evaluate(...leave);
      const away = await game.state();
      const quiet = await sound(game);
      await sleep(1500);
      const later = await game.state();
      assert.equal(later.time, away.time, 'the clock stopped');
      assert.deepEqual(where(later), where(away), 'the enemies stand where they were');
      assert.deepEqual(runOf(later), runOf(away));
      const still = await sound(game);
      assert.equal(still.state, 'suspended', 'the sound is suspended');
      assert.equal(still.time, quiet.time, 'no sound plays on');
      assert.equal((await screenLock(game)).held, false, 'the screen may turn off');

      const wall = Date.now();
      await game.page.evaluate(...back);
      const again = await game.waitFor('frames again', (s) => s.time > away.time + 0.5, 10000);
      const gone = (Date.now() - wall) / 1000;
      // The clock goes on from where it stood: no more engine time than real time since coming back.
      assert.ok(again.time - away.time <= gone + 0.1, `${again.time - away.time} s of game in ${gone} s back`);
      assert.ok(again.game.isWave, 'the wave goes on');
      assert.deepEqual(runOf(again).dice, runOf(away).dice, 'the board as it was');
      assert.ok(again.enemies.length >= away.enemies.length, 'no enemy got lost');
      await game.page.waitForFunction(() => Module.talvexAudio.ctx.state === 'running', null, { timeout: 5000 });
      await waitForLock(game, true);
    });
  }
});

describe('the screen during a wave', { skip }, () => {
  afterEach(() => {
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });

  it('stays on through the wave and the save after it, and may turn off between waves', async () => {
    if (game) await resumeRun(game, SHORT_WAVE);
    else game = await openRun(browser, site.url, SHORT_WAVE);
    const between = await screenLock(game);
    assert.equal(between.supported, true, 'this Chromium has the Screen Wake Lock');
    assert.deepEqual([between.wanted, between.held], [false, false], 'no lock before the wave');

    await startWave(game, 0);
    await waitForLock(game, true);
    const cleared = await game.waitFor('the wave cleared', (s) => !s.game.isWave && s.game.stageNum === 3, 30000);
    if (cleared.game.isWaveClear) assert.equal((await screenLock(game)).held, true, 'held while the clear is saved');
    await game.waitFor('the save after the clear', (s) => !s.game.isWaveClear, 5000);
    await waitForLock(game, false);
    assert.deepEqual((await screenLock(game)).errors, []);
  });
});

describe("the page on a phone's screen", () => {
  let phone;

  before(async () => {
    phone = await GamePage.open(browser, site.url, PHONE);
    await phone.waitFor('the menu', (s) => button(s, 'texture/ui/playbtn'));
  });
  after(async () => phone && phone.close());
  afterEach(() => {
    assert.deepEqual(phone.problems, [], 'console errors or failed operations');
  });

  async function canvasBox() {
    return phone.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, bufferWidth: c.width, bufferHeight: c.height };
    });
  }

  // The canvas settles on a new size at the next frame.
  async function settled(want) {
    await phone.page.waitForFunction((w) => {
      const c = document.getElementById('canvas');
      return c.width === w.bufferWidth && c.height === w.bufferHeight;
    }, want, { timeout: 5000 });
    return canvasBox();
  }

  it('keeps the game out of the notch and the home bar', async () => {
    await phone.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 44, bottom: 34 } });
    try {
      const box = await settled({ bufferWidth: 414 * 3, bufferHeight: (736 - 44 - 34) * 3 });
      assert.deepEqual(box, { left: 0, top: 44, width: 414, height: 658, bufferWidth: 1242, bufferHeight: 1974 });
      // Under the notch is the page's black, not the game's title band.
      await phone.page.evaluate(() => Module.pauseMainLoop());
      const png = decodePng(await phone.page.screenshot({ clip: { x: 0, y: 0, width: 414, height: 44 } }));
      await phone.page.evaluate(() => Module.resumeMainLoop());
      assert.deepEqual(png.at(600, 60).slice(0, 3), [0, 0, 0], 'the notch');
      // Touches still land where the player sees the game.
      const play = button(await phone.state(), 'texture/ui/playbtn');
      await phone.tap(play.x, play.y);
      await phone.waitFor('the battle', (s) => s.scene === 'GameScene' && button(s, 'texture/howto/xbtn'), 10000);
    } finally {
      await phone.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    }
    await settled({ bufferWidth: 414 * 3, bufferHeight: 736 * 3 });
  });

  it('letter-boxes the portrait game on a phone held sideways, and plays by touch there', async () => {
    await phone.page.setViewportSize({ width: 736, height: 414 });
    await settled({ bufferWidth: 736 * 3, bufferHeight: 414 * 3 });
    await phone.page.evaluate(() => Module.pauseMainLoop());
    const shot = await phone.shot();
    await phone.page.evaluate(() => Module.resumeMainLoop());
    // 414 high: the design area is 233 wide in the middle, and the bars on both sides continue its
    // edges: at each height the colour the picture has at its border there.
    const row = Math.round((await phone.toCss(0, 1104)).y);
    assert.ok(near(shot.png.at(100, row).slice(0, 3), (await shot.atDesign(2, 1104)).slice(0, 3), 8), 'the left bar');
    assert.ok(near(shot.png.at(636, row).slice(0, 3), (await shot.atDesign(1240, 1104)).slice(0, 3), 8), 'the right bar');
    assert.notDeepEqual((await shot.atDesign(621, 1104)).slice(0, 3), [0, 0, 0], 'the game shows in the middle');

    const close = button(await phone.state(), 'texture/howto/xbtn');
    await phone.tap(close.x, close.y);
    await phone.waitFor('the how-to to close', (s) => !button(s, 'texture/howto/xbtn') && s.game.playState === 1, 10000);
  });
});
