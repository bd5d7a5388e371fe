// The stand-in host's services in the browser, on the built site in headless Chromium: the share goes
// to the system's share sheet with a PNG file where the browser can share files (a phone; the test
// provides navigator.share and navigator.canShare, which headless Chromium lacks) and is downloaded
// where it cannot; the achievements and leaderboard screens hold every touch and close by their button
// or the back key; the back key on the menu does nothing, since a page cannot close itself; unlocks
// keep their date across a reload; and a walk presses every button from the menu through a battle to
// the result and back, with no placeholder shown, raised or opened on the way.
//
// Environment as for site.test.js; TALVEX_SQLITE3 for planting the saved run.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { after, afterEach, before, describe, it } = require('node:test');

const { GamePage, button, sleep, PHONE } = require('./browser.js');
const { decodePng } = require('./png.js');
const { servedSession } = require('./session.js');
const { sqliteMissing } = require('./store.js');
const { resumeRun } = require('./fixture.js');

const SITE = process.env.TALVEX_SITE_DIR;
// Dates are known: the page's clock starts at 2027-01-02 12:00 UTC.
const CLOCK = 1798891200000;
const UTC_PHONE = { ...PHONE, timezoneId: 'UTC' };
const FIXED_CLOCK = {
  script: (start) => {
    const began = performance.now();
    Date.now = () => start + (performance.now() - began);
  },
  arg: CLOCK,
};
// An unset identifier, an example domain, an app-store address (this is not Android).
const PLACEHOLDER = /unset|example\.(com|org|net)|market:|placeholder/i;

// A share sheet for the page: records what it is offered, file bytes included, and resolves.
const SHARE_SHEET = {
  script: () => {
    window.talvexShared = [];
    navigator.canShare = (data) => Boolean(data && data.files && data.files.length > 0);
    navigator.share = async (data) => {
      const files = [];
      for (const f of data.files || []) {
        const bytes = new Uint8Array(await f.arrayBuffer());
        files.push({ name: f.name, type: f.type, bytes: Array.from(bytes) });
      }
      window.talvexShared.push({ title: data.title, text: data.text, files });
    };
  },
};

let site, browser;

servedSession(SITE, (s, b) => ([site, browser] = [s, b]), { skip: Boolean(sqliteMissing()) });

function labels(state) {
  return state.labels.filter((l) => l.visible).map((l) => l.text);
}

function menuSettled(state) {
  const dock = state.buttons.filter((b) => b.image.startsWith('texture/menu/') && b.visible);
  return state.scene === 'MenuScene' && state.time > 3 && dock.length > 0 && dock.every((b) => b.opacity === 255);
}

// The screen's close button, drawn over the scene while it is up.
function closeButton(state) {
  return state.buttons.find((b) => b.image === 'texture/howto/xbtn.png' && b.visible && b.x > 1000);
}

async function openMenu(init) {
  const game = await GamePage.open(browser, site.url, UTC_PHONE, init);
  await game.waitFor('the menu to settle', menuSettled, 30000);
  return game;
}

describe('sharing from a phone', () => {
  let game;
  afterEach(async () => {
    if (game) assert.deepEqual(game.problems, [], 'console errors or failed operations');
    if (game) await game.close();
    game = null;
  });

  it('hands a PNG of the design size to the share sheet where files can be shared', async () => {
    game = await openMenu(SHARE_SHEET);
    const share = button(await game.state(), 'texture/menu/sharebtn');
    await game.tap(share.x, share.y);
    await game.page.waitForFunction(() => window.talvexShared.length > 0, null, { timeout: 10000 });
    const [offer] = await game.page.evaluate(() => window.talvexShared);
    assert.equal(offer.files.length, 1);
    assert.equal(offer.files[0].type, 'image/png');
    assert.match(offer.files[0].name, /\.png$/);
    const png = decodePng(Buffer.from(offer.files[0].bytes));
    assert.deepEqual([png.width, png.height], [1242, 2208]);
    assert.match(offer.text, /wave 0/);
  });

  it('downloads the PNG where the browser cannot share files', async () => {
    game = await openMenu();
    assert.equal(await game.page.evaluate(() => typeof navigator.share), 'undefined');
    const share = button(await game.state(), 'texture/menu/sharebtn');
    const offered = game.page.waitForEvent('download', { timeout: 10000 });
    await game.tap(share.x, share.y);
    const download = await offered;
    const png = decodePng(fs.readFileSync(await download.path()));
    assert.deepEqual([png.width, png.height], [1242, 2208]);
  });
});

describe("the game service's screens and the back key", () => {
  let game;
  before(async () => {
    game = await openMenu(FIXED_CLOCK);
  });
  after(async () => game && game.close());
  afterEach(() => {
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });

  for (const [name, image, title] of [
    ['achievements', 'texture/menu/upjuckbtn', 'Achievements'],
    ['leaderboard', 'texture/menu/rankbtn', 'Leaderboard'],
  ]) {
    it(`opens the ${name} screen, which holds every touch and closes by its button or back`, async () => {
      for (const how of ['button', 'back']) {
        const opener = button(await game.state(), image);
        await game.tap(opener.x, opener.y);
        let s = await game.waitFor(`the ${name} screen`, (x) => labels(x).includes(title), 5000);
        // The start button beneath it hears nothing.
        const play = button(s, 'texture/ui/playbtn');
        await game.tap(play.x, play.y);
        s = await game.gameTimePasses(1);
        assert.equal(s.scene, 'MenuScene');
        assert.ok(labels(s).includes(title), 'the screen is still up');
        if (how === 'button') {
          const close = closeButton(s);
          await game.tap(close.x, close.y);
        } else {
          await game.page.keyboard.press('Escape');
        }
        s = await game.waitFor(`the ${name} screen to close`, (x) => !labels(x).includes(title), 5000);
        assert.equal(s.scene, 'MenuScene');
      }
    });
  }

  it('does nothing on the menu with the back key: a page cannot close itself', async () => {
    await game.page.keyboard.press('Escape');
    await game.page.keyboard.press('Escape');
    const s = await game.gameTimePasses(1);
    assert.equal(s.scene, 'MenuScene');
    assert.ok(!labels(s).includes('Press back again to quit'));
  });
});

describe('unlocks in the browser', () => {
  let game;
  after(async () => game && game.close());

  it('keep their date across a reload', async () => {
    game = await openMenu(FIXED_CLOCK);
    // Wave 9 on a board of 25 red dice of six pips: 20 red dice, and the wave is cleared.
    const dice = Array.from({ length: 25 }, (_, cell) => ({ cell, color: 0, pips: 6 }));
    let s = await resumeRun(game, { stage: 9, coin: 0, dice });
    const play = button(s, 'texture/ui/playbtn');
    await game.tap(play.x, play.y);
    await game.waitFor('wave 9 cleared and saved', (x) => x.game.stageNum === 10 && !x.game.isWave && !x.game.isWaveClear, 60000);
    const { saves } = await game.storageSettled(-1);

    await game.load();
    await game.storageSettled(-1);
    s = await game.waitFor('the battle again', (x) => x.scene === 'GameScene' && x.time > 2.5 && button(x, 'texture/ui/optionbtn'), 30000);
    assert.ok(saves > 0);
    // To the menu through the options, and its achievements.
    const options = button(s, 'texture/ui/optionbtn');
    await game.tap(options.x, options.y);
    s = await game.waitFor('the options', (x) => button(x, 'texture/option/mainmenubtn') && button(x, 'texture/option/mainmenubtn').y > 0, 5000);
    await sleep(800);
    const home = button(await game.state(), 'texture/option/mainmenubtn');
    await game.tap(home.x, home.y);
    s = await game.waitFor('the menu', menuSettled, 10000);
    // A veteran's first menu on a site with a page to rate on asks once; no closes it.
    const no = button(s, 'texture/share/nobtn');
    if (no) {
      await game.tap(no.x, no.y);
      s = await game.gameTimePasses(0.5);
    }
    const upjuck = button(s, 'texture/menu/upjuckbtn');
    await game.tap(upjuck.x, upjuck.y);
    s = await game.waitFor('the achievements', (x) => labels(x).includes('Achievements'), 5000);
    const shown = labels(s);
    assert.equal(shown.filter((t) => t === 'Unlocked 2027-01-02').length, 2, shown.join(' | '));
    assert.ok(shown.includes('Wave 10 / 10'));
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });
});

describe('a walk over every button', () => {
  let game;
  after(async () => game && game.close());

  // A button that leaves the screen it is on: pressed only once nothing else is left there.
  const LEAVING = /^(MenuScene texture\/ui\/(playbtn|miniplaybtn)|GameScene texture\/option\/(giveupbtn|mainmenubtn)|GameScene texture\/ui\/endbtn|ResultScene texture\/ui\/homebtn)/;
  // Buttons that last only a moment (a wave's pause button, as long as the wave): pressed first.
  const FLEETING = /texture\/ui\/(pausebtn|fastbtn)/;
  // While one of these is up, only its own buttons take a touch.
  const MODAL = ['texture/howto/xbtn.png', 'texture/share/yesbtn.png', 'texture/share/nobtn.png', 'texture/ui/onemorebtn.png', 'texture/ui/endbtn.png'];

  // A service screen's close button is its own, whichever scene the screen is over.
  const screenOf = (s) => ['Achievements', 'Leaderboard'].find((t) => labels(s).includes(t));
  const keyOf = (s, b) => `${s.scene}${screenOf(s) ? ` ${screenOf(s)}` : ''} ${b.image.replace('_s.png', '.png')} (${Math.round(b.x)}, ${Math.round(b.y)})`;
  const usable = (b) => b.visible && b.enabled && b.opacity > 0 && b.x >= 0 && b.x <= 1242 && b.y >= 0 && b.y <= 2208;

  it('reaches every button of every scene, and shows, raises and opens no placeholder', async () => {
    game = await openMenu(FIXED_CLOCK);
    const opened = [];
    game.context.on('request', (r) => {
      if (!r.url().startsWith(site.url)) opened.push(r.url());
    });
    const pressed = new Set();
    const seen = new Set();
    const check = (s) => {
      for (const t of labels(s)) assert.doesNotMatch(t, PLACEHOLDER, `shown: ${t}`);
      for (const c of s.java) {
        if ((c.method === 'goUrlLink' || c.method === 'onToast') && c.args.length) {
          assert.doesNotMatch(String(c.args[0]), PLACEHOLDER, `${c.method}: ${c.args[0]}`);
        }
      }
    };
    // Presses what is new on each screen until it comes back to the menu with nothing new left.
    const walkFrom = async (s, limit) => {
      let before = new Set();
      for (let step = 0; step < limit; step++) {
        check(s);
        if (s.game.isWave) {
          // What lasts only while a wave runs is pressed at once, one after another; a wave paused
          // that way goes on.
          const fleeting = s.buttons.filter((x) => usable(x) && FLEETING.test(x.image) && !pressed.has(keyOf(s, x)));
          for (const b of fleeting) {
            seen.add(keyOf(s, b));
            pressed.add(keyOf(s, b));
            await game.tap(b.x, b.y);
            await game.gameTimePasses(0.4);
          }
          const resume = fleeting.length ? button(await game.state(), 'texture/ui/playbtn') : null;
          if (resume) await game.tap(resume.x, resume.y);
          if (fleeting.length) s = await game.gameTimePasses(0.4);
        }
        // The hidden start is drawn at opacity 0 but takes a touch.
        let here = s.buttons.filter((b) => usable(b) || (b.image.startsWith('texture/ui/miniplaybtn') && s.scene === 'MenuScene' && b.visible && b.enabled));
        const modal = here.filter((b) => MODAL.includes(b.image));
        const screenUp = Boolean(screenOf(s));
        if (screenUp) here = here.filter((b) => b.image === 'texture/howto/xbtn.png' && b.x > 1000);
        else if (modal.length) here = modal;
        for (const b of here) seen.add(keyOf(s, b));
        const fresh = here.filter((b) => !pressed.has(keyOf(s, b)));
        // What just appeared first (a wave's pause button lasts only as long as the wave).
        const staying = fresh.filter((b) => !LEAVING.test(keyOf(s, b)));
        let next = staying.find((b) => !before.has(keyOf(s, b))) || staying[0] || fresh[0];
        if (!next && (screenUp || modal.length)) next = here[0];
        if (!next) {
          // Everything here was pressed: on to the next scene the way a player goes.
          if (s.scene === 'MenuScene') return s;
          if (s.game.isWave) {
            // A wave runs its course before the player looks for more.
            s = await game.waitFor('the wave to end', (x) => !x.game.isWave, 120000);
            s = await game.gameTimePasses(2.2);
            continue;
          }
          if (s.scene === 'ResultScene') next = button(s, 'texture/ui/homebtn');
          else next = here.find((b) => b.image === 'texture/option/giveupbtn.png') || button(s, 'texture/ui/optionbtn');
        }
        assert.ok(next, `nowhere to go in ${s.scene}`);
        before = new Set(here.map((b) => keyOf(s, b)));
        pressed.add(keyOf(s, next));
        if (process.env.TALVEX_WALK_TRACE) console.log(`press ${keyOf(s, next)} (${fresh.length} new here)`);
        const leaving = LEAVING.test(keyOf(s, next)) && s.scene;
        await game.tap(next.x, next.y);
        // The result comes two seconds after the run's end, a frame later than that and a long frame
        // later on a busy machine: a scene left is waited for, not timed.
        if (leaving) await game.waitFor(`${leaving} to be left`, (x) => x.scene !== leaving, 30000);
        // Long enough for a scene change or a panel to end its animation.
        s = await game.gameTimePasses(2.2);
        for (const p of game.context.pages()) if (p !== game.page) await p.close();
        if (s.scene === 'MenuScene') s = await game.waitFor('the menu to settle', menuSettled, 10000);
      }
      assert.fail('the walk went on too long');
    };

    // A first launch: the menu, its screens, a first battle, the options.
    await walkFrom(await game.state(), 80);
    // A veteran's run on wave 30 with no dice, twice: the wave is lost and the extra chance taken,
    // then declined; the result, home, and the rating question answered each way.
    for (let i = 0; i < 2; i++) {
      await resumeRun(game, { stage: 30, coin: 0, dice: [], askRating: true, newChance: true });
      const start = button(await game.state(), 'texture/ui/playbtn');
      await game.tap(start.x, start.y);
      // Both buttons answer from the frame their fade ends; the opacity rounds to 255 a little before.
      const offered = (x) => ['texture/ui/onemorebtn', 'texture/ui/endbtn'].every((image) => {
        const b = button(x, image);
        return b && b.opacity === 255 && usable(b);
      });
      await walkFrom(await game.waitFor('the wave to be lost', offered, 120000), 40);
    }
    console.log(`pressed ${pressed.size} buttons:\n  ${[...pressed].sort().join('\n  ')}`);
    assert.deepEqual([...seen].filter((k) => !pressed.has(k)), [], 'buttons shown but never pressed');
    for (const scene of ['MenuScene', 'GameScene', 'ResultScene']) {
      assert.ok([...pressed].some((k) => k.startsWith(scene)), `nothing pressed in ${scene}`);
    }
    for (const url of opened) assert.doesNotMatch(url, PLACEHOLDER, `opened ${url}`);
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });
});
