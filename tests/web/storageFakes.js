// What the page's storage sync (app/web/script/StorageSync.js) touches, faked for node:
// one event loop of tasks run in order by the test, a file system with the calls of
// emscripten's FS the sync uses, an IndexedDB with faults to order, Web Locks and
// BroadcastChannel shared between the fake tabs of one browser.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

// The sync's one function, loaded as the page links it and leaving node's globals alone.
function loadStorageSync() {
  const file = path.join(__dirname, '../../app/web/script/StorageSync.js');
  const source = fs.readFileSync(file, 'utf8');
  return vm.runInThisContext(`(function() {\n${source}\nreturn restaurantStorageSync;\n})()`, { filename: file });
}

// The browser's tasks, run one at a time in the order they were due.
class Loop {
  constructor() { this.tasks = []; this.now = 0; this.serial = 0; }
  post(fn, ms = 0) { this.tasks.push({ fn, at: this.now + ms, serial: this.serial++ }); }
  // Runs tasks (and the promises they settle) until none is left.
  async settle() {
    for (let guard = 0; guard < 10000; ++guard) {
      await new Promise((resolve) => setImmediate(resolve));
      if (!this.tasks.length) return;
      this.tasks.sort((a, b) => a.at - b.at || a.serial - b.serial);
      const task = this.tasks.shift();
      this.now = Math.max(this.now, task.at);
      task.fn();
    }
    throw new Error('the tasks never settle');
  }
}

const S_IFMT = 0o170000, S_IFDIR = 0o040000, S_IFREG = 0o100000;

// The data folder's file system: every write ends in close() and every change goes through
// the FS object's own calls, as in emscripten's FS, so the sync's hooks see them.
class FakeFS {
  constructor() { this.nodes = new Map(); this.nodes.set('/', { mode: S_IFDIR | 0o777, mtime: new Date(0) }); }
  isDir(mode) { return (mode & S_IFMT) === S_IFDIR; }
  isFile(mode) { return (mode & S_IFMT) === S_IFREG; }
  node(p) {
    const n = this.nodes.get(p);
    if (!n) throw new Error(`ENOENT ${p}`);
    return n;
  }
  parentOf(p) { return p.slice(0, p.lastIndexOf('/')) || '/'; }
  mkdir(p, mode = 0o777) {
    if (this.nodes.has(p)) throw new Error(`EEXIST ${p}`);
    if (!this.isDir(this.node(this.parentOf(p)).mode)) throw new Error(`ENOTDIR ${p}`);
    this.nodes.set(p, { mode: S_IFDIR | (mode & 0o777), mtime: new Date(0) });
  }
  mkdirTree(p, mode) {
    let at = '';
    for (const part of p.split('/').filter(Boolean)) {
      at += '/' + part;
      if (!this.nodes.has(at)) this.mkdir(at, mode);
    }
  }
  readdir(dir) {
    this.node(dir);
    const names = [...this.nodes.keys()].filter((p) => p !== dir && this.parentOf(p) === dir)
      .map((p) => p.slice(dir.length + (dir === '/' ? 0 : 1)));
    return ['.', '..', ...names];
  }
  stat(p) { const n = this.node(p); return { mode: n.mode, mtime: n.mtime }; }
  readFile(p, options) {
    const data = new Uint8Array(this.node(p).contents);
    return options && options.encoding === 'utf8' ? Buffer.from(data).toString('utf8') : data;
  }
  writeFile(p, data) {
    if (!this.isDir(this.node(this.parentOf(p)).mode)) throw new Error(`ENOTDIR ${p}`);
    const old = this.nodes.get(p);
    // The clock as a privacy mode gives it: never moving.
    this.nodes.set(p, { mode: old ? old.mode : S_IFREG | 0o666, mtime: new Date(0),
                        contents: typeof data === 'string' ? new TextEncoder().encode(data) : new Uint8Array(data) });
    this.close({ path: p, flags: 1 });
  }
  close() {}
  chmod(p, mode) { this.node(p).mode = mode; }
  utime(p, atime, mtime) { this.node(p).mtime = new Date(mtime); }
  unlink(p) { this.node(p); this.nodes.delete(p); }
  rmdir(p) {
    if (this.readdir(p).length > 2) throw new Error(`ENOTEMPTY ${p}`);
    this.nodes.delete(p);
  }
  rename(from, to) {
    const n = this.node(from);
    this.nodes.delete(from);
    this.nodes.set(to, n);
  }
}

const domError = (message, name) => Object.assign(new Error(message), { name });

// One browser's IndexedDB. `faults` fails what the test orders, once each:
//   open: 'throw' | 'error'   the next open throws or fails
//   put: N                    the Nth put of the next write throws (a file too big, say)
//   commit: true              the next write ends aborted (a full disk)
class FakeIndexedDB {
  constructor(loop) { this.loop = loop; this.databases = new Map(); this.connections = []; this.faults = {}; }
  // The stored entries of a database's one store, as plain data for the test.
  stored(name) {
    const db = this.databases.get(name);
    const out = {};
    if (db) for (const [key, value] of db.stores.get('FILE_DATA')) {
      out[key] = value.contents ? Buffer.from(value.contents).toString('utf8') : 'folder';
    }
    return out;
  }
  open(name, version) {
    if (this.faults.open === 'throw') {
      delete this.faults.open;
      throw domError('The connection to the database was lost', 'UnknownError');
    }
    const request = { result: null, error: null, transaction: null };
    const fail = this.faults.open === 'error';
    delete this.faults.open;
    this.loop.post(() => {
      if (fail) {
        request.error = domError('The database did not open', 'UnknownError');
        request.onerror({ preventDefault() {} });
        return;
      }
      let data = this.databases.get(name);
      const connection = new FakeConnection(this, name);
      request.result = connection;
      if (!data || data.version < version) {
        data = data || { version, stores: new Map() };
        data.version = version;
        this.databases.set(name, data);
        request.transaction = { objectStore: (store) => connection.storeOf(store) };
        request.onupgradeneeded();
      }
      this.connections.push(connection);
      request.onsuccess();
    });
    return request;
  }
  // Another tab deletes the database: each open connection hears of it first.
  deleteDatabase(name) {
    this.loop.post(() => {
      for (const c of this.connections.filter((c) => c.name === name && !c.closed)) {
        if (c.onversionchange) c.onversionchange({ newVersion: null });
      }
      this.databases.delete(name);
    });
  }
  // The site's storage cleared under the page: the store is there, empty.
  clear(name) { this.databases.get(name).stores.get('FILE_DATA').clear(); }
}

class FakeConnection {
  constructor(idb, name) { this.idb = idb; this.name = name; this.closed = false; }
  get objectStoreNames() { return { contains: (n) => this.data().stores.has(n) }; }
  data() { return this.idb.databases.get(this.name); }
  storeOf(name) { return { indexNames: { contains: () => true }, createIndex() {} }; }
  createObjectStore(name) { this.data().stores.set(name, new Map()); return this.storeOf(name); }
  close() { this.closed = true; }
  transaction(names) {
    if (this.closed || !this.data()) throw domError('The database connection is closing', 'InvalidStateError');
    return new FakeTransaction(this, names[0]);
  }
}

class FakeTransaction {
  constructor(connection, name) {
    this.idb = connection.idb;
    this.live = connection.data().stores.get(name);
    this.copy = new Map(this.live);
    this.pending = 0;
    this.ended = false;
    this.error = null;
    this.puts = 0;
    this.idb.loop.post(() => this.maybeEnd());
  }
  request(result) {
    if (this.ended) throw domError('The transaction has finished', 'TransactionInactiveError');
    const request = { result };
    ++this.pending;
    this.idb.loop.post(() => {
      --this.pending;
      if (this.ended) return;
      if (request.onsuccess) request.onsuccess();
      this.maybeEnd();
    });
    return request;
  }
  objectStore() {
    return {
      put: (value, key) => {
        if (this.idb.faults.put && ++this.puts === this.idb.faults.put) {
          delete this.idb.faults.put;
          throw domError('The value is too big', 'DataError');
        }
        const contents = value.contents && new Uint8Array(value.contents);
        this.copy.set(key, { ...value, contents });
        return this.request();
      },
      delete: (key) => { this.copy.delete(key); return this.request(); },
      count: () => this.request(this.copy.size),
      openCursor: () => {
        const keys = [...this.copy.keys()].sort();
        const cursorAt = (i) => (i < keys.length ? {
          primaryKey: keys[i], value: this.copy.get(keys[i]),
          continue: () => { request.result = cursorAt(i + 1); ++this.pending; this.idb.loop.post(fire); },
        } : null);
        const request = this.request(cursorAt(0));
        const fire = () => { --this.pending; request.onsuccess(); this.maybeEnd(); };
        return request;
      },
    };
  }
  maybeEnd() {
    if (this.ended || this.pending) return;
    this.ended = true;
    if (this.idb.faults.commit) {
      delete this.idb.faults.commit;
      this.error = domError('The disk is full', 'QuotaExceededError');
      this.idb.loop.post(() => this.onabort && this.onabort());
      return;
    }
    this.live.clear();
    for (const [key, value] of this.copy) this.live.set(key, value);
    this.idb.loop.post(() => this.oncomplete && this.oncomplete());
  }
  abort() {
    if (this.ended) throw domError('The transaction has finished', 'InvalidStateError');
    this.ended = true;
    this.idb.loop.post(() => this.onabort && this.onabort());
  }
}

// Web Locks of one browser: the holder keeps its lock until another tab steals it.
class FakeLocks {
  constructor(loop) { this.loop = loop; this.held = new Map(); }
  request(name, options, callback) {
    return new Promise((resolve, reject) => {
      this.loop.post(() => {
        const holder = this.held.get(name);
        if (holder && options.ifAvailable) return resolve(callback(null));
        if (holder) holder.reject(domError('The lock was stolen', 'AbortError'));
        this.held.set(name, { reject });
        Promise.resolve(callback({ name })).then(resolve, reject);
      });
    });
  }
}

// BroadcastChannel of one browser: a message reaches every other channel of its name.
function fakeBroadcastChannel(loop) {
  const open = [];
  return class FakeBroadcastChannel {
    constructor(name) { this.name = name; open.push(this); }
    postMessage(data) {
      for (const other of open.filter((c) => c !== this && c.name === this.name)) {
        loop.post(() => other.onmessage && other.onmessage({ data }));
      }
    }
  };
}

// One browser: its loop, storage, locks and channel, where tabs open.
class FakeBrowser {
  constructor({ locks = true, channel = true, indexedDB = true } = {}) {
    this.loop = new Loop();
    this.indexedDB = indexedDB ? new FakeIndexedDB(this.loop) : undefined;
    this.locks = locks ? new FakeLocks(this.loop) : undefined;
    this.BroadcastChannel = channel ? fakeBroadcastChannel(this.loop) : undefined;
    this.sessionStorage = new Map();
  }
  // A tab of the game: its own file system and the sync, opened on `folder`.
  openTab(restaurantStorageSync, folder = '/data') {
    const tab = { FS: new FakeFS(), shown: [], readies: 0, takens: 0, reloads: 0, logged: [] };
    const browser = this;
    const session = this.sessionStorage;
    const log = (level) => (text) => tab.logged.push([level, String(text)]);
    tab.window = {
      get indexedDB() { return browser.indexedDB; },
      navigator: { locks: this.locks },
      BroadcastChannel: this.BroadcastChannel,
      sessionStorage: { getItem: (k) => (session.has(k) ? session.get(k) : null),
                        setItem: (k, v) => session.set(k, String(v)), removeItem: (k) => session.delete(k) },
      setTimeout: (fn, ms) => this.loop.post(fn, ms),
      console: { log: log('log'), warn: log('warn'), error: log('error') },
      location: { reload: () => ++tab.reloads },
    };
    tab.state = restaurantStorageSync({
      folder, FS: tab.FS, window: tab.window,
      show: (text, action, act, stays) => tab.shown.push({ text, action, act, stays }),
      ready: () => ++tab.readies,
      taken: () => ++tab.takens,
    });
    tab.state.open();
    // The message on show now (null once put away).
    tab.message = () => (tab.shown.length ? tab.shown[tab.shown.length - 1] : { text: null });
    return tab;
  }
}

module.exports = { loadStorageSync, FakeBrowser, FakeFS };
