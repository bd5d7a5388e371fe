// The browsers' proxy: a port on loopback that lets nothing through, so whatever a browser asks of
// an address off this machine (a link the game opens, its own background traffic) stays here. It
// writes down the first line of each request (GET http://host/... or CONNECT host:443) and answers 403.
'use strict';

const net = require('node:net');

function startSink() {
  const asked = [];
  const server = net.createServer((socket) => {
    socket.on('error', () => {});
    socket.once('data', (chunk) => {
      asked.push(chunk.toString('latin1').split('\r\n')[0]);
      socket.end('HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      port: server.address().port,
      asked,
      close: () => new Promise((r) => server.close(r)),
    }));
  });
}

module.exports = { startSink };
