// The served site and one browser shared by every test of a file: started before the first test,
// closed after the last, so each file's set-up reads as one call.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before } = require('node:test');

const { launch } = require('./browser.js');
const { serveSite } = require('./server.js');

// Hands the server and the browser to `ready(site, browser)` once both are up. `checks` run first (more
// of the environment the file needs); `closing` runs before they close (pages the file kept open).
// Nothing starts when `skip` is set.
function servedSession(siteDir, ready, { skip = false, checks = () => {}, closing = async () => {} } = {}) {
  let site, browser;
  before(async () => {
    if (skip) return;
    assert.ok(siteDir && fs.existsSync(path.join(siteDir, 'index.html')), `no built site at ${siteDir}`);
    checks();
    site = await serveSite(siteDir);
    browser = await launch();
    ready(site, browser);
  });
  after(async () => {
    await closing();
    if (browser) await browser.close();
    if (site) await site.close();
  });
}

module.exports = { servedSession };
