// A phone in a fresh browser profile resuming a planted saved run: the game launches once to make
// its store, the test's run is written into it, and a reload brings the battle back on that board.
'use strict';

const { GamePage, button, PHONE } = require('./browser.js');
const { cellCentre, plantRun } = require('./store.js');

// The resumed battle with the splash over, ready for touches.
function battleReady(state) {
  return state.scene === 'GameScene' && state.game.playState === 1 && state.time > 2.5 && button(state, 'texture/ui/spawnbtn');
}

async function waitForBattle(game, what) {
  return game.waitFor(what, battleReady, 30000);
}

// Plants `run` (see store.js) into the page's store and reloads the page onto it.
async function resumeRun(game, run) {
  await game.storageSettled(-1);
  const { saves } = await game.storage();
  await plantRun(game.page, run);
  await game.storageSettled(saves);
  await game.load();
  return waitForBattle(game, 'the planted battle');
}

// A new phone profile (with `init` as in GamePage.open) resuming `run`.
async function openRun(browser, url, run, init) {
  const game = await GamePage.open(browser, url, PHONE, init);
  await resumeRun(game, run);
  return game;
}

// Two equal dice and coins for a purchase: a run on which a merge and a purchase each change the save.
const MERGE_AND_BUY = { coin: 100, dice: [{ cell: 6, color: 2, pips: 3 }, { cell: 7, color: 2, pips: 3 }] };

// What the player does on that run; each resolves with the state once the game shows the change.
const MOVES = {
  async merge(game) {
    await game.drag(cellCentre(6), cellCentre(7));
    return game.waitFor('the merge', (s) => s.board.length === 1 && s.board[0].pips === 4, 5000);
  },
  async buy(game) {
    const spawn = button(await game.state(), 'texture/ui/spawnbtn');
    await game.tap(spawn.x, spawn.y);
    return game.waitFor('the bought die', (s) => s.board.length === 3 && s.game.coin < MERGE_AND_BUY.coin, 5000);
  },
};

module.exports = { battleReady, waitForBattle, resumeRun, openRun, MERGE_AND_BUY, MOVES };
