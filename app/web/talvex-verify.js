#!/usr/bin/env node
// The browser build's verifier: `node talvex-verify.js LOG` replays a run log that the page recorded,
// on the headless driver built from the same sources by the same emscripten with the same flags
// (talvex-driver.js beside it, the same WebAssembly game), so that it reproduces the recorder bit for
// bit, and prints what `talvex --verify` prints: the wave reached, the best wave and the store's
// digest, or the reason the log does not replay (status 1).
'use strict';

const path = require('node:path');

const args = process.argv.slice(2);
if (args.length !== 1 || args[0].startsWith('-')) {
  process.stderr.write('usage: talvex-verify.js LOG\n');
  process.exit(2);
}
// The driver reads its command line from process.argv as it loads.
process.argv = [process.argv[0], path.join(__dirname, 'talvex-driver.js'),
  '--verify', path.resolve(args[0]), '--assets', path.join(__dirname, 'assets')];
require('./talvex-driver.js');
