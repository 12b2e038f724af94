// The headless game built for node plays as the desktop build does: the same seed and the
// same game time give the same summary, to the last digit, and a game hour recorded by the
// desktop build replays under node with every state hash (each object's transform, to the
// bit) equal.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { root } = require('./pageHarness.js');

const native = process.env.RESTAURANT_NATIVE || path.join(root, 'build', 'restaurant');
const nodeBuild = process.env.RESTAURANT_NODE_BUILD || path.join(root, 'build-web', 'app', 'web', 'restaurant.js');

function play(command, args, seed, dir) {
  const summary = path.join(dir, 'summary.json');
  execFileSync(command, [...args, '--headless', '--autoplay', '--seconds', '600', '--speed', '0', '--seed', String(seed),
                         '--data-dir', path.join(dir, 'data'), '--fresh', '--summary-json', summary],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  return fs.readFileSync(summary, 'utf8');
}

for (const seed of [1, 7, 42]) {
  test(`seed ${seed}: ten game minutes under node give the desktop's summary`, () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-node-'));
    try {
      fs.mkdirSync(path.join(dir, 'native'));
      fs.mkdirSync(path.join(dir, 'node'));
      const desktop = play(native, [], seed, path.join(dir, 'native'));
      const web = play(process.execPath, ['--no-experimental-fetch', nodeBuild], seed, path.join(dir, 'node'));
      assert.ok(JSON.parse(desktop).served > 0, 'the bot served nobody');
      assert.equal(web, desktop);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

test('a game hour recorded by the desktop build replays under node to the bit', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-node-'));
  try {
    const recording = path.join(dir, 'hour.replay');
    execFileSync(native, ['--headless', '--autoplay', '--seconds', '3600', '--speed', '0', '--seed', '7',
                          '--data-dir', path.join(dir, 'data'), '--fresh', '--record', recording],
                 { stdio: ['ignore', 'ignore', 'inherit'] });
    const out = execFileSync(process.execPath, ['--no-experimental-fetch', nodeBuild, '--replay', recording, '--headless'],
                             { encoding: 'utf8' });
    assert.match(out, /The replay matches the recording: 216000 frames played, 1801 state hashes compared\./);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
