// The page's saved-game sync (app/web/script/StorageSync.js) under node, with a fake file
// system, IndexedDB, Web Locks and BroadcastChannel: what reaches the store and when, a sync
// written whole or not at all, one tab at a time, and each failure told and recovered from.
'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { loadStorageSync, FakeBrowser } = require('./storageFakes.js');

const restaurantStorageSync = loadStorageSync();

// A tab that has read the (empty or given) store and saves.
async function savingTab(browser = new FakeBrowser()) {
  const tab = browser.openTab(restaurantStorageSync);
  await browser.loop.settle();
  assert.equal(tab.state.mode, 'saving');
  assert.equal(tab.readies, 1);
  return tab;
}
const counts = (state) => ({ started: state.started, finished: state.finished, failed: state.failed });

test('what changed since the last finished sync reaches the store, told by a count and not by the clock', async () => {
  const browser = new FakeBrowser();
  const tab = await savingTab(browser);
  const { FS, state } = tab;
  FS.mkdir('/data/saves');
  FS.writeFile('/data/saves/game.json', 'first');
  FS.writeFile('/data/prefs', 'loud');
  // Changes in one turn of the page are carried by one sync.
  await browser.loop.settle();
  assert.deepEqual(counts(state), { started: 1, finished: 1, failed: 0 });
  assert.deepEqual(browser.indexedDB.stored('/data'),
                   { '/data/saves': 'folder', '/data/saves/game.json': 'first', '/data/prefs': 'loud' });

  // The same file again with the same time (a clock that stands still) still gets written.
  FS.writeFile('/data/saves/game.json', 'second');
  await browser.loop.settle();
  assert.equal(browser.indexedDB.stored('/data')['/data/saves/game.json'], 'second');
  assert.equal(state.finished, 2);

  // A save renames a temporary file over the old one; what is gone from the folder goes
  // from the store; what lies outside the folder is none of the store's business.
  FS.writeFile('/data/saves/game.json.tmp', 'third');
  FS.rename('/data/saves/game.json.tmp', '/data/saves/game.json');
  FS.unlink('/data/prefs');
  FS.writeFile('/elsewhere', 'not saved');
  await browser.loop.settle();
  assert.deepEqual(browser.indexedDB.stored('/data'), { '/data/saves': 'folder', '/data/saves/game.json': 'third' });
  assert.equal(state.started, 3);
  FS.writeFile('/other', 'not saved either');
  await browser.loop.settle();
  assert.equal(state.started, 3, 'a change outside the folder starts no sync');
});

test('a change made while a sync runs is carried by one more sync after it, and one sync runs at a time',
     async () => {
  const browser = new FakeBrowser();
  const tab = await savingTab(browser);
  const { FS, state } = tab;
  FS.writeFile('/data/game', 'one');
  // Run until the first sync is under way, then change the file twice.
  while (!state.busy) {
    browser.loop.tasks.sort((a, b) => a.at - b.at || a.serial - b.serial);
    browser.loop.tasks.shift().fn();
  }
  FS.writeFile('/data/game', 'two');
  state.now();
  FS.writeFile('/data/game', 'three');
  state.now();
  assert.equal(state.started, 1, 'no second sync while one runs');
  await browser.loop.settle();
  assert.deepEqual(counts(state), { started: 2, finished: 2, failed: 0 });
  assert.equal(browser.indexedDB.stored('/data')['/data/game'], 'three');
});

test('a sync that fails writes nothing, says so once, and the next writes all it missed', async () => {
  const faults = [
    ['a put throws halfway', { put: 2 }],
    ['the write ends aborted', { commit: true }],
    ['the database does not open again', { open: 'error' }],
    ['opening the database throws', { open: 'throw' }],
  ];
  for (const [name, fault] of faults) {
    const browser = new FakeBrowser();
    const tab = await savingTab(browser);
    const { FS, state } = tab;
    FS.writeFile('/data/game', 'kept');
    await browser.loop.settle();
    // A reopen is needed for the open faults: a connection the browser lost.
    if (fault.open) {
      tab.state.db.close();
      tab.state.db = null;
    }
    Object.assign(browser.indexedDB.faults, fault);
    FS.writeFile('/data/game', 'new');
    FS.writeFile('/data/more', 'also new');
    await browser.loop.settle();
    assert.deepEqual(browser.indexedDB.stored('/data'), { '/data/game': 'kept' }, `${name}: all of the sync or none`);
    assert.deepEqual(counts(state), { started: 2, finished: 1, failed: 1 }, name);
    assert.match(tab.message().text, /could not be saved/, name);
    assert.ok(tab.logged.some(([level, text]) => level === 'warn' && /failed/.test(text)), name);

    // A second failure says nothing more; the sync after it writes both files and puts
    // the message away.
    Object.assign(browser.indexedDB.faults, fault.open ? { commit: true } : fault);
    FS.writeFile('/data/game', 'newer');
    await browser.loop.settle();
    assert.equal(tab.shown.filter((s) => s.text && /could not be saved/.test(s.text)).length, 1, name);
    FS.writeFile('/data/other', 'x');
    await browser.loop.settle();
    assert.deepEqual(browser.indexedDB.stored('/data'),
                     { '/data/game': 'newer', '/data/more': 'also new', '/data/other': 'x' }, name);
    assert.equal(tab.message().text, null, `${name}: the message goes once a save gets through`);
    assert.deepEqual(counts(state), { started: 4, finished: 2, failed: 2 }, name);
  }
});

test('a store emptied while the game plays gets every file again; a deleted database is stored anew', async () => {
  const browser = new FakeBrowser();
  const tab = await savingTab(browser);
  const { FS } = tab;
  FS.writeFile('/data/game', 'a');
  FS.writeFile('/data/prefs', 'b');
  await browser.loop.settle();
  browser.indexedDB.clear('/data');
  FS.writeFile('/data/game', 'c');
  await browser.loop.settle();
  assert.deepEqual(browser.indexedDB.stored('/data'), { '/data/game': 'c', '/data/prefs': 'b' });
  assert.ok(tab.logged.some(([, text]) => /gone from IndexedDB/.test(text)));

  // Another page deletes the database: this tab lets its connection go at once and says so.
  browser.indexedDB.deleteDatabase('/data');
  await browser.loop.settle();
  assert.equal(tab.state.db, null);
  assert.match(tab.message().text, /deleted from the storage of this browser by another page/);
  FS.writeFile('/data/game', 'd');
  await browser.loop.settle();
  assert.deepEqual(browser.indexedDB.stored('/data'), { '/data/game': 'd', '/data/prefs': 'b' });
});

test('the stored game comes into the folder before the game starts, with its files\' modes', async () => {
  const browser = new FakeBrowser();
  const first = await savingTab(browser);
  first.FS.mkdir('/data/saves', 0o700);
  first.FS.writeFile('/data/saves/game.json', 'played');
  await browser.loop.settle();
  const second = new FakeBrowser();
  second.indexedDB = browser.indexedDB;
  second.indexedDB.loop = second.loop;
  const tab = await savingTab(second);
  assert.equal(tab.FS.readFile('/data/saves/game.json', { encoding: 'utf8' }), 'played');
  assert.equal(tab.FS.stat('/data/saves').mode & 0o777, 0o700);
  // What was read is not written back until it changes.
  assert.equal(tab.state.started, 0);
});

test('a start that cannot read the store plays unsaved, says so, and never writes over what is stored', async () => {
  const faults = [
    ['the open throws', (idb) => { idb.faults.open = 'throw'; }],
    ['the open fails', (idb) => { idb.faults.open = 'error'; }],
    ['an entry is not a file of the game', (idb) => {
      idb.databases.get('/data').stores.get('FILE_DATA').set('/data/odd', { mode: 33206, contents: 'text' });
    }],
    ['an entry lies outside the folder', (idb) => {
      idb.databases.get('/data').stores.get('FILE_DATA').set('/etc/odd', { mode: 16895 });
    }],
  ];
  for (const [name, fault] of faults) {
    const browser = new FakeBrowser();
    const first = await savingTab(browser);
    first.FS.writeFile('/data/game', 'stored');
    await browser.loop.settle();
    const kept = browser.indexedDB.stored('/data');
    // The first tab is closed: its lock goes with it.
    browser.locks.held.clear();
    fault(browser.indexedDB);
    const tab = browser.openTab(restaurantStorageSync);
    await browser.loop.settle();
    assert.equal(tab.state.mode, 'unreadable', name);
    assert.equal(tab.readies, 1, `${name}: the game starts all the same`);
    assert.match(tab.message().text, /could not be read/, name);
    assert.equal(tab.message().action, 'Reload', name);
    tab.message().act();
    assert.equal(tab.reloads, 1, name);
    assert.equal(tab.FS.readdir('/data').length, 2, `${name}: nothing of a damaged read comes in`);
    tab.FS.writeFile('/data/game', 'new game');
    await browser.loop.settle();
    assert.equal(tab.state.started, 0, name);
    const after = browser.indexedDB.stored('/data');
    delete after['/data/odd'];
    delete after['/etc/odd'];
    assert.deepEqual(after, kept, name);
  }
});

test('a browser with no IndexedDB (or one a privacy setting refuses) plays in memory and says so', async () => {
  const browser = new FakeBrowser({ indexedDB: false });
  const tab = browser.openTab(restaurantStorageSync);
  assert.equal(tab.state.mode, 'memory');
  assert.equal(tab.readies, 1);
  assert.match(tab.message().text, /keeps no saved game/);
  tab.FS.writeFile('/data/game', 'x');
  await browser.loop.settle();
  assert.equal(tab.state.started, 0);

  const refusing = new FakeBrowser();
  Object.defineProperty(refusing, 'indexedDB', { get() { throw new Error('SecurityError'); } });
  const refused = refusing.openTab(restaurantStorageSync);
  assert.equal(refused.state.mode, 'memory');
});

test('one tab plays at a time: the second waits, and taking the game there stops the first', async () => {
  const kinds = [
    ['Web Locks', {}],
    ['messages between the tabs', { locks: false }],
  ];
  for (const [name, options] of kinds) {
    const browser = new FakeBrowser(options);
    const first = await savingTab(browser);
    first.FS.writeFile('/data/game', 'first tab');
    await browser.loop.settle();

    const second = browser.openTab(restaurantStorageSync);
    await browser.loop.settle();
    assert.equal(second.state.mode, 'elsewhere', name);
    assert.equal(second.readies, 0, `${name}: the second tab's game waits`);
    assert.match(second.message().text, /open in another tab/, name);
    assert.equal(second.message().action, 'Play here', name);
    assert.equal(second.message().stays, true, name);

    // The player takes the game to the second tab.
    second.message().act();
    await browser.loop.settle();
    assert.equal(first.state.mode, 'taken', name);
    assert.equal(first.takens, 1, name);
    assert.match(first.message().text, /now played in another tab/, name);
    assert.equal(second.state.mode, 'saving', name);
    assert.equal(second.readies, 1, name);
    assert.equal(second.FS.readFile('/data/game', { encoding: 'utf8' }), 'first tab', name);

    // The first tab writes nothing more; the second does.
    first.FS.writeFile('/data/game', 'stale');
    second.FS.writeFile('/data/more', 'second tab');
    await browser.loop.settle();
    assert.deepEqual(browser.indexedDB.stored('/data'), { '/data/game': 'first tab', '/data/more': 'second tab' }, name);

    // "Play here" in the stopped tab reloads it to take the game back.
    first.message().act();
    assert.equal(first.reloads, 1, name);
    assert.equal(browser.sessionStorage.get('burger-rush-take-over'), '1', name);
    const again = browser.openTab(restaurantStorageSync);
    assert.equal(browser.sessionStorage.has('burger-rush-take-over'), false, name);
    await browser.loop.settle();
    assert.equal(again.state.mode, 'saving', name);
    assert.equal(second.state.mode, 'taken', name);
  }
});

test('a tab taken over while its sync runs lets the sync go: nothing of it is stored', async () => {
  const browser = new FakeBrowser();
  const first = await savingTab(browser);
  first.FS.writeFile('/data/game', 'before');
  await browser.loop.settle();
  first.FS.writeFile('/data/game', 'cut short');
  while (!first.state.transaction) {
    browser.loop.tasks.sort((a, b) => a.at - b.at || a.serial - b.serial);
    browser.loop.tasks.shift().fn();
  }
  browser.sessionStorage.set('burger-rush-take-over', '1');
  browser.openTab(restaurantStorageSync);
  await browser.loop.settle();
  assert.equal(first.state.mode, 'taken');
  assert.equal(browser.indexedDB.stored('/data')['/data/game'], 'before');
});
