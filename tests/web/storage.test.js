// The page's saved game in IndexedDB and its offline copy: a start that cannot read the
// stored game never writes over it; one tab plays the game at a time; a coarse clock never
// lets a sync keep an older save; the service worker takes a new build only when every
// file is the one the build made, and two copies of the game on one site keep their caches.
'use strict';
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');
const h = require('./pageHarness.js');

let server;
before(async () => { server = await h.serve(); });
after(async () => { await server.close(); });

const gameFile = (page, name) => page.evaluate((p) => FS.readFile(p, { encoding: 'utf8' }), '/data/' + name);
const storageMode = (page) => page.evaluate(() => Module.restaurantStorage && Module.restaurantStorage.mode);
const storageText = (page) => page.evaluate(() => {
  const box = document.getElementById('storage');
  return box.style.display === 'block' ? box.firstChild.textContent : '';
});
// The storage message's buttons that show: its action's text, and 'OK' when it can be put away.
const storageButtons = (page) => page.evaluate(() => ['storage-action', 'storage-close']
  .map((id) => document.getElementById(id)).filter((b) => getComputedStyle(b).display !== 'none')
  .map((b) => b.textContent));

// Gives the stored game a wallet of 777, which a new game does not have: the game makes
// its first save, then the save is changed in IndexedDB while no game runs.
async function storeWallet(context) {
  const page = await context.newPage();
  await page.goto(server.url);
  await h.waitFor(page, (s) => h.playing(5)(s) && h.synced(s), 'a first save');
  await page.goto(server.url + 'manifest.webmanifest');
  const save = JSON.parse(await h.storedFile(page, 'savegame.json'));
  save.playerMoney = 777;
  await h.storeFile(page, 'savegame.json', JSON.stringify(save));
  const kept = await h.storedFile(page, 'savegame.json');
  await page.close();
  return kept;
}

test('a start that cannot read the stored game says so, plays unsaved and leaves the stored game as it was',
     async () => {
  const browser = await h.launch();
  try {
    const context = await browser.newContext();
    const kept = await storeWallet(context);

    // Each fault hits the first read only, as a connection the browser lost does.
    const faults = [
      ['the open throws', () => {
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function(...args) {
          IDBFactory.prototype.open = open;
          throw new DOMException('The connection to the database was lost', 'UnknownError');
        };
      }],
      ['the open fails', () => {
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function(name) {
          IDBFactory.prototype.open = open;
          return open.call(this, name, 1);  // older than the stored database: an error event
        };
      }],
      ['the connection closes before the read', () => {
        const transaction = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function(...args) {
          IDBDatabase.prototype.transaction = transaction;
          this.close();
          return transaction.apply(this, args);
        };
      }],
    ];
    for (const [fault, script] of faults) {
      const page = await context.newPage();
      await page.addInitScript(script);
      const lines = h.watchConsole(page);
      await page.goto(server.url + '?autoplay');
      const played = await h.waitFor(page, h.playing(30), `${fault}: play without storage`);
      assert.equal(played.storage, 'unreadable', fault);
      await h.setHidden(page, true);
      const hidden = await h.waitFor(page, (s) => !s.active, `${fault}: the pause`);
      assert.ok((await gameFile(page, 'savegame.json')).includes('playerMoney'), `${fault}: the game saved in memory`);
      assert.deepEqual(hidden.syncs, { started: 0, finished: 0, failed: 0 }, fault);
      assert.match(await storageText(page), /could not be read .*played without saving/, fault);
      assert.ok(lines.some((l) => l.startsWith('error: ') && l.includes('could not be read')), lines.join('\n'));
      await page.close({ runBeforeUnload: true });
      const check = await context.newPage();
      await check.goto(server.url + 'manifest.webmanifest');
      assert.equal(await h.storedFile(check, 'savegame.json'), kept, `${fault}: the stored game changed`);
      await check.close();
    }
    // The stored game is whole: the next start plays it.
    const last = await context.newPage();
    await last.goto(server.url);
    assert.equal((await h.waitFor(last, h.playing(5), 'the stored game')).wallet, 777);
  } finally {
    await browser.close();
  }
});

test('a failed sync counts as failed and is shown until the next save writes what it missed', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await h.waitFor(page, (s) => h.playing(5)(s) && h.synced(s), 'a first save');
    const before = (await h.status(page)).syncs;
    // The next write is refused, as a full disk does.
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function() {
        IDBObjectStore.prototype.put = put;
        throw new DOMException('The disk is full', 'QuotaExceededError');
      };
      FS.writeFile('/data/probe', 'lost');
    });
    const failed = await h.waitFor(page, (s) => s.syncs.failed === before.failed + 1, 'the failed sync');
    assert.equal(failed.syncs.finished, before.finished);
    assert.ok(!h.synced(failed));
    // The player is told, since closing the page now would lose what was played.
    assert.match(await storageText(page), /could not be saved .*QuotaExceededError.*closing the page loses the latest play/);
    assert.deepEqual(await storageButtons(page), ['OK']);
    await page.evaluate(() => FS.writeFile('/data/other', 'next'));
    await h.waitFor(page, (s) => s.syncs.finished === before.finished + 1, 'the next sync');
    assert.equal(await h.storedFile(page, 'probe'), 'lost');
    assert.equal(await storageText(page), '', 'the message stays after a save got through');
  } finally {
    await browser.close();
  }
});

test('a browser with no IndexedDB plays unsaved and says so on the page', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage();
    await page.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
    });
    await page.goto(server.url + '?autoplay');
    const played = await h.waitFor(page, h.playing(30), 'play without storage');
    assert.equal(played.storage, 'memory');
    assert.match(await storageText(page), /keeps no saved game .*no IndexedDB.*played without saving/);
    assert.deepEqual(await storageButtons(page), ['OK']);
  } finally {
    await browser.close();
  }
});

// Runs in a page of the game's origin: empties the game's store, as clearing the site's
// storage does to what it holds.
function clearStore() {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').clear();
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  });
}

test('the stored game cleared while the game plays is stored again whole, the settings too', async () => {
  const browser = await h.launch();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await h.waitFor(page, (s) => h.playing(5)(s) && h.synced(s), 'a first save');
    const first = (await h.status(page)).syncs.finished;
    await page.evaluate(() => FS.writeFile('/data/preferences.json', '{\n  "SoundEnabled": 0\n}\n'));
    await h.waitFor(page, (s) => s.syncs.finished > first && h.synced(s), 'the settings stored');
    assert.match(await h.storedFile(page, 'preferences.json'), /"SoundEnabled": 0/);
    const other = await context.newPage();
    await other.goto(server.url + 'manifest.webmanifest');
    await other.evaluate(clearStore);
    assert.equal(await h.storedFile(other, 'preferences.json'), null);
    // The game's next save finds the store empty and writes everything back.
    const before = (await h.status(page)).syncs.finished;
    await page.evaluate(() => FS.writeFile('/data/probe', 'next'));
    await h.waitFor(page, (s) => s.syncs.finished > before && h.synced(s), 'the next sync');
    assert.match(await h.storedFile(other, 'preferences.json'), /"SoundEnabled": 0/, 'the settings came back');
    assert.ok((await h.storedFile(other, 'savegame.json')).includes('playerMoney'), 'the save came back');
  } finally {
    await browser.close();
  }
});

test('another tab that deletes the stored game is not held up; the game says so and stores itself anew',
     async () => {
  const browser = await h.launch();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await h.waitFor(page, (s) => h.playing(5)(s) && h.synced(s), 'a first save');
    const other = await context.newPage();
    await other.goto(server.url + 'manifest.webmanifest');
    const events = await other.evaluate(() => new Promise((resolve) => {
      const seen = [];
      const request = indexedDB.deleteDatabase('/data');
      request.onblocked = () => seen.push('blocked');
      request.onsuccess = () => { seen.push('deleted'); resolve(seen); };
      request.onerror = () => { seen.push('failed'); resolve(seen); };
      setTimeout(() => resolve(seen.concat('still waiting')), 10000);
    }));
    assert.deepEqual(events, ['deleted'], 'the game tab let the database go at once');
    assert.match(await storageText(page), /deleted from the storage of this browser .*next save stores it again/);
    const before = (await h.status(page)).syncs.finished;
    await page.evaluate(() => FS.writeFile('/data/probe', 'next'));
    await h.waitFor(page, (s) => s.syncs.finished > before && h.synced(s), 'the next sync');
    assert.ok((await h.storedFile(other, 'savegame.json')).includes('playerMoney'), 'the save is stored again');
  } finally {
    await browser.close();
  }
});

test('under a coarse clock every save reaches IndexedDB', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage();
    // The clock as privacy modes give it: in steps of 100 ms.
    await page.addInitScript(() => {
      const now = Date.now, perf = performance.now.bind(performance);
      Date.now = () => Math.floor(now() / 100) * 100;
      performance.now = () => Math.floor(perf() / 100) * 100;
    });
    await page.goto(server.url + '?autoplay');
    await h.waitFor(page, (s) => h.playing(5)(s) && h.synced(s), 'a first save');
    // A file written, synced, and written again in the same tick of the clock.
    const rounds = [];
    for (let i = 0; i < 12; ++i) {
      const sameTick = await page.evaluate(async (round) => {
        // Each write's sync has started and every sync has ended.
        const state = Module.restaurantStorage;
        const synced = (before) => new Promise((resolve) => {
          const check = () => (state.started > before && state.started === state.finished + (state.failed || 0)
            ? resolve() : setTimeout(check, 0));
          check();
        });
        const write = (text) => {
          const before = state.started;
          FS.writeFile('/data/probe', text);
          return synced(before);
        };
        const tick = Date.now();
        while (Date.now() === tick) await new Promise((resolve) => setTimeout(resolve, 1));
        const start = Date.now();
        await write(`first ${round}`);
        const same = Date.now() === start;
        await write(`second ${round}`);
        return same;
      }, i);
      rounds.push({ sameTick, stored: await h.storedFile(page, 'probe'), want: `second ${i}` });
    }
    assert.ok(rounds.some((r) => r.sameTick), 'no round wrote twice in one tick');
    for (const r of rounds) assert.equal(r.stored, r.want);
    // And the game's own save, once the page is hidden.
    await h.setHidden(page, true);
    await h.waitFor(page, (s) => !s.active && h.synced(s), 'the save in IndexedDB');
    assert.equal(await h.storedFile(page, 'savegame.json'), await gameFile(page, 'savegame.json'));
  } finally {
    await browser.close();
  }
});

test('one tab plays the game: a second one offers to take it over, and the first then stops saving', async () => {
  const browser = await h.launch();
  try {
    const ways = [
      ['Web Locks', null],
      ['messages between the tabs', () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined })],
    ];
    for (const [way, script] of ways) {
      const context = await browser.newContext();
      if (script) await context.addInitScript(script);
      await storeWallet(context);
      const first = await context.newPage();
      await first.goto(server.url);
      const kept = await h.waitFor(first, (s) => h.playing(5)(s) && h.synced(s), `${way}: the first tab`);
      assert.equal(kept.wallet, 777, way);
      assert.equal(kept.storage, 'saving', way);
      const second = await context.newPage();
      await second.goto(server.url);
      await second.waitForFunction(() => Module.restaurantStorage && Module.restaurantStorage.mode === 'elsewhere');
      assert.match(await storageText(second), /open in another tab/, way);
      // Nothing else to do in this tab: the message stays until the player takes the game.
      assert.deepEqual(await storageButtons(second), ['Play here'], way);
      assert.equal(await h.status(second), null, `${way}: the second tab started a game`);

      await second.click('#storage-action');
      const taken = await h.waitFor(second, (s) => h.playing(5)(s) && s.storage === 'saving', `${way}: the take-over`);
      assert.equal(taken.wallet, 777, `${way}: the second tab goes on from the stored game`);
      assert.equal(await storageMode(first), 'taken', way);
      assert.match(await storageText(first), /now played in another tab/, way);
      assert.deepEqual(await storageButtons(first), ['Play here'], way);
      // The first tab's game has stopped, and whatever it writes stays in its memory.
      const stopped = await h.status(first);
      await first.evaluate(() => FS.writeFile('/data/savegame.json', '{"playerMoney": 1}'));
      await h.setHidden(second, true);
      await h.waitFor(second, (s) => !s.active && h.synced(s), `${way}: the second tab's save`);
      const later = await h.status(first);
      assert.equal(later.frames, stopped.frames, `${way}: the first tab plays on`);
      assert.deepEqual(later.syncs, kept.syncs, `${way}: the first tab synced after losing the game`);
      assert.equal(await h.storedFile(second, 'savegame.json'), await gameFile(second, 'savegame.json'), way);

      // The first tab takes it back: it starts again from the stored game.
      await first.click('#storage-action');
      await h.waitFor(first, (s) => h.playing(5)(s) && s.storage === 'saving', `${way}: the take-back`);
      await second.waitForFunction(() => Module.restaurantStorage.mode === 'taken');
      await context.close();
    }
  } finally {
    await browser.close();
  }
});

// The page's folder copied, served by a server that can cut a file short or serve the
// next build's worker.
function copyPage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-page-'));
  fs.cpSync(h.pageDir, dir, { recursive: true });
  const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  return { dir, version: worker.match(/const VERSION = '([^']+)'/)[1], remove: () => fs.rmSync(dir, { recursive: true }) };
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// Asks the browser to look for a new worker; the new one's last state ("activated" when it
// took over, "redundant" when it was refused), or null when there is none.
function updateWorker(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing || registration.waiting;
    if (!worker) return registration.active && registration.active.state;
    return new Promise((resolve) => {
      const check = () => {
        if (worker.state === 'activated' || worker.state === 'redundant') resolve(worker.state);
      };
      worker.addEventListener('statechange', check);
      check();
    });
  });
}

const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null || location.reload(),
                                                  null, { timeout: 20000 });

test('the worker takes a new build only when every file is whole, and then drops the old cache', async () => {
  const page = copyPage();
  // The next build: another index.html, so another version, and the worker that lists it.
  const build = { next: false, cut: false };
  const index = fs.readFileSync(path.join(page.dir, 'index.html'));
  const nextIndex = Buffer.concat([index, Buffer.from('<!-- the next build -->\n')]);
  const edit = (name, bytes) => {
    if (!build.next) return bytes;
    if (name === 'index.html') return nextIndex;
    if (name === 'restaurant.wasm' && build.cut) return bytes.subarray(0, bytes.length >> 1);
    if (name !== 'sw.js') return bytes;
    return Buffer.from(bytes.toString('utf8').replace(`'${page.version}'`, "'next'")
                            .replaceAll(`'${sha256(index)}'`, `'${sha256(nextIndex)}'`));
  };
  const own = await h.serve(page.dir, { edit });
  const browser = await h.launch();
  try {
    const tab = await browser.newPage();
    await tab.goto(own.url);
    await h.waitFor(tab, h.playing(5), 'the first visit');
    await controlled(tab);
    const scope = own.url;
    assert.deepEqual(await tab.evaluate(() => caches.keys()), [`burger-rush ${scope} ${page.version}`]);

    // The upload of the next build is not finished: its game is cut short.
    Object.assign(build, { next: true, cut: true });
    assert.equal(await updateWorker(tab), 'redundant', 'a worker with a cut file took over');
    assert.deepEqual(await tab.evaluate(() => caches.keys()), [`burger-rush ${scope} ${page.version}`]);
    await tab.reload();
    await h.waitFor(tab, h.playing(5), 'the game of the old build');

    // Now whole.
    build.cut = false;
    assert.equal(await updateWorker(tab), 'activated');
    assert.deepEqual(await tab.evaluate(() => caches.keys()), [`burger-rush ${scope} next`]);
    await tab.reload();
    await h.waitFor(tab, h.playing(5), 'the game of the new build');
    const html = await tab.evaluate((name) => caches.open(name).then((c) => c.match('index.html')).then((r) => r.text()),
                                    `burger-rush ${scope} next`);
    assert.match(html, /the next build/);
  } finally {
    await browser.close();
    await own.close();
    page.remove();
  }
});

test('two copies of the game on one site keep their own caches', async () => {
  // /b/ serves another build than /a/.
  const edit = (name, bytes, copy) => (copy === 'b' && name === 'sw.js'
    ? Buffer.from(bytes.toString('utf8').replace(/const VERSION = '[^']+'/, "const VERSION = 'other'")) : bytes);
  const own = await h.serve(h.pageDir, { copies: ['a', 'b'], edit });
  const browser = await h.launch();
  try {
    const context = await browser.newContext();
    // Caches of an older build, which named them by the version alone, one for each copy.
    const legacy = (copy) => `burger-rush-${copy === 'a' ? 'aaaa' : 'bbbb'}000000000000`;
    const site = await context.newPage();
    await site.goto(own.url + 'manifest.webmanifest');
    for (const copy of ['a', 'b']) {
      await site.evaluate(([name, url]) => caches.open(name).then((c) => c.put(url, new Response('the old page'))),
                          [legacy(copy), `${own.url}${copy}/index.html`]);
    }
    for (const copy of ['a', 'b']) {
      // One tab plays the game at a time: the first is closed first.
      for (const open of context.pages()) await open.close();
      const tab = await context.newPage();
      await tab.goto(`${own.url}${copy}/`);
      await h.waitFor(tab, h.playing(5), `the game at /${copy}/`);
      await controlled(tab);
      await tab.evaluate(() => navigator.serviceWorker.ready.then((r) => r.active.state === 'activated' ||
        new Promise((resolve) => r.active.addEventListener('statechange', resolve))));
      const names = await tab.evaluate(() => caches.keys());
      assert.ok(!names.includes(legacy(copy)), `/${copy}/ kept its older cache: ${names}`);
      if (copy === 'a') assert.ok(names.includes(legacy('b')), `/a/ deleted the older cache of /b/: ${names}`);
    }
    const tab = context.pages()[0];
    const names = (await tab.evaluate(() => caches.keys())).sort();
    assert.equal(names.length, 2, JSON.stringify(names));
    assert.ok(names[0].startsWith(`burger-rush ${own.url}a/ `) && names[1] === `burger-rush ${own.url}b/ other`,
              JSON.stringify(names));
  } finally {
    await browser.close();
    await own.close();
  }
});
