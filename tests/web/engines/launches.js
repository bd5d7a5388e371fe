// Diagnosis by hand, never a test: launches an engine's driver COUNT times in a row, each time opening
// a session, sending one address off the machine to the proxy and closing, and counts how each
// launch ended, with the machine's load beside it. For a browser that crashes now and then at start.
//
//   tests/web/engines/xsession.sh node tests/web/engines/launches.js ENGINE [COUNT]
//
// with NODE_PATH at the browser tests' npm install (tests/web/install.sh). A core of a crashed
// browser lands in its working folder where `ulimit -c unlimited` was set before.
'use strict';

const os = require('node:os');

const { launchEngine } = require('./drivers.js');
const { startSink } = require('./sink.js');

const [engine = 'webkit', count = '20'] = process.argv.slice(2);
const OFF_MACHINE = 'http://hollin.test/launches';

async function launchOnce(sink) {
  const driver = await launchEngine(engine, sink.port);
  try {
    const before = sink.asked.length;
    await driver.goto(OFF_MACHINE).catch(() => {});
    return sink.asked.slice(before).some((l) => l.startsWith(`GET ${OFF_MACHINE}`)) ? 'ok' : 'ok, but not through the proxy';
  } finally {
    await driver.close();
  }
}

async function main() {
  const sink = await startSink();
  const ends = new Map();
  const load = () => os.loadavg().map((l) => l.toFixed(1)).join(' ');
  console.log(`${engine}: ${count} launches, load ${load()}`);
  for (let i = 1; i <= Number(count); i++) {
    // Ports and process ids differ from launch to launch; the kind of end does not.
    const end = await launchOnce(sink).catch((e) => e.message.replace(/\d+/g, 'N'));
    ends.set(end, (ends.get(end) || 0) + 1);
    if (end !== 'ok') console.log(`launch ${i}: ${end} (load ${load()})`);
  }
  for (const [end, n] of ends) console.log(`${n} × ${end}`);
  console.log(`load at the end ${load()}`);
  await sink.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
