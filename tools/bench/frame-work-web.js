// What a still or a moving screen costs in Chromium, for two builds of the site side by side: the
// browser half of tools/bench/frame-work.py.
//
//   NODE_PATH=BUILD/web-tests/node_modules node tools/bench/frame-work-web.js SITE_BEFORE SITE_AFTER [SECONDS]
//
// Each site is served on the loopback address and played in headless Chromium as a phone (414 by 736
// CSS pixels at three device pixels) on three screens: the menu at rest, a wave in play and the same
// wave paused with its own button, both on a planted run (wave 30, six dice). Over SECONDS once the
// screen settled it reports, per second, the WebGL draw calls, all WebGL calls and the animation frames
// that issued any, counted by wrapping the context's methods before the page runs, and the CPU time of
// the whole browser (every process of it, the GPU's software rasteriser included). A benchmark: it
// asserts nothing.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const web = path.join(__dirname, '..', '..', 'tests', 'web');
const { launch, GamePage, button, sleep, PHONE } = require(path.join(web, 'browser.js'));
const { resumeRun } = require(path.join(web, 'fixture.js'));
const { serveSite } = require(path.join(web, 'server.js'));

const RUN = {
  stage: 30,
  coin: 500,
  dice: [
    { cell: 6, color: 0, pips: 3 }, { cell: 7, color: 1, pips: 2 }, { cell: 8, color: 2, pips: 4 },
    { cell: 11, color: 3, pips: 5 }, { cell: 12, color: 4, pips: 6 }, { cell: 13, color: 5, pips: 2 },
  ],
};
const TICKS = 100; // USER_HZ

// Wraps every WebGL method: calls, draws, and the frames in which the page called any.
function countWebGl() {
  const counts = { calls: 0, draws: 0, frames: 0 };
  let touched = false;
  for (const proto of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
    if (!proto) continue;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (!d || typeof d.value !== 'function' || name === 'constructor') continue;
      const real = d.value;
      const draw = name.startsWith('draw');
      proto[name] = function (...args) {
        counts.calls++;
        if (draw) counts.draws++;
        touched = true;
        return real.apply(this, args);
      };
    }
  }
  const tick = () => {
    if (touched) counts.frames++;
    touched = false;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  window.talvexGlCounts = counts;
}

// User and system CPU seconds of `pid` and every process below it.
function treeCpu(pid) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(f[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({ pid: Number(name), cpu: (Number(f[11]) + Number(f[12])) / TICKS });
    } catch {
      // gone meanwhile
    }
  }
  let own = 0;
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    own = (Number(f[11]) + Number(f[12])) / TICKS;
  } catch {
    return 0;
  }
  return own + (children.get(pid) || []).reduce((sum, c) => sum + treeCpu(c.pid), 0);
}

function ownCpu() {
  const stat = fs.readFileSync('/proc/self/stat', 'utf8');
  const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(f[11]) + Number(f[12])) / TICKS;
}

async function screen(browser, url, name) {
  const game = await GamePage.open(browser, url, PHONE, { script: countWebGl });
  try {
    if (name === 'idle menu') {
      await game.waitFor('the menu', (s) => s.scene === 'MenuScene' && s.time > 4, 30000);
    } else {
      await resumeRun(game, RUN);
      const s = await game.state();
      const start = button(s, 'texture/ui/playbtn');
      await game.tap(start.x, start.y);
      await game.waitFor('the wave', (st) => st.game.isWave, 10000);
      await sleep(2000);
      if (name === 'paused wave') {
        const pause = button(await game.state(), 'texture/ui/pausebtn');
        await game.tap(pause.x, pause.y);
        await sleep(1500);
      }
    }
    await sleep(1000);
    return game;
  } catch (e) {
    await game.close();
    throw e;
  }
}

async function measure(site, name, seconds) {
  const served = await serveSite(site);
  const browser = await launch();
  try {
    const game = await screen(browser, served.url, name);
    // The browser's processes are this one's only children: theirs is the CPU time, not the driver's.
    const browserCpu = () => treeCpu(process.pid) - ownCpu();
    const read = () => game.page.evaluate(() => ({ ...window.talvexGlCounts }));
    const g0 = await read(), c0 = browserCpu(), t0 = Date.now();
    await sleep(seconds * 1000);
    const g1 = await read(), c1 = browserCpu(), t1 = Date.now();
    const span = (t1 - t0) / 1000;
    return {
      draws: (g1.draws - g0.draws) / span,
      calls: (g1.calls - g0.calls) / span,
      frames: (g1.frames - g0.frames) / span,
      cpu: (c1 - c0) / span,
    };
  } finally {
    await browser.close();
    await served.close();
  }
}

async function main() {
  const [before, after] = process.argv.slice(2, 4).map((p) => p && path.resolve(p));
  const secondsArg = process.argv[4];
  if (!before || !after) throw new Error('usage: frame-work-web.js SITE_BEFORE SITE_AFTER [SECONDS]');
  const seconds = Number(secondsArg || 8);
  console.log(`Chromium, a phone page of 414x736 CSS pixels at 3 device pixels, ${seconds} s per screen`);
  console.log(`${'screen'.padEnd(12)} ${'build'.padEnd(7)} ${'draws/s'.padStart(8)} ${'GL calls/s'.padStart(11)} ` +
    `${'GL frames/s'.padStart(12)} ${'CPU s/s'.padStart(8)}`);
  for (const name of ['idle menu', 'wave', 'paused wave']) {
    for (const [label, site] of [['before', before], ['after', after]]) {
      const r = await measure(site, name, seconds);
      console.log(`${name.padEnd(12)} ${label.padEnd(7)} ${r.draws.toFixed(1).padStart(8)} ${r.calls.toFixed(1).padStart(11)} ` +
        `${r.frames.toFixed(1).padStart(12)} ${r.cpu.toFixed(3).padStart(8)}`);
    }
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
