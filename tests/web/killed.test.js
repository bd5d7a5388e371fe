// A browser killed (SIGKILL of its main process, as a crash or the system's out-of-memory killer
// does) right after the page reported a save as kept still has that save when it starts again on the
// same profile. The page reports it (Module.talvexStorage.kept) once IndexedDB's transaction of strict
// durability has completed; the test waits for exactly that moment and kills at once.
//
// Environment as storage.test.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');

const { GamePage, runOf, PHONE } = require('./browser.js');
const { resumeRun, waitForBattle, MERGE_AND_BUY: RUN, MOVES } = require('./fixture.js');
const { serveSite } = require('./server.js');
const { spawnBrowser } = require('./spawned.js');
const { sqliteMissing } = require('./store.js');

const SITE = process.env.TALVEX_SITE_DIR;
const skip = sqliteMissing();

async function openGame(browser, url, init) {
  const game = await GamePage.openIn(browser.context, url, PHONE, init);
  // A browser started outside Playwright takes touches only once told it has a touch screen.
  await game.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  return game;
}

function dropCopy(key) {
  localStorage.removeItem(key);
}

let site;
const profiles = [];

before(async () => {
  if (skip) return;
  assert.ok(SITE && fs.existsSync(path.join(SITE, 'index.html')), `no built site at ${SITE}`);
  site = await serveSite(SITE);
});
after(async () => {
  if (site) await site.close();
  for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true });
});

describe('a browser killed right after a kept save has the save when it starts again', { skip }, () => {
  for (const move of Object.keys(MOVES)) {
    it(`after a ${move}`, async () => {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talvex-killed-'));
      profiles.push(profile);
      let browser = await spawnBrowser(profile, site.url);
      try {
        const game = await openGame(browser, site.url);
        await resumeRun(game, RUN);
        const moved = runOf(await MOVES[move](game));
        // The move's commit asked for its save within the frame that showed it, and every save of a
        // frame is numbered as soon as the frame returns: this generation covers the move.
        const { generation, mirrorKey } = await game.storage();
        await game.page.waitForFunction((g) => Module.talvexStorage.kept >= g, generation, { timeout: 10000 });
        await browser.kill();
        assert.deepEqual(game.problems, [], 'console errors or failed operations before the kill');

        // Whatever of the localStorage copy reached the disk is dropped: IndexedDB alone must have it.
        browser = await spawnBrowser(profile, site.url);
        const again = await openGame(browser, site.url, { script: dropCopy, arg: mirrorKey });
        const back = await waitForBattle(again, 'the battle after the browser started again');
        assert.deepEqual(runOf(back), moved);
        assert.equal((await again.storage()).restored, false);
        assert.deepEqual(again.problems, [], 'console errors or failed operations after the restart');
      } finally {
        await browser.close();
      }
    });
  }
});
