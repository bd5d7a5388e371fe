// The site's service worker as a test waits on it: settled with or without a build waiting, asked to
// look for a new build, and a waiting build made to take over as the browser does once the app's
// last page has been closed for a while.
'use strict';

const { sleep } = require('./browser.js');

// The worker's registration once no install is under way: whether a new build waits.
async function workerSettled(game) {
  const end = Date.now() + 60000;
  for (;;) {
    const w = await game.page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const settled = Boolean(r && r.active && !r.installing && navigator.serviceWorker.controller);
      return { settled, waiting: Boolean(r && r.waiting) };
    });
    if (w.settled) return { waiting: w.waiting };
    if (Date.now() > end) throw new Error('the service worker never settled');
    await sleep(200);
  }
}

// Asks the browser to look for a new build now, as a launch or coming back to the app does.
async function lookForUpdate(game) {
  await game.page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    await r.update().catch(() => {});
  });
  return workerSettled(game);
}

// Has the build that waits take over, as the browser does once the app's last page has been closed
// for a while; resolves when it has. Driven from a blank page, which is no page of the site.
async function takeOver(context, scope) {
  const blank = await context.newPage();
  const cdp = await context.newCDPSession(blank);
  const status = new Map();
  let settle;
  const settled = new Promise((r) => { settle = r; });
  cdp.on('ServiceWorker.workerVersionUpdated', ({ versions }) => {
    for (const v of versions) status.set(v.versionId, v.status);
    const busy = [...status.values()].some((s) => s === 'installed' || s === 'activating');
    if (!busy && [...status.values()].includes('activated')) settle();
  });
  await cdp.send('ServiceWorker.enable');
  await cdp.send('ServiceWorker.skipWaiting', { scopeURL: scope });
  await settled;
  await cdp.detach();
  await blank.close();
}

module.exports = { lookForUpdate, takeOver, workerSettled };
