// A run played in Chromium as on a phone (touch, the browser's own animation frames) and checked as
// the scores service would check it: the player resumes a planted weak run, buys dice, loses the wave
// and takes the one more chance, reloads, fills the board and merges, buys upgrades, wins the wave,
// closes the page between waves and opens it again on the run. The log the page kept of it, exported
// from the page's store, is replayed by the browser build's verifier to that store's digest; the
// desktop verifier refuses it as another build's.
//
// Environment as the journeys' (engines/journey.js) for the site and the verifiers; TALVEX_SHOT_DIR,
// when set, keeps the screenshots.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');

const { launchProfile, GamePage, PHONE, button, runOf } = require('./browser.js');
const { serveSite } = require('./server.js');
const { cellCentre, plantRun, readRun, sqliteMissing, withStoreCopy } = require('./store.js');
const { verifierMissing, checkPageRun } = require('./verified.js');

const SITE = process.env.TALVEX_SITE_DIR;
const SHOTS = process.env.TALVEX_SHOT_DIR;
const CELLS = 25;
const WAVE = 30;
// Rich enough to fill the board and buy an upgrade of every colour; one die loses wave 30.
const RUN = { stage: WAVE, coin: 12000, dice: [{ cell: 0, color: 0, pips: 1 }], newChance: true };
// The upgrade buttons along the bottom, one a colour (design units, origin bottom-left).
const UPGRADE_Y = 130;
const UPGRADE_X = [188.857, 361.714, 534.571, 707.429, 880.286, 1053.143];

async function keepShot(game, name) {
  if (!SHOTS) return;
  fs.mkdirSync(SHOTS, { recursive: true });
  await game.page.locator('#canvas').screenshot({ path: path.join(SHOTS, `played-run-${name}.png`) });
}

const betweenWaves = (s) => s.scene === 'GameScene' && s.game.playState === 1 && !s.game.isWave &&
  !s.game.isWaveClear && s.time > 2.5 && Boolean(button(s, 'texture/ui/spawnbtn'));
// Both buttons of the offer answer from the frame their fade ends.
const offered = (s) => ['texture/ui/onemorebtn', 'texture/ui/endbtn'].every((image) => {
  const b = button(s, image);
  return b && b.opacity === 255;
});
const upgrades = (s) => s.game.upgradeLevel.reduce((a, b) => a + b, 0);

describe('a run played in the browser', { skip: sqliteMissing() }, () => {
  let site, context, game, dir;

  before(async () => {
    assert.ok(SITE && fs.existsSync(path.join(SITE, 'index.html')), `no built site at ${SITE}`);
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvex-played-'));
    site = await serveSite(SITE);
    context = await launchProfile(path.join(dir, 'profile'), PHONE);
    game = await GamePage.openIn(context, site.url, PHONE);
  });
  after(async () => {
    if (context) await context.close();
    if (site) await site.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  // One step after another on the one page: each needs the run the one before left.
  it("is verified from the page's store by the browser build's verifier", async () => {
    const missing = verifierMissing();
    assert.ok(!missing, missing);
    await game.waitFor('the menu', (s) => s.scene === 'MenuScene' && s.time > 3, 60000);
    await game.storageSettled(-1);
    const { saves: planted } = await game.storage();
    await plantRun(game.page, RUN);
    await game.storageSettled(planted);
    await game.load();
    let s = await game.waitFor('the planted battle', betweenWaves, 30000);
    assert.equal(s.game.stageNum, WAVE);

    // A purchase, then the wave lost with four one-pip dice and the one more chance taken.
    const spawn = button(s, 'texture/ui/spawnbtn');
    for (let n = 2; n <= 4; n++) {
      await game.tap(spawn.x, spawn.y);
      s = await game.waitFor(`die ${n}`, (x) => x.board.length === n, 5000);
    }
    assert.ok(s.game.coin < RUN.coin, 'the dice were paid for');
    const start = button(s, 'texture/ui/playbtn');
    let { saves } = await game.storage();
    await game.tap(start.x, start.y);
    s = await game.waitFor('the wave to be lost', offered, 180000);
    await keepShot(game, 'one-more');
    const more = button(s, 'texture/ui/onemorebtn');
    await game.tap(more.x, more.y);
    s = await game.waitFor('the wave again', betweenWaves, 30000);
    assert.equal(s.game.stageNum, WAVE, 'the lost wave is played again');

    // A reload in the middle of the run comes back on it.
    await game.storageSettled(saves);
    const kept = runOf(s);
    await game.load();
    s = await game.waitFor('the battle after a reload', betweenWaves, 30000);
    assert.deepEqual(runOf(s), kept);

    // The board filled; among any seven one-pip dice two share a colour, and one pair is merged.
    for (let tries = 0; s.board.length < CELLS && tries < 2 * CELLS; tries++) {
      const had = s.board.length;
      await game.tap(spawn.x, spawn.y);
      s = await game.waitFor('a die bought', (x) => x.board.length > had, 5000);
    }
    assert.equal(s.board.length, CELLS, 'the board filled');
    const pair = s.board.flatMap((a, i) => s.board.slice(i + 1).filter((b) => b.color === a.color && b.pips === a.pips)
      .map((b) => [a, b]))[0];
    assert.ok(pair, 'two dice to merge');
    await game.drag(cellCentre(pair[0].cell), cellCentre(pair[1].cell));
    s = await game.waitFor('the merge', (x) => x.board.length === CELLS - 1 &&
      x.board.some((d) => d.cell === pair[1].cell && d.pips === pair[1].pips + 1), 5000);

    // An upgrade of every colour.
    const levels = upgrades(s);
    for (const x of UPGRADE_X) {
      const coin = s.game.coin;
      await game.tap(x, UPGRADE_Y);
      s = await game.waitFor('an upgrade', (y) => y.game.coin < coin, 5000);
    }
    assert.equal(upgrades(s), levels + UPGRADE_X.length, 'one level more of each colour');

    // The wave won.
    ({ saves } = await game.storage());
    await game.tap(start.x, start.y);
    await game.waitFor('the wave', (x) => x.game.isWave, 10000);
    s = await game.waitFor('the wave won', (x) => betweenWaves(x) && x.game.stageNum === WAVE + 1, 240000);

    // The page closed between waves and opened again, on the run.
    await game.storageSettled(saves);
    const played = runOf(await game.state());
    await game.newTab(site.url);
    s = await game.waitFor('the run opened again', betweenWaves, 30000);
    assert.deepEqual(runOf(s), played);
    // A die bought in the launch that opened it, so that the launch is in the log.
    ({ saves } = await game.storage());
    await game.tap(spawn.x, spawn.y);
    s = await game.waitFor('a die bought after opening it again', (x) => x.board.length === played.dice.length + 1, 5000);
    await game.storageSettled(saves);
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
    // The offer was made in this run and taken: the run went on.
    const { out } = await withStoreCopy(game.page,
      "SELECT NAME, DATA FROM JINGUENMAN WHERE NAME IN ('ONEMORE', 'NEWGAMEMAN') ORDER BY NAME;");
    assert.deepEqual(JSON.parse(out), [{ NAME: 'NEWGAMEMAN', DATA: 0 }, { NAME: 'ONEMORE', DATA: 1 }]);

    const checked = await checkPageRun(game.page, dir);
    assert.equal(checked.browser.status, 0, checked.browser.err);
    assert.ok(checked.browser.out.includes(`${checked.storeLine}\n`),
      `the replay's ${checked.browser.out} is not the page's ${checked.storeLine}`);
    assert.match(checked.browser.out, new RegExp(`^wave ${(await readRun(game.page)).stage}$`, 'm'));
    // The planted run resumed, reloaded, and opened again.
    assert.match(checked.browser.out, /^sessions 3$/m);
    assert.equal(checked.desktop.status, 1);
    assert.match(checked.desktop.err, /a build this verifier cannot replay/);
  });
});
