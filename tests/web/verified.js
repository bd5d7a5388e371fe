// A page's run log checked as the scores service would check it: the store taken out of the page,
// its current run's log exported from it by the desktop driver (--export-log), the log replayed by
// the browser build's verifier under Node (web/verify/talvex-verify.js), and the digest of the page's
// store computed beside it (talvex_store_digest), to hold against the replay's.
//
// Environment: TALVEX_WEB_VERIFY_DIR (the web build's verify/ folder), TALVEX_DESKTOP (build/talvex),
// TALVEX_STORE_DIGEST (the digest program of tests/web/verifier).
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const { readStoreFile } = require('./store.js');

const VERIFY_DIR = process.env.TALVEX_WEB_VERIFY_DIR;
const DESKTOP = process.env.TALVEX_DESKTOP;
const DIGEST = process.env.TALVEX_STORE_DIGEST;

function run(program, args) {
  const r = spawnSync(program, args, { encoding: 'utf8', timeout: 300000 });
  return { status: r.status, out: r.stdout || '', err: r.stderr || String(r.error || '') };
}

// What is missing to check a page's log, or false.
function verifierMissing() {
  for (const [what, file] of [['TALVEX_WEB_VERIFY_DIR', VERIFY_DIR && path.join(VERIFY_DIR, 'talvex-verify.js')],
    ['TALVEX_DESKTOP', DESKTOP], ['TALVEX_STORE_DIGEST', DIGEST]]) {
    if (!file || !fs.existsSync(file)) return `${what} names no built program (${file})`;
  }
  return false;
}

// The page's store and current log in `dir`: { storeLine: "store D" of the page's store, log: the
// exported log's path, browser: the browser build's verifier's result, desktop: the desktop's }.
async function checkPageRun(page, dir) {
  const data = path.join(dir, 'data');
  fs.mkdirSync(data, { recursive: true });
  const store = path.join(data, 'UserData.sqlite');
  fs.writeFileSync(store, await readStoreFile(page));
  const log = path.join(dir, 'current.log');
  const exported = run(DESKTOP, ['--data', data, '--export-log', 'current', log]);
  if (exported.status !== 0) throw new Error(`the page's log could not be exported: ${exported.err}`);
  const digest = run(DIGEST, [store]);
  if (digest.status !== 0) throw new Error(`no digest of the page's store: ${digest.err}`);
  return {
    storeLine: digest.out.trim(),
    log,
    browser: run(process.execPath, [path.join(VERIFY_DIR, 'talvex-verify.js'), log]),
    desktop: run(DESKTOP, ['--verify', log]),
  };
}

module.exports = { verifierMissing, checkPageRun };
