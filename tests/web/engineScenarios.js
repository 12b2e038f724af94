// What the page must do in every engine a phone runs, played in one browser start per
// engine (engineHarness.js): it draws the restaurant with WebGL 2, the pointer steers the
// cook, a new game (?fresh) leaves the address and its bought grill survives a reload, a
// damaged stored save is set aside, and after one visit the game starts with no server.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const h = require('./pageHarness.js');

const grillBought = (s) => s.purchases.some((p) => p.name === 'BuyGrill');
// Whether a stored save's text has the grill standing.
const grillStored = (text) =>
  text !== null && JSON.parse(text).objects.some((o) => o.objectId === 'GrillStation' && o.isActive);

// Waits until the save in IndexedDB itself has the grill: the file is written a moment
// after the purchase (saves are spaced out), so a sync counted from the purchase may not
// carry it.
async function waitForStoredGrill(d) {
  const goOn = h.patience(60000);
  for (;;) {
    if (grillStored(await d.evaluate(h.readStoredFile, '/data/savegame.json'))) return;
    const s = await d.status();
    if (!goOn(s)) throw new Error(`${d.name}: the bought grill never reached IndexedDB; last status: ${JSON.stringify(s)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function engineSuite(start) {
  const engine = { webkit: 'WebKit', firefox: 'Firefox' }[start.name] || start.name;
  test(`the page in ${engine}`, { timeout: 600000 }, async (t) => {
    const server = await h.serve();
    const d = await start();
    try {
      await t.test('draws the restaurant with WebGL 2', async () => {
        await d.goto(server.url);
        await d.waitFor(h.playing(20), 'twenty frames');
        const drawn = await d.evaluate(h.drawnPicture);
        assert.ok(drawn.webgl2, 'the canvas has no WebGL 2 context');
        assert.ok(drawn.colours > 200, `only ${drawn.colours} colours: blank or flat`);
        assert.ok(drawn.floor > 0.15, `floor tiles cover ${(100 * drawn.floor).toFixed(1)}%`);
      });

      await t.test('a drag steers the cook', async () => {
        const before = await d.status();
        await d.drag([400, 300], [480, 300], 800);
        const after = await d.waitFor((s) => s.frames > before.frames + 5, 'frames after the drag');
        const moved = Math.hypot(after.player[0] - before.player[0], after.player[2] - before.player[2]);
        assert.ok(moved > 1.0, `the cook moved only ${moved.toFixed(2)}`);
      });

      await t.test('a new game leaves the address, and its bought grill survives a reload', async () => {
        await d.goto(server.url + '?fresh&autoplay');
        const fresh = await d.waitFor((s) => h.playing(5)(s), 'the new game');
        assert.equal(fresh.machines.burgerMachine.active, false, 'the new game has no grill yet');
        await d.waitFor((s) => grillBought(s), 'the bot buying the grill', 180000);
        await waitForStoredGrill(d);
        const address = await d.url();
        assert.equal(new URL(address).search, '', `the address still has options: ${address}`);
        await d.goto(address);
        const back = await d.waitFor(h.playing(5), 'the game after the reload');
        assert.equal(back.machines.burgerMachine.active, true, 'the grill is gone after the reload');
        assert.ok(!grillBought(back), 'the bot played on after the reload');
      });

      await t.test('a damaged stored save is set aside and the game starts', async () => {
        const damaged = '{"playerMoney": 5, "machines": [';
        await d.goto(server.url + 'blank');
        await d.evaluate(h.putStoredFile, ['/data/savegame.json', damaged]);
        await d.goto(server.url);
        const s = await d.waitFor((x) => h.playing(10)(x) && h.synced(x), 'the game despite the damaged save');
        assert.equal(s.machines.burgerMachine.active, false, 'the game did not start anew');
        const kept = await d.evaluate(() => FS.readFile('/data/savegame.json.bad', { encoding: 'utf8' }));
        assert.equal(kept, damaged);
      });

      await t.test('after one visit the game starts with no server', async () => {
        const own = await h.serve();
        let closed = false;
        try {
          await d.goto(own.url);
          await d.waitFor(h.playing(5), 'the first visit');
          // The first visit installs the worker; the page it controls comes with the next load.
          await d.evaluate(() => navigator.serviceWorker.ready.then(() => null));
          await d.goto(own.url);
          await d.waitFor(h.playing(5), 'the second visit');
          assert.ok(await d.evaluate(() => navigator.serviceWorker.controller !== null), 'no worker controls the page');
          await own.close();
          closed = true;
          await d.goto(own.url);
          await d.waitFor(h.playing(5), 'the game with no server');
        } finally {
          if (!closed) await own.close();
        }
      });
    } finally {
      await d.close();
      await server.close();
    }
  });
}

module.exports = { engineSuite };
