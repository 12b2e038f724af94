// The busy moment of a game for the page's benchmark and profile: a save with every
// machine bought, the queue full and coins flying, played by the bot in the page.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('../../tests/web/pageHarness.js');

// A game with everything bought: the headless game for node plays a quarter of an hour
// from a save with money enough for every purchase.
function busySave() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-page-bench-'));
  try {
    fs.writeFileSync(path.join(folder, 'savegame.json'), '{"playerMoney": 1000000}');
    execFileSync('node', ['--no-experimental-fetch', path.join(h.root, 'build-web', 'app', 'web', 'restaurant.js'),
                          '--headless', '--autoplay', '--seconds', '900', '--speed', '0', '--data-dir', folder],
                 { stdio: 'ignore' });
    return fs.readFileSync(path.join(folder, 'savegame.json'));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Opens the page on `save` with the bot playing and returns its status once the frames the
// status keeps are all busy ones. The page has made its storage on an earlier visit; the
// save goes in while no game runs (the page at another address).
async function playBusy(page, url, save) {
  await page.goto(url + 'manifest.webmanifest');
  await h.storeFile(page, 'savegame.json', save.toString('utf8'));
  await page.goto(url + '?autoplay');
  const from = await h.waitFor(page, h.playing(60), 'the busy game');
  return h.waitFor(page, (s) => s.frames >= from.frames + 300, 'the busy game\'s frames', 300000);
}

module.exports = { busySave, playBusy };
