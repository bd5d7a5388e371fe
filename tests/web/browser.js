// Headless Chromium around the served site, as a phone (touch, 414 by 736 CSS pixels at three device
// pixels each) or as a desktop window (mouse), with what the tests need to play: the game's state
// dump, taps and drags at design coordinates, screenshots of the canvas, the browser storage's
// progress, and every console error and worrying log line the page produced.
'use strict';

const { chromium } = require('playwright-core');
const { decodePng } = require('./png.js');

const DESIGN = { width: 1242, height: 2208 };
// The browser asks nothing of the network beyond the page it is given.
const QUIET = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
// Log lines of the game that mean something went wrong even though it carried on.
const BAD_LOG = /SQL error|cannot read|cannot write|cannot open|Can't open|no WebGL|not in the assets/i;
// Except the launch's inserts of the first rows, which find them there on every launch after the first
// (the desktop and headless builds log the same).
const EXPECTED_LOG = /SQL error: UNIQUE constraint failed: (JINGUENMAN|GRDTBLE)\.ID$/;

// A site without scores.json, whose host named no scores service, is the usual one, and offline the
// file cannot come at all: the page's look for it, which the browser logs as a failed load, is no
// fault.
function noScoresConfig(m) {
  if (m.type() !== 'error' || !/^Failed to load resource: /.test(m.text())) return false;
  const at = m.location() && m.location().url;
  return Boolean(at) && new URL(at).pathname.endsWith('/scores.json');
}

const PHONE = { viewport: { width: 414, height: 736 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const DESKTOP = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const CHROMIUM = process.env.TALVEX_CHROMIUM || '/usr/bin/chromium';

async function launch() {
  return chromium.launch({ executablePath: CHROMIUM, args: QUIET });
}

// A browser that keeps its profile in `dir`, as a phone's does: only such a profile can install the
// site (an incognito one never can), and what it keeps outlives a closed tab.
async function launchProfile(dir, device) {
  return chromium.launchPersistentContext(dir, { executablePath: CHROMIUM, args: QUIET, ...device });
}

// A browser profile of its own for `device`, from which nothing leaves the machine: whatever is not
// the served site (a link the game opens) is refused.
async function newContext(browser, url, device) {
  const context = await browser.newContext(device);
  const site = new URL(url).origin;
  await context.route((u) => u.origin !== site, (route) => route.abort('blockedbyclient'));
  return context;
}

class GamePage {
  constructor(context, touch) {
    this.context = context;
    this.hasTouch = touch;
    this.problems = [];
    this.log = [];
  }

  // Makes `page` the game's page, collecting what its console says and every response it gets.
  async attach(page) {
    this.page = page;
    this.responses = [];
    page.on('response', (r) => this.responses.push(r));
    this.cdp = this.hasTouch ? await this.context.newCDPSession(page) : null;
    page.on('console', (m) => {
      const line = `${m.type()}: ${m.text()}`;
      this.log.push(line);
      if (noScoresConfig(m)) return;
      if (m.type() === 'error' || (BAD_LOG.test(m.text()) && !EXPECTED_LOG.test(m.text()))) this.problems.push(line);
    });
    page.on('pageerror', (e) => this.problems.push(`page error: ${e.message}`));
  }

  // `init` ({ script, arg }), when given, runs in every page of the profile before the page's own.
  static async open(browser, url, device, init) {
    return GamePage.openIn(await newContext(browser, url, device), url, device, init);
  }

  // As open, in a profile of the caller's (one of launchProfile).
  static async openIn(context, url, device, init) {
    // Set before the page's own scripts run, so the event is caught however early it comes.
    await context.addInitScript(() => {
      document.addEventListener('talvex:ready', () => { window.talvexTestReady = true; });
    });
    if (init) await context.addInitScript(init.script, init.arg);
    const game = new GamePage(context, Boolean(device.hasTouch));
    await game.attach(await context.newPage());
    await game.load(url);
    return game;
  }

  // Closes the game's tab and opens the site in a new one of the same browser profile; `init`
  // ({ script, arg }), when given, runs in the new tab before the page's own scripts.
  async newTab(url, init) {
    await this.page.close();
    await this.attach(await this.context.newPage());
    if (init) await this.page.addInitScript(init.script, init.arg);
    await this.load(url);
  }

  // Loads (or with no url reloads) the page and waits until the game's first scene runs.
  async load(url) {
    if (url) await this.page.goto(url);
    else await this.page.reload();
    await this.page.waitForFunction(() => window.talvexTestReady === true, null, { timeout: 60000 });
  }

  async close() {
    await this.context.close();
  }

  async state() {
    return JSON.parse(await this.page.evaluate(() => Module.talvexState()));
  }

  // Polls the state until `test(state)` holds; the last state, or an error naming `what`.
  async waitFor(what, test, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    let s;
    for (;;) {
      s = await this.state();
      if (test(s)) return s;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; scene ${s.scene}, time ${s.time}`);
      await sleep(100);
    }
  }

  // Until the game's own clock has run `seconds` past now: for what must not happen while it plays on,
  // counted in the game's frames, which a busy machine slows down along with the game.
  async gameTimePasses(seconds, timeoutMs = 20000) {
    const t0 = (await this.state()).time;
    return this.waitFor(`${seconds} s of game time`, (s) => s.time >= t0 + seconds, timeoutMs);
  }

  // Until the browser has run `count` more animation frames, whether or not the game runs in them.
  async browserFrames(count) {
    await this.page.evaluate((n) => new Promise((resolve) => {
      let left = n;
      const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), count);
  }

  // Module.talvexStorage: the folder's saves to IndexedDB and its copy in localStorage.
  async storage() {
    return this.page.evaluate(() => JSON.parse(JSON.stringify(Module.talvexStorage)));
  }

  // Until every write so far has reached IndexedDB (more than `afterSaves` saves done, none running).
  async storageSettled(afterSaves) {
    for (let i = 0; i < 200; i++) {
      const s = await this.storage();
      if (s.errors.length > 0) throw new Error(`storage errors: ${s.errors.join('; ')}`);
      if (s.saves > afterSaves && !s.saving && !s.pending) return s;
      await sleep(100);
    }
    throw new Error('the storage never settled');
  }

  // A design point (origin bottom-left) -> CSS pixels of the page, through the canvas's letter-box.
  async toCss(x, y) {
    const r = await this.page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    const scale = Math.min(r.width / DESIGN.width, r.height / DESIGN.height);
    const ox = r.left + (r.width - DESIGN.width * scale) / 2;
    const oy = r.top + (r.height - DESIGN.height * scale) / 2;
    return { x: ox + x * scale, y: oy + (DESIGN.height - y) * scale };
  }

  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  // One finger down and, a few frames later, up at the design point.
  async tap(x, y) {
    const p = await this.toCss(x, y);
    if (!this.hasTouch) {
      await this.page.mouse.click(p.x, p.y, { delay: 60 });
      return;
    }
    await this.touch('touchStart', [{ x: p.x, y: p.y, id: 1 }]);
    await sleep(60);
    await this.touch('touchEnd', []);
  }

  // One finger from a to b in `steps` moves.
  async drag(a, b, steps = 8) {
    const p = await this.toCss(a.x, a.y), q = await this.toCss(b.x, b.y);
    await this.touch('touchStart', [{ x: p.x, y: p.y, id: 1 }]);
    for (let i = 1; i <= steps; i++) {
      await sleep(30);
      await this.touch('touchMove', [{ x: p.x + ((q.x - p.x) * i) / steps, y: p.y + ((q.y - p.y) * i) / steps, id: 1 }]);
    }
    await sleep(30);
    await this.touch('touchEnd', []);
  }

  // The canvas as the player sees it, with a colour lookup at design points.
  async shot() {
    const png = decodePng(await this.page.locator('#canvas').screenshot({ scale: 'css' }));
    const r = await this.page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width };
    });
    const perCss = png.width / r.width;
    return {
      png,
      // The colour at a design point (origin bottom-left).
      atDesign: async (x, y) => {
        const c = await this.toCss(x, y);
        const px = Math.min(png.width - 1, (c.x - r.left) * perCss);
        const py = Math.min(png.height - 1, (c.y - r.top) * perCss);
        return png.at(px, py);
      },
    };
  }
}

// The first visible image button whose image starts with `prefix`, or undefined.
function button(state, prefix) {
  return state.buttons.find((b) => b.image.startsWith(prefix) && b.visible && b.opacity > 0);
}

// The saved run's part of a state, for comparing two states: wave, coins, spawns, the dice in order.
function runOf(state) {
  return {
    stage: state.game.stageNum,
    coin: state.game.coin,
    spawns: state.game.diceSpawnCnt,
    dice: state.board.map((d) => `${d.cell}:${d.color}:${d.pips}`).sort(),
  };
}

// Colours within `tolerance` in every channel.
function near(actual, expected, tolerance = 24) {
  return expected.every((v, i) => Math.abs(actual[i] - v) <= tolerance);
}

module.exports = {
  launch, launchProfile, newContext, GamePage, button, runOf, near, sleep, noScoresConfig, PHONE, DESKTOP, DESIGN, CHROMIUM, QUIET,
};
