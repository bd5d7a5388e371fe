// Other builds of the built site, as a host holds them after an upload: a new build is the site with
// every file changed harmlessly (a comment, a trailing byte run, a custom wasm section) and its service
// worker stamped again by the build's own stamp (web/stamp-worker.js); a half-uploaded one has some
// files of the new build and the rest of the old. What a browser received is compared with a build
// by the SHA-256 of each file.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const { buildOf, stamp } = require('../../web/stamp-worker.js');

const TEMPLATE = path.join(__dirname, '..', '..', 'app', 'web', 'sw.js');
const WORKER = 'sw.js';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// A wasm custom section named `name`: the module stays valid and runs as before.
function wasmSection(name) {
  const payload = Buffer.concat([Buffer.from([name.length]), Buffer.from(name)]);
  return Buffer.concat([Buffer.from([0, payload.length]), payload]);
}

// `bytes` of `file` with `mark` in it, by the file's kind.
function marked(file, bytes, mark) {
  const ext = path.extname(file);
  if (ext === '.html') return Buffer.from(bytes.toString('utf8').replace('</body>', `<!-- ${mark} -->\n</body>`));
  if (ext === '.js') return Buffer.concat([bytes, Buffer.from(`\n// ${mark}\n`)]);
  if (ext === '.css') return Buffer.concat([bytes, Buffer.from(`\n/* ${mark} */\n`)]);
  if (ext === '.webmanifest') {
    const manifest = JSON.parse(bytes.toString('utf8'));
    manifest.description = `${manifest.description} (${mark})`;
    return Buffer.from(JSON.stringify(manifest, null, 2));
  }
  if (ext === '.wasm') return Buffer.concat([bytes, wasmSection(mark)]);
  // The package's loader reads its files by offset, and image decoders stop at a PNG's end chunk.
  if (ext === '.data' || ext === '.png') return Buffer.concat([bytes, Buffer.from(mark)]);
  throw new Error(`no way to mark ${file}`);
}

// A new build of the site `from` in `dir`, every file but the worker marked with `mark`, the worker
// stamped for it; its { version, files }.
function newBuild(from, dir, mark) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(from)) {
    if (f === WORKER) continue;
    fs.writeFileSync(path.join(dir, f), marked(f, fs.readFileSync(path.join(from, f)), mark));
  }
  return stamp(TEMPLATE, dir);
}

// In `dir`: the files of `newer` that `take(file)` picks, the others of `older`.
function halfBuild(older, newer, dir, take) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  for (const f of fs.readdirSync(older)) fs.copyFileSync(path.join(take(f) ? newer : older, f), path.join(dir, f));
}

// The build of the site in `dir` as its worker knows it.
function builtSite(dir) {
  return buildOf(dir);
}

module.exports = { newBuild, halfBuild, builtSite, sha256, WORKER };
