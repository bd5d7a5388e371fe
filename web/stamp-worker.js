#!/usr/bin/env node
// Writes the site's service worker: the template with every other file of the site and its SHA-256,
// and a version that is a digest of that list, so the worker changes whenever any file does and a
// rebuild of the same files gives the same worker.
//
//   node web/stamp-worker.js TEMPLATE SITE_DIR      (writes SITE_DIR/sw.js)
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const WORKER = 'sw.js';
const MARK = '__TALVEX_BUILD__';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The site's files below `dir`, as paths relative to the site with '/', sorted.
function siteFiles(site, dir = site) {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...siteFiles(site, full));
    else if (entry.isFile()) out.push(path.relative(site, full).split(path.sep).join('/'));
  }
  return out.filter((f) => f !== WORKER && f !== `${WORKER}.tmp`).sort();
}

// { version, files: { name: sha256 } } of the site as it is now.
function buildOf(site) {
  const files = {};
  for (const f of siteFiles(site)) files[f] = sha256(fs.readFileSync(path.join(site, f)));
  const version = sha256(Object.entries(files).map(([f, h]) => `${h}  ${f}\n`).join('')).slice(0, 16);
  return { version, files };
}

function stamp(template, site) {
  const text = fs.readFileSync(template, 'utf8');
  if (!text.includes(MARK)) throw new Error(`${template} has no ${MARK} to stamp`);
  const build = buildOf(site);
  const out = path.join(site, WORKER);
  const tmp = `${out}.tmp`;
  fs.writeFileSync(tmp, text.replace(MARK, JSON.stringify(build, null, 2)));
  fs.renameSync(tmp, out);
  return build;
}

module.exports = { buildOf, stamp };

if (require.main === module) {
  const [template, site] = process.argv.slice(2);
  if (!template || !site) {
    console.error('usage: stamp-worker.js TEMPLATE SITE_DIR');
    process.exit(2);
  }
  try {
    const build = stamp(template, site);
    console.log(`sw.js: build ${build.version}, ${Object.keys(build.files).length} files`);
  } catch (e) {
    console.error(`stamp-worker.js: ${e.message}`);
    process.exit(1);
  }
}
