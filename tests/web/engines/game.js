// The game in one engine's window (drivers.js): its state dump, taps and drags at design points,
// the colours of a screenshot at design points, and the browser storage's progress. The calls are
// those of browser.js's GamePage, made through the driver instead of playwright.
'use strict';

const { decodePng } = require('../png.js');
const { DESIGN } = require('../browser.js');
const { sleep } = require('./drivers.js');

class EngineGame {
  constructor(driver) {
    this.driver = driver;
  }

  // Loads `url` (or reloads) and waits until the game's first scene runs.
  async load(url) {
    if (url) await this.driver.goto(url);
    else await this.driver.reload();
    await this.until('the game to run', () => typeof Module !== 'undefined' && Module.calledRun === true &&
      typeof Module.talvexState === 'function' && JSON.parse(Module.talvexState()).time > 0, 90000);
  }

  // Polls `fn` in the page until it returns something true; that value.
  async until(what, fn, timeoutMs = 20000, arg) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.driver.evaluate(fn, arg).catch(() => false);
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }

  async state() {
    return JSON.parse(await this.driver.evaluate(() => Module.talvexState()));
  }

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

  // Until the game's own clock has run `seconds` past now.
  async gameTimePasses(seconds, timeoutMs = 20000) {
    const t0 = (await this.state()).time;
    return this.waitFor(`${seconds} s of game time`, (s) => s.time >= t0 + seconds, timeoutMs);
  }

  async storage() {
    return this.driver.evaluate(() => JSON.parse(JSON.stringify(Module.talvexStorage)));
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

  // A design point (origin bottom-left) -> CSS pixels of the viewport, through the canvas's letter-box.
  async toCss(x, y) {
    const r = await this.driver.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    const scale = Math.min(r.width / DESIGN.width, r.height / DESIGN.height);
    const ox = r.left + (r.width - DESIGN.width * scale) / 2;
    const oy = r.top + (r.height - DESIGN.height * scale) / 2;
    return { x: ox + x * scale, y: oy + (DESIGN.height - y) * scale };
  }

  async tap(x, y) {
    await this.driver.tap(await this.toCss(x, y));
  }

  async drag(a, b, steps = 8) {
    await this.driver.drag(await this.toCss(a.x, a.y), await this.toCss(b.x, b.y), steps);
  }

  // The middle of a page element, in CSS pixels.
  async elementCentre(selector) {
    return this.driver.evaluate((sel) => {
      const b = document.querySelector(sel).getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
    }, selector);
  }

  // A still frame of the viewport: its PNG, and the colour at a design point.
  async shot() {
    await this.driver.evaluate(() => Module.pauseMainLoop());
    const bytes = await this.driver.screenshot();
    const width = await this.driver.evaluate(() => window.innerWidth);
    await this.driver.evaluate(() => Module.resumeMainLoop());
    const png = decodePng(bytes);
    const perCss = png.width / width;
    return {
      bytes,
      png,
      atDesign: async (x, y) => {
        const c = await this.toCss(x, y);
        return png.at(Math.min(png.width - 1, c.x * perCss), Math.min(png.height - 1, c.y * perCss));
      },
    };
  }
}

module.exports = { EngineGame };
