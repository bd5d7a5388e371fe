// Dragging dice by touch on a phone: a die dropped on an equal one (same colour, same pips) merges
// with it into one die with one more pip, on the target's cell, and the store holds the new board;
// any other drop leaves the board as it was. Each case plants its board with sqlite3 (store.js).
//
// Environment as site.test.js, and TALVEX_SQLITE3 (default sqlite3 on the PATH).
'use strict';

const assert = require('node:assert/strict');
const { afterEach, describe, it } = require('node:test');

const { runOf } = require('./browser.js');
const { openRun, resumeRun } = require('./fixture.js');
const { servedSession } = require('./session.js');
const { cellCentre, readRun, sqliteMissing } = require('./store.js');

const SITE = process.env.TALVEX_SITE_DIR;
const skip = sqliteMissing();

const die = (cell, color, pips) => ({ cell, color, pips });

// Each drag goes from cell `from` to cell `to`; `merged` is the merged die's cell and pips, if any.
const DRAGS = [
  { what: 'onto an equal die merges them', dice: [die(6, 2, 3), die(7, 2, 3)], from: 6, to: 7, merged: { cell: 7, pips: 4 } },
  { what: 'up a column onto an equal die merges them', dice: [die(12, 5, 1), die(17, 5, 1), die(0, 5, 1)], from: 12, to: 17, merged: { cell: 17, pips: 2 } },
  { what: 'onto a die with other pips leaves both', dice: [die(6, 2, 3), die(7, 2, 2)], from: 6, to: 7 },
  { what: 'onto a die of another colour leaves both', dice: [die(6, 2, 3), die(7, 4, 3)], from: 6, to: 7 },
  { what: 'onto an empty cell takes the die home', dice: [die(6, 2, 3), die(8, 2, 3)], from: 6, to: 7 },
];

const text = (d) => `${d.cell}:${d.color}:${d.pips}`;

let site, browser, game;

servedSession(SITE, (s, b) => ([site, browser] = [s, b]), {
  skip,
  closing: async () => {
    if (game) await game.close();
  },
});

describe('a die dragged by touch', { skip }, () => {
  afterEach(() => {
    assert.deepEqual(game.problems, [], 'console errors or failed operations');
  });

  for (const { what, dice, from, to, merged } of DRAGS) {
    it(what, async () => {
      const run = { coin: 0, dice };
      if (game) await resumeRun(game, run);
      else game = await openRun(browser, site.url, run);
      const planted = dice.map(text).sort();
      assert.deepEqual(runOf(await game.state()).dice, planted, 'the planted board');

      await game.drag(cellCentre(from), cellCentre(to));
      let expect = planted;
      if (merged) {
        const s = await game.waitFor('the merge', (s) => s.board.length === dice.length - 1, 5000);
        const made = s.board.find((d) => d.cell === merged.cell);
        assert.equal(made && made.pips, merged.pips, `the merged die on cell ${merged.cell}`);
        const kept = dice.filter((d) => d.cell !== from && d.cell !== to).map(text);
        expect = [...kept, text(made)].sort();
      } else {
        // The drop is handled and the die is home well within a second of the game's time.
        await game.gameTimePasses(1);
      }
      assert.deepEqual(runOf(await game.state()).dice, expect, 'the board');
      assert.deepEqual((await readRun(game.page)).dice, expect, 'the stored board');
    });
  }
});
