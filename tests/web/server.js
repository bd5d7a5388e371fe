// A static file server for the built site on the loopback address only, on a free port (or a given
// one, to serve the same origin again after a stop), with the content types the browser needs
// (application/wasm lets it compile the program while it downloads). The folder it serves can be
// swapped while it runs, as a host is when a new build is uploaded.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Resolves with { url, port, serve(dir), sent(), close() } once listening; sent() counts the bytes of
// the bodies served so far, and close() also drops the browser's
// open connections, so the site is gone at once.
function serveSite(root, { port = 0 } = {}) {
  let served = root;
  let sent = 0;
  const server = http.createServer((req, res) => {
    const root = served;
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(root) + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      sent += body.length;
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        port,
        serve: (dir) => { served = dir; },
        sent: () => sent,
        close: () => new Promise((r) => {
          server.close(r);
          server.closeAllConnections();
        }),
      });
    });
  });
}

module.exports = { serveSite };
