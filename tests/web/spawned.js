// A Chromium started by the test itself on a profile folder, so that the test holds the pid of the
// browser's main process and can kill it as a crash or the system would, then start it again on the
// same folder. Playwright drives it over the DevTools protocol, in the profile's own (persistent)
// context, from which nothing but the served site is reached.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const { chromium } = require('playwright-core');

const { CHROMIUM, QUIET } = require('./browser.js');

const DEVTOOLS = /DevTools listening on (ws:\/\/\S+)/;

function chromiumArgs(profile) {
  // Only root needs it, since the kernel refuses root a sandbox of its own.
  const sandbox = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return ['--headless', '--remote-debugging-port=0', `--user-data-dir=${profile}`, ...QUIET, ...sandbox, 'about:blank'];
}

// Resolves with the DevTools address the browser prints once it listens, or rejects if it exits first.
function devtoolsAddress(child) {
  return new Promise((resolve, reject) => {
    let said = '';
    const onData = (chunk) => {
      said += chunk;
      const m = DEVTOOLS.exec(said);
      if (!m) return;
      child.stderr.off('data', onData);
      child.stderr.resume();
      resolve(m[1]);
    };
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', onData);
    child.once('exit', (code, signal) => reject(new Error(`chromium exited (${code ?? signal}) before listening: ${said}`)));
  });
}

// The launcher may be a script: the pid must be the browser's main process itself (its children
// are started with --type=...).
function assertMainProcess(pid) {
  const args = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
  if (args.some((a) => a.startsWith('--type=')) || !args.some((a) => a.startsWith('--user-data-dir='))) {
    throw new Error(`process ${pid} is not the browser's main process: ${args.join(' ')}`);
  }
}

// { pid, context, kill() } for a browser on `profile` that may reach `siteUrl` only. kill() sends
// SIGKILL to the main process alone and resolves once it has exited; close() quits it as a user does.
async function spawnBrowser(profile, siteUrl) {
  // A group of its own, so that whatever the killed browser leaves running can be ended with it.
  const child = spawn(CHROMIUM, chromiumArgs(profile), { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const browser = await chromium.connectOverCDP(await devtoolsAddress(child));
  assertMainProcess(child.pid);
  const context = browser.contexts()[0];
  const site = new URL(siteUrl).origin;
  await context.route((u) => u.origin !== site, (route) => route.abort('blockedbyclient'));
  const endGroup = () => {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Nothing of the group is left.
    }
  };
  return {
    pid: child.pid,
    context,
    async kill() {
      process.kill(child.pid, 'SIGKILL');
      await exited;
      endGroup();
      await browser.close().catch(() => {});
    },
    async close() {
      if (child.exitCode === null && child.signalCode === null) {
        const cdp = await browser.newBrowserCDPSession();
        await cdp.send('Browser.close').catch(() => {});
        await exited;
      }
      endGroup();
    },
  };
}

module.exports = { spawnBrowser };
