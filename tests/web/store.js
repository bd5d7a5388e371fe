// The game's store file inside the page (/data/UserData.sqlite), read and edited with the sqlite3
// shell: a test plants the saved run it needs (its dice and coins), and reads back what was written.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const SQLITE = process.env.TALVEX_SQLITE3 || 'sqlite3';
const STORE = '/data/UserData.sqlite';
const CELLS = 25;
// Above the beginner's best wave: a resumed run shows no how-to, tutorial finger or balloons.
const VETERAN_BEST = 30;

function sqliteMissing() {
  try {
    execFileSync(SQLITE, ['-version'], { stdio: 'ignore' });
    return false;
  } catch {
    return `the sqlite3 shell (${SQLITE}) is not installed (tools/setup.sh)`;
  }
}

// The centre of a board cell in design units (origin bottom-left): 5 by 5 cells of 150 with gaps of 5.
function cellCentre(cell) {
  return { x: 311 + 155 * (cell % 5), y: 794 + 155 * Math.floor(cell / 5) };
}

async function readStoreFile(page) {
  const b64 = await page.evaluate((file) => {
    const bytes = Module.FS.readFile(file);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, STORE);
  return Buffer.from(b64, 'base64');
}

async function writeStoreFile(page, bytes) {
  await page.evaluate(({ file, b64 }) => {
    const raw = atob(b64);
    const out = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
    Module.FS.writeFile(file, out);
  }, { file: STORE, b64: bytes.toString('base64') });
}

// Runs `sql` on a copy of the page's store file; the copy's bytes and the shell's output.
async function withStoreCopy(page, sql) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvex-store-'));
  try {
    const file = path.join(dir, 'UserData.sqlite');
    fs.writeFileSync(file, await readStoreFile(page));
    const out = execFileSync(SQLITE, ['-json', file], { input: sql, encoding: 'utf8' });
    return { bytes: fs.readFileSync(file), out };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The last finished run's log as the store keeps it (the RUNLOG table), `bytes` long: what makes the
// store's file grow as runs are played.
function finishedLogSql(bytes) {
  return `CREATE TABLE IF NOT EXISTS RUNLOG(id INTEGER PRIMARY KEY, slot INTEGER NOT NULL, bytes BLOB NOT NULL);
DELETE FROM RUNLOG WHERE slot = 2;
INSERT INTO RUNLOG(slot, bytes) VALUES(2, randomblob(${bytes}));`;
}

// A saved run in progress on wave `stage` with `coin` coins and exactly `dice` ({cell, color, pips})
// on the board, as the next launch resumes it; with `askRating`, the rating question not yet asked,
// with `newChance`, the run's extra chance not yet taken; with `logBytes`, a finished run's log that
// long beside it.
function runSql({ stage = 1, coin = 0, dice, askRating = false, newChance = false, logBytes = 0 }) {
  const cells = [];
  for (let c = 0; c < CELLS; c++) {
    const d = dice.find((x) => x.cell === c);
    cells.push(`DICE${c}EXIST = ${d ? 1 : 0}, DICE${c}COLORTYPE = ${d ? d.color : 1}, DICE${c}LEVEL = ${d ? d.pips : 1}`);
  }
  return `UPDATE JINGUENMAN SET DATA = 0 WHERE NAME = 'NEWGAMEMAN';
UPDATE JINGUENMAN SET DATA = ${VETERAN_BEST} WHERE NAME = 'QBESTSDDA';
${askRating ? "UPDATE JINGUENMAN SET DATA = 1 WHERE NAME = 'RATERATE';" : ''}
${newChance ? "UPDATE JINGUENMAN SET DATA = 0 WHERE NAME = 'ONEMORE';" : ''}
UPDATE GRDTBLE SET STAGE = ${stage}, COIN = ${coin}, SPAWNCNT = 1, ${cells.join(', ')} WHERE ID = 0;
${logBytes > 0 ? finishedLogSql(logBytes) : ''}`;
}

// Writes the run into the page's store and saves the folder as a completed write of the game would;
// the loop holds still meanwhile so no write of the game comes in between.
async function plantRun(page, run) {
  await page.evaluate(() => Module.pauseMainLoop());
  const { bytes } = await withStoreCopy(page, runSql(run));
  await writeStoreFile(page, bytes);
  await page.evaluate(() => Module.talvexStorage.save());
  await page.evaluate(() => Module.resumeMainLoop());
}

// The saved run as the store file holds it: { stage, coin, spawns, dice } in the dump's terms.
async function readRun(page) {
  const cols = [];
  for (let c = 0; c < CELLS; c++) cols.push(`DICE${c}EXIST`, `DICE${c}COLORTYPE`, `DICE${c}LEVEL`);
  const { out } = await withStoreCopy(page, `SELECT STAGE, COIN, SPAWNCNT, ${cols.join(', ')} FROM GRDTBLE WHERE ID = 0;`);
  const row = JSON.parse(out)[0];
  const dice = [];
  for (let c = 0; c < CELLS; c++) {
    if (row[`DICE${c}EXIST`]) dice.push(`${c}:${row[`DICE${c}COLORTYPE`]}:${row[`DICE${c}LEVEL`]}`);
  }
  return { stage: row.STAGE, coin: row.COIN, spawns: row.SPAWNCNT, dice: dice.sort() };
}

module.exports = { sqliteMissing, cellCentre, plantRun, readRun, readStoreFile, withStoreCopy };
