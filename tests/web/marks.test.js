// The options' element-mark switch is kept in the browser's storage like every other setting: switched
// on in the options view, it still reads On after a reload and the die on the board shows its mark.
//
// Environment as site.test.js, and TALVEX_SQLITE3 (default sqlite3 on the PATH).
'use strict';

const assert = require('node:assert/strict');
const { describe, it } = require('node:test');

const { near } = require('./browser.js');
const { openRun, waitForBattle } = require('./fixture.js');
const { servedSession } = require('./session.js');
const { cellCentre, sqliteMissing } = require('./store.js');

const SITE = process.env.TALVEX_SITE_DIR;
const skip = sqliteMissing();

// One green die of one pip: its mark, a drop, stands at the face's centre, its round body solid ink
// just below the pip the face shows there with the marks off.
const CELL = 12;
const RUN = { coin: 100, dice: [{ cell: CELL, color: 3, pips: 1 }] };
const OPTIONS_BUTTON = { x: 90, y: 1903 };
// The switch's bar, under Give Up; the options panel lies one screen below the battle until shown.
const MARK_BAR_Y = 654;
const SCREEN = 2208;
const MARK_SWITCH = { x: 936, y: MARK_BAR_Y };
const MARK_BELOW_CENTRE = 22;

// "On" or "Off" on the switch's bar, standing at height y.
function switchText(state, y) {
  const label = state.labels.find((l) => Math.abs(l.y - y) < 1 && (l.text === 'On' || l.text === 'Off'));
  return label && label.text;
}

// The darkest colour on the drop's body, below the centre of the die's face.
async function darkestAtMark(game) {
  const shot = await game.shot();
  const c = cellCentre(CELL);
  let darkest = [255, 255, 255];
  for (const dx of [-3, 0, 3]) {
    for (const dy of [-3, 0, 3]) {
      const p = await shot.atDesign(c.x + dx, c.y - MARK_BELOW_CENTRE + dy);
      if (Math.max(p[0], p[1], p[2]) < Math.max(...darkest)) darkest = [p[0], p[1], p[2]];
    }
  }
  return darkest;
}

let site, browser;

servedSession(SITE, (s, b) => ([site, browser] = [s, b]), { skip });

describe('the element-mark switch', { skip }, () => {
  it('stays on after a reload, and the die shows its mark', async () => {
    const game = await openRun(browser, site.url, RUN);
    try {
      const start = await game.state();
      assert.equal(switchText(start, MARK_BAR_Y - SCREEN), 'Off', 'a new store starts with the marks off');
      assert.ok(near(await darkestAtMark(game), [255, 255, 255], 40), 'a mark shows while the switch is off');

      await game.tap(OPTIONS_BUTTON.x, OPTIONS_BUTTON.y);
      await game.waitFor('the options view', (s) => s.game.playState === 3, 5000);
      await game.gameTimePasses(0.7);
      const { saves } = await game.storage();
      await game.tap(MARK_SWITCH.x, MARK_SWITCH.y);
      await game.waitFor('the switch on', (s) => switchText(s, MARK_BAR_Y) === 'On', 5000);
      await game.storageSettled(saves);

      await game.load();
      const back = await waitForBattle(game, 'the battle after a reload');
      assert.equal(switchText(back, MARK_BAR_Y - SCREEN), 'On', 'the switch was not kept');
      const ink = await darkestAtMark(game);
      assert.ok(Math.max(...ink) < 140, `no mark on the die after the reload (darkest ${ink})`);
      assert.deepEqual(game.problems, [], 'console errors or failed operations');
    } finally {
      await game.close();
    }
  });
});
