// One browser window on the served site, the same few calls whatever engine draws it: Chromium and
// Firefox through puppeteer-core (Chromium over its DevTools protocol, Firefox over WebDriver BiDi),
// WebKitGTK's MiniBrowser through WebKitWebDriver, a plain W3C WebDriver spoken here over HTTP.
// Every engine runs with a window on the X display the caller set up (Firefox has no WebGL headless),
// and sends whatever is not the loopback site to `proxy`, a port on this machine that answers nothing.
//
// `touch` tells whether the driver plays by touch; `installable`, where there, what keeps the
// browser from offering to install the site.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A phone-sized window, at one device pixel per CSS pixel: the machine draws WebGL in software.
const WINDOW = { width: 414, height: 736 };
const CHROMIUM_QUIET = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--no-default-browser-check'];
// Firefox's own traffic off; what is left goes to the proxy on loopback.
const FIREFOX_QUIET = {
  'app.update.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.enabled': false,
};
// No WebDriver command takes this long, not even a page load; one that does has hung.
const COMMAND_MS = 120000;
// The first port quietPort() picks from, and the state /proc/net/tcp gives a listening socket.
const QUIET_PORTS = 20000;
const LISTEN = '0A';
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const LOOPBACK = ['127.0.0.1', 'localhost'];

const isRoot = () => typeof process.getuid === 'function' && process.getuid() === 0;

// A function and its one argument as a script that calls it.
const call = (fn, arg) => `(${fn.toString()})(${arg === undefined ? '' : JSON.stringify(arg)})`;

// Chromium and Firefox: one puppeteer page, hidden behind a second tab of its own browser.
class PuppeteerDriver {
  constructor(engine, browser, page) {
    this.engine = engine;
    this.browser = browser;
    this.page = page;
    this.touch = true;
    // Its script calls reach the page as a user's activation, which lets sound start untouched.
    this.scriptsActivate = true;
    this.cover = null;
    // Chromium tells over its DevTools protocol what keeps it from offering to install the site.
    if (engine === 'chromium') this.installable = () => this.installabilityErrors();
  }

  async installabilityErrors() {
    const cdp = await this.page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    await cdp.detach();
    return installabilityErrors;
  }

  static async launch(engine, proxy) {
    const puppeteer = require('puppeteer-core');
    const options = engine === 'firefox' ? firefoxOptions(proxy) : chromiumOptions(proxy);
    const browser = await puppeteer.launch({ headless: false, defaultViewport: null, ...options });
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.setViewport({ ...WINDOW, deviceScaleFactor: 1, hasTouch: true, isMobile: engine === 'chromium' });
    return new PuppeteerDriver(engine, browser, page);
  }

  version() { return this.browser.version(); }
  async goto(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }
  async evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  async screenshot() { return Buffer.from(await this.page.screenshot({ type: 'png' })); }
  async pages() { return (await this.browser.pages()).length; }

  async tap(p) {
    await this.page.touchscreen.touchStart(p.x, p.y);
    await sleep(60);
    await this.page.touchscreen.touchEnd();
  }

  async drag(p, q, steps) {
    await this.page.touchscreen.touchStart(p.x, p.y);
    for (let i = 1; i <= steps; i++) {
      await sleep(30);
      await this.page.touchscreen.touchMove(p.x + ((q.x - p.x) * i) / steps, p.y + ((q.y - p.y) * i) / steps);
    }
    await sleep(30);
    await this.page.touchscreen.touchEnd();
  }

  // Another tab in front of the game's, as a player switching tabs does.
  async hide() {
    this.cover = await this.browser.newPage();
    await this.cover.bringToFront();
  }

  async show() {
    await this.cover.close();
    this.cover = null;
    await this.page.bringToFront();
  }

  // The addresses of the tabs other than the game's.
  async otherUrls() {
    return (await this.browser.pages()).filter((p) => p !== this.page).map((p) => p.url());
  }

  // Closes every tab but the game's, which comes to the front.
  async closeOthers() {
    for (const p of await this.browser.pages()) if (p !== this.page) await p.close();
    await this.page.bringToFront();
  }

  close() { return this.browser.close(); }
}

function chromiumOptions(proxy) {
  // No GPU here: WebGL in software, which a window of Chromium otherwise refuses.
  const args = [...CHROMIUM_QUIET, '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${WINDOW.width},${WINDOW.height + 120}`,
    `--proxy-server=http://127.0.0.1:${proxy}`];
  if (isRoot()) args.push('--no-sandbox');
  // puppeteer turns the pop-up blocker off; the game must open its addresses with it on.
  return { browser: 'chrome', executablePath: process.env.TALVEX_CHROMIUM || '/usr/bin/chromium', args,
    ignoreDefaultArgs: ['--disable-popup-blocking'] };
}

function firefoxOptions(proxy) {
  const prefs = {
    ...FIREFOX_QUIET,
    'dom.disable_open_during_load': true,
    'dom.w3c_touch_events.enabled': 1,
    'network.proxy.type': 1,
    'network.proxy.http': '127.0.0.1',
    'network.proxy.http_port': proxy,
    'network.proxy.ssl': '127.0.0.1',
    'network.proxy.ssl_port': proxy,
  };
  return { browser: 'firefox', protocol: 'webDriverBiDi', executablePath: process.env.TALVEX_FIREFOX || '/usr/bin/firefox-esr',
    args: [`--width=${WINDOW.width}`, `--height=${WINDOW.height + 120}`], extraPrefsFirefox: prefs };
}

// WebKitGTK: the MiniBrowser in automation mode, over WebKitWebDriver's W3C WebDriver. Its pointer
// actions of type touch arrive as the mouse, so the game is played with the mouse there.
class WebKitDriver {
  constructor(processes, base) {
    this.engine = 'webkit';
    this.processes = processes;
    this.base = base;
    this.touch = false;
    this.scriptsActivate = false;
  }

  // The MiniBrowser is started here, its automation server on a port of ours, and WebKitWebDriver
  // pointed at it: so a browser that ends is seen to end, and fails the command waiting on it, where
  // the driver left to itself waits for its answer for ever. The ports are below the range the system
  // hands out to outgoing connections, so none of them takes one before its server listens.
  static async launch(proxy) {
    const processes = [];
    const started = (child) => {
      processes.push(child);
      return child;
    };
    // A home of its own: the MiniBrowser keeps its data and caches under the XDG folders, which two
    // of them must not share.
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'talvex-webkit-'));
    const env = { ...process.env, HOME: home, XDG_CACHE_HOME: `${home}/cache`, XDG_CONFIG_HOME: `${home}/config`,
      XDG_DATA_HOME: `${home}/data` };
    const self = new WebKitDriver(processes, null);
    self.home = home;
    try {
      const inspector = await quietPort();
      const browser = started(spawn(process.env.TALVEX_MINIBROWSER || MINIBROWSER, ['--automation', ...webkitProxy(proxy)],
        { stdio: ['ignore', 'ignore', 'inherit'], env: { ...env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}` }, detached: true }));
      // A browser that ends fails the command waiting on it, instead of leaving it unanswered.
      self.ended = new Promise((resolve) => browser.once('exit', (code, signal) => resolve(`the MiniBrowser ended (${signal || `exit ${code}`})`)));
      await listening(inspector, 'the MiniBrowser');
      const port = await quietPort();
      started(spawn(process.env.TALVEX_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1',
        `--target=127.0.0.1:${inspector}`], { stdio: ['ignore', 'ignore', 'inherit'], env, detached: true }));
      await listening(port, 'WebKitWebDriver');
      self.base = `http://127.0.0.1:${port}`;
      await self.open();
    } catch (e) {
      self.stop();
      throw e;
    }
    return self;
  }

  // No proxy capability: WebKitGTK 2.50 turns a capability's noProxy list into an array it never ends
  // with a null, of strings it has already freed, and so ends the browser on a segmentation fault
  // whenever the heap past that array is not zero. The browser's own options set the proxy instead.
  async open() {
    const session = await this.send('POST', '/session', { capabilities: {} });
    this.session = `/session/${session.sessionId}`;
    this.browserVersion = `WebKitGTK ${session.capabilities.browserVersion}`;
    await this.restore();
  }

  async send(method, path, body) {
    const answer = fetch(`${this.base}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(COMMAND_MS),
    }).catch((e) => {
      throw new Error(`WebDriver ${method} ${path}: no answer (${e.message})`);
    });
    const ended = this.ended.then((why) => {
      throw new Error(`WebDriver ${method} ${path}: ${why}`);
    });
    ended.catch(() => {});
    const r = await Promise.race([answer, ended]);
    const { value } = await r.json();
    if (value && value.error) throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  cmd(method, path, body) { return this.send(method, `${this.session}${path}`, body); }

  version() { return this.browserVersion; }
  async goto(url) { await this.cmd('POST', '/url', { url }); }
  async reload() { await this.cmd('POST', '/refresh', {}); }

  // As puppeteer's: the function runs in the page, its promise awaited, its value back as JSON.
  async evaluate(fn, arg) {
    const script = `const done = arguments[0];
      Promise.resolve().then(() => ${call(fn, arg)}).then((v) => done({ v: v === undefined ? null : v }), (e) => done({ e: String(e && e.stack || e) }));`;
    const r = await this.cmd('POST', '/execute/async', { script, args: [] });
    if (r.e) throw new Error(`in the page: ${r.e}`);
    return r.v;
  }

  async screenshot() { return Buffer.from(await this.cmd('GET', '/screenshot'), 'base64'); }
  async pages() { return (await this.cmd('GET', '/window/handles')).length; }

  async pointer(steps) {
    await this.cmd('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }],
    });
  }

  async tap(p) {
    const at = (q) => ({ type: 'pointerMove', x: Math.round(q.x), y: Math.round(q.y), origin: 'viewport', duration: 0 });
    await this.pointer([at(p), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 60 }, { type: 'pointerUp', button: 0 }]);
  }

  async drag(p, q, steps) {
    const at = (x, y) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 30 });
    const moves = [];
    for (let i = 1; i <= steps; i++) moves.push(at(p.x + ((q.x - p.x) * i) / steps, p.y + ((q.y - p.y) * i) / steps));
    await this.pointer([at(p.x, p.y), { type: 'pointerDown', button: 0 }, ...moves, { type: 'pointerUp', button: 0 }]);
  }

  async otherUrls() {
    const mine = await this.cmd('GET', '/window');
    const urls = [];
    for (const h of await this.cmd('GET', '/window/handles')) {
      if (h === mine) continue;
      await this.cmd('POST', '/window', { handle: h });
      urls.push(await this.cmd('GET', '/url'));
    }
    await this.cmd('POST', '/window', { handle: mine });
    return urls;
  }

  // The driver and the browser, each with the process group it started.
  stop() {
    for (const child of [...this.processes].reverse()) {
      if (child.exitCode === null && child.signalCode === null) process.kill(-child.pid, 'SIGTERM');
    }
    fs.rmSync(this.home, { recursive: true, force: true });
  }

  async closeOthers() {
    const mine = await this.cmd('GET', '/window');
    for (const h of await this.cmd('GET', '/window/handles')) {
      if (h === mine) continue;
      await this.cmd('POST', '/window', { handle: h });
      await this.cmd('DELETE', '/window');
    }
    await this.cmd('POST', '/window', { handle: mine });
  }

  // The window minimised by the window manager, as a player putting the browser away does.
  async hide() { await this.cmd('POST', '/window/minimize', {}); }
  async show() { await this.restore(); }
  async restore() { await this.cmd('POST', '/window/rect', { width: WINDOW.width, height: WINDOW.height }); }

  async close() {
    try {
      // The browser may end before it answers: the session is over either way.
      await this.cmd('DELETE', '').catch(() => {});
    } finally {
      this.stop();
    }
  }
}

// The MiniBrowser's options sending all but loopback to `proxy`.
function webkitProxy(proxy) {
  return [`--proxy=http://127.0.0.1:${proxy}`, ...LOOPBACK.map((host) => `--ignore-host=${host}`)];
}

// A free port below the range of ports the system gives outgoing connections (ip_local_port_range),
// so none of them can take it before its server listens.
async function quietPort() {
  const [low] = fs.readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/).map(Number);
  for (;;) {
    const port = QUIET_PORTS + Math.floor(Math.random() * (low - QUIET_PORTS));
    const free = await new Promise((resolve) => {
      const s = net.createServer();
      s.once('error', () => resolve(false));
      s.listen(port, '127.0.0.1', () => s.close(() => resolve(true)));
    });
    if (free) return port;
  }
}

// Until a server listens on 127.0.0.1:`port`, read from the kernel's table of sockets rather than
// knocked on.
async function listening(port, what) {
  const want = `0100007F:${port.toString(16).toUpperCase().padStart(4, '0')}`;
  for (let i = 0; i < 600; i++) {
    const rows = fs.readFileSync('/proc/net/tcp', 'utf8').split('\n').map((l) => l.trim().split(/\s+/));
    if (rows.some((r) => r[1] === want && r[3] === LISTEN)) return;
    await sleep(100);
  }
  throw new Error(`${what} never listened on port ${port}`);
}

// A driver of `engine` ('chromium', 'firefox' or 'webkit') sending what leaves loopback to `proxy`.
async function launchEngine(engine, proxy) {
  if (engine === 'webkit') return WebKitDriver.launch(proxy);
  if (engine === 'chromium' || engine === 'firefox') return PuppeteerDriver.launch(engine, proxy);
  throw new Error(`no driver for the engine ${engine}`);
}

module.exports = { launchEngine, sleep, WINDOW };
