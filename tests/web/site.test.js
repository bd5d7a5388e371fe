// The built site in headless Chromium, served on 127.0.0.1. A phone plays the game by touch from the
// splash through a cleared wave, and a reload or a new tab brings the same battle back from the
// browser's storage; the sound layer decodes every sound and waits for a touchend; the loading
// indicator shows until the game runs; a hidden page stops the game; the page neither scrolls nor
// zooms under the fingers. A wide desktop window letter-boxes the game, opens links in a new tab,
// offers the shared screenshot as a download and plays with the mouse and the Escape key. Any console
// error or worrying log line of the game fails the step it happened in.
//
// Environment: TALVEX_SITE_DIR (the built site), TALVEX_ASSET_DIR (the assets it was built from),
// TALVEX_CHROMIUM (default /usr/bin/chromium); playwright-core found through NODE_PATH.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, afterEach, before, describe, it } = require('node:test');

const { newContext, GamePage, button, runOf, near, sleep, PHONE, DESKTOP, noScoresConfig } = require('./browser.js');
const { decodePng } = require('./png.js');
const { servedSession } = require('./session.js');

const SITE = process.env.TALVEX_SITE_DIR;
const ASSETS = process.env.TALVEX_ASSET_DIR;

// Colours of the first screens at design points (origin bottom-left), read from the generated art.
const SPLASH = [
  { what: 'cleared screen above the icon', at: [100, 2108], rgb: [0, 0, 0] },
  { what: "icon's plate", at: [430, 1250], rgb: [44, 62, 80] },
  { what: 'cleared screen below the icon', at: [621, 400], rgb: [0, 0, 0] },
];
const MENU = [
  { what: 'title band', at: [100, 2108], rgb: [30, 43, 56] },
  { what: 'play button', at: [470, 1878], rgb: [46, 204, 113] },
  // White, or one of the six tints a fresh install draws now and then from its stored selector.
  {
    what: 'background',
    at: [100, 1500],
    rgb: [[255, 255, 255], [255, 147, 136], [255, 229, 116], [176, 233, 128], [128, 192, 233],
      [180, 180, 180], [104, 104, 104]],
  },
];

// Looks at a still frame: the loop holds still while the screenshot is taken.
async function expectColours(game, table) {
  await game.page.evaluate(() => Module.pauseMainLoop());
  const shot = await game.shot();
  await game.page.evaluate(() => Module.resumeMainLoop());
  for (const { what, at, rgb } of table) {
    const got = await shot.atDesign(...at);
    const allowed = Array.isArray(rgb[0]) ? rgb : [rgb];
    assert.ok(allowed.some((c) => near(got, c)), `${what} at ${at}: expected about ${rgb.join(' or ')}, got ${got}`);
  }
}

// The menu's dock has faded in, a while after the splash.
function menuSettled(state) {
  const dock = state.buttons.filter((b) => b.image.startsWith('texture/menu/'));
  return state.time > 3 && button(state, 'texture/ui/playbtn') && dock.length > 0 && dock.every((b) => b.opacity === 255);
}

function soundFiles() {
  return fs.readdirSync(path.join(ASSETS, 'sound')).filter((f) => f.endsWith('.mp3')).map((f) => `sound/${f}`).sort();
}

async function audio(game) {
  return game.page.evaluate(() => {
    const a = Module.talvexAudio;
    return { state: a.ctx.state, decoded: Object.keys(a.buffers).sort(), failed: a.failed };
  });
}

let site, browser;

servedSession(SITE, (s, b) => ([site, browser] = [s, b]), {
  checks: () => assert.ok(ASSETS && fs.existsSync(path.join(ASSETS, 'sound')), `no assets at ${ASSETS}`),
});

describe('a phone plays by touch and its run survives a reload', () => {
  let game;
  let cleared;

  before(async () => {
    game = await GamePage.open(browser, site.url, PHONE);
  });
  after(async () => game && game.close());
  afterEach(() => {
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });

  it('shows the splash, then the menu', async () => {
    await game.page.waitForFunction(() => JSON.parse(Module.talvexState()).time > 0.1);
    // A screenshot can take longer than the splash lasts in a software-rendered browser: the frame
    // loop is held on the frame the player sees.
    await game.page.evaluate(() => Module.pauseMainLoop());
    const during = await game.state();
    assert.ok(during.time < 2, `the splash is over already (${during.time} s)`);
    await expectColours(game, SPLASH);

    const menu = await game.waitFor('the menu to settle', (s) => s.scene === 'MenuScene' && menuSettled(s));
    assert.ok(menu.labels.some((l) => /^Top Wave/.test(l.text) && l.visible), 'the menu shows the top wave');
    await expectColours(game, MENU);
  });

  it('has decoded every sound, and plays only after the first touchend', async () => {
    const files = soundFiles();
    assert.equal(files.length, 10);
    await game.page.waitForFunction((n) => Object.keys(Module.talvexAudio.buffers).length >= n, files.length,
      { timeout: 15000 }).catch(() => {});
    const a = await audio(game);
    assert.deepEqual(a.decoded, files);
    assert.deepEqual(a.failed, {});

    // As a browser's autoplay policy leaves it before the player has touched anything (headless
    // Chromium allows sound from the start).
    await game.page.evaluate(() => Module.talvexAudio.ctx.suspend());
    const p = await game.toCss(621, 1000);
    await game.touch('touchStart', [{ x: p.x, y: p.y, id: 1 }]);
    await game.gameTimePasses(0.3);
    assert.equal((await audio(game)).state, 'suspended', 'a touchstart is no activation');
    await game.touch('touchEnd', []);
    await game.page.waitForFunction(() => Module.talvexAudio.ctx.state === 'running', null, { timeout: 5000 });
  });

  it('opens a battle from the start button', async () => {
    const menu = await game.state();
    const play = button(menu, 'texture/ui/playbtn');
    await game.tap(play.x, play.y);
    const battle = await game.waitFor('the battle', (s) => s.scene === 'GameScene' && button(s, 'texture/howto/xbtn'));
    assert.equal(battle.game.stageNum, 1);
    assert.ok(battle.sounds.some((s) => s.channel === 'effect' && s.path === 'sound/btn.mp3'), 'the tap sounded');
  });

  it('closes the how-to by touch', async () => {
    const close = button(await game.state(), 'texture/howto/xbtn');
    await game.tap(close.x, close.y);
    const s = await game.waitFor('the how-to to go', (s) => !button(s, 'texture/howto/xbtn') && s.game.playState === 1);
    assert.ok(button(s, 'texture/ui/playbtn'), 'the wave can be started');
  });

  it('clears a wave started by touch', async () => {
    const before = await game.state();
    const savesBefore = (await game.storage()).saves;
    assert.ok(before.board.length > 0, 'the run starts with a die');
    const start = button(before, 'texture/ui/playbtn');
    await game.tap(start.x, start.y);
    await game.waitFor('the wave', (s) => s.game.isWave, 5000);
    cleared = await game.waitFor('the wave to be cleared', (s) => !s.game.isWave && s.game.stageNum === 2, 90000);
    assert.ok(cleared.game.coin > before.game.coin, 'the kills paid');
    assert.ok(cleared.sounds.some((s) => s.channel === 'music' && s.path === 'sound/wavestart.mp3'));
    // The clear's second, delayed save reaches the browser's storage before anything is reloaded.
    await game.waitFor('the clear to be recorded', (s) => !s.game.isWaveClear, 5000);
    await game.storageSettled(savesBefore);
    cleared = await game.state();
  });

  it('comes back to the same battle after a reload and in a new tab', async () => {
    assert.ok(cleared, 'a wave was cleared');
    const expect = runOf(cleared);
    const check = async (where) => {
      const s = await game.waitFor(`the battle ${where}`, (s) => s.scene === 'GameScene' && s.board.length > 0 && s.game.playState === 1);
      assert.deepEqual(runOf(s), expect, where);
    };

    await game.load();
    await check('after a reload');

    await game.newTab(site.url);
    await check('in a new tab');
  });
});

describe('the page while the game downloads', () => {
  it('shows the loading indicator until the first scene runs', async () => {
    const context = await newContext(browser, site.url, PHONE);
    try {
      let release, asked;
      const held = new Promise((r) => { release = r; });
      const requested = new Promise((r) => { asked = r; });
      await context.route('**/talvex.data', async (route) => {
        asked();
        await held;
        await route.continue();
      });
      const page = await context.newPage();
      const errors = [];
      page.on('console', (m) => m.type() === 'error' && !noScoresConfig(m) && errors.push(m.text()));
      await page.goto(site.url);
      await requested;
      assert.equal(await page.isVisible('#loading'), true, 'the indicator shows while the assets download');
      assert.match(await page.textContent('#loading-text'), /^Loading/);
      assert.equal(await page.evaluate(() => typeof Module.talvexState === 'function' && 'talvexAudio' in Module), false,
        'the game waits for its assets');
      release();
      await page.waitForSelector('#loading', { state: 'hidden', timeout: 60000 });
      await page.waitForFunction(() => JSON.parse(Module.talvexState()).time > 0);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('the page on a phone', () => {
  let game;

  before(async () => {
    game = await GamePage.open(browser, site.url, PHONE);
    await game.waitFor('the menu', (s) => button(s, 'texture/ui/playbtn'));
  });
  after(async () => game && game.close());
  afterEach(() => {
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });

  it('fills the screen with a drawing buffer of its device pixels', async () => {
    const c = await game.page.evaluate(() => {
      const e = document.getElementById('canvas');
      return { w: e.width, h: e.height, cssW: e.clientWidth, cssH: e.clientHeight };
    });
    assert.deepEqual(c, { w: 414 * 3, h: 736 * 3, cssW: 414, cssH: 736 });
  });

  it('stops the game while the page is hidden and goes on when it is shown', async () => {
    const setHidden = (hidden) => game.page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const t0 = (await game.state()).time;
    await game.browserFrames(90);
    assert.equal((await game.state()).time, t0, 'no frame runs in the background');
    await setHidden(false);
    const back = await game.waitFor('frames again', (s) => s.time > t0, 5000);
    // Time away is not handed to the game: it comes back with a frame's step.
    assert.ok(back.time - t0 < 1, `the game jumped ${back.time - t0} s`);
  });

  it('neither zooms, scrolls nor selects text under the fingers', async () => {
    await game.cdp.send('Input.synthesizePinchGesture', { x: 207, y: 368, scaleFactor: 2.5, gestureSourceType: 'touch' });
    await game.cdp.send('Input.synthesizeScrollGesture', { x: 207, y: 600, yDistance: -400, gestureSourceType: 'touch' });
    await game.touch('touchStart', [{ x: 50, y: 700, id: 1 }]);
    await sleep(900);  // a long press
    await game.touch('touchEnd', []);
    const page = await game.page.evaluate(() => ({
      scale: visualViewport.scale,
      scrollY: window.scrollY,
      selected: String(document.getSelection()),
    }));
    assert.deepEqual(page, { scale: 1, scrollY: 0, selected: '' });
  });
});

describe('a wide desktop window', () => {
  let game;

  before(async () => {
    game = await GamePage.open(browser, site.url, DESKTOP);
  });
  after(async () => game && game.close());
  afterEach(() => {
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });

  it('letter-boxes the portrait game', async () => {
    await game.waitFor('the menu to settle', menuSettled);
    await expectColours(game, MENU);
    const shot = await game.shot();
    // 720 pixels high: the design area is 405 wide in the middle, and the bars on both sides continue
    // its edges: at each height the colour the picture has at its border there.
    const row = Math.round((await game.toCss(0, 1104)).y);
    assert.ok(near(shot.png.at(100, row).slice(0, 3), (await shot.atDesign(2, 1104)).slice(0, 3), 8), 'the left bar');
    assert.ok(near(shot.png.at(1180, row).slice(0, 3), (await shot.atDesign(1240, 1104)).slice(0, 3), 8), 'the right bar');
  });

  it("opens the maker's page in a new tab that cannot reach the game", async () => {
    const social = button(await game.state(), 'texture/menu/facebookbtn');
    const opened = game.context.waitForEvent('page', { timeout: 10000 });
    // The address is asked for (and refused here: the test reaches nothing outside the machine).
    const asked = game.context.waitForEvent('request', { predicate: (r) => !r.url().startsWith(site.url), timeout: 10000 });
    await game.tap(social.x, social.y);
    const [tab, request] = await Promise.all([opened, asked]);
    assert.match(request.url(), /^https?:\/\//);
    assert.equal(request.frame().page(), tab, 'the address opens in the new tab, not in the game');
    assert.equal(await tab.evaluate(() => window.opener), null);
    assert.equal(game.page.url(), site.url);
    await tab.close();
  });

  it('offers the shared screenshot as a download', async () => {
    const share = button(await game.state(), 'texture/menu/sharebtn');
    const offered = game.page.waitForEvent('download', { timeout: 10000 });
    await game.tap(share.x, share.y);
    const download = await offered;
    assert.equal(download.suggestedFilename(), 'talvex-wave-0.png');
    const png = decodePng(fs.readFileSync(await download.path()));
    assert.deepEqual([png.width, png.height], [1242, 2208]);
    // The whole design area, the right way up: the title band on top, the play button below it.
    assert.ok(near(png.at(100, 2208 - 2108), MENU[0].rgb), `title band: ${png.at(100, 100)}`);
    assert.ok(near(png.at(470, 2208 - 1878), MENU[1].rgb), `play button: ${png.at(470, 330)}`);
  });

  it('plays with the mouse, and Escape is the back key', async () => {
    const play = button(await game.state(), 'texture/ui/playbtn');
    await game.tap(play.x, play.y);
    await game.waitFor('the battle', (s) => s.scene === 'GameScene' && button(s, 'texture/howto/xbtn'));
    await game.page.keyboard.press('Escape');
    await game.waitFor('the how-to to close', (s) => !button(s, 'texture/howto/xbtn') && s.game.playState === 1, 5000);
  });
});
