// What the page's tests share: a static server for the built page (build-web/page), and
// Debian's chromium (on PATH, or RESTAURANT_CHROMIUM) driven by playwright-core with
// software WebGL and no network of its own.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const pageDir = process.env.RESTAURANT_PAGE_DIR || path.join(root, 'build-web', 'page');

// A program on PATH (or the setting's path, or one of `candidates`); throws with what to
// install when it is missing.
function findProgram(setting, name, candidates, install) {
  const dirs = (process.env.PATH || '').split(path.delimiter).filter(Boolean);
  for (const file of [process.env[setting], ...dirs.map((d) => path.join(d, name)), ...candidates]) {
    if (file && fs.existsSync(file) && fs.statSync(file).isFile()) return file;
  }
  throw new Error(`${name} not found on PATH (or ${setting}): scripts/install-deps installs ${install}`);
}

const chromiumPath = findProgram('RESTAURANT_CHROMIUM', 'chromium', [], 'chromium');
// Chromium's sandbox cannot run as root; anyone else keeps it.
const chromiumSandbox = !(process.getuid && process.getuid() === 0);

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

// Serves the page's folder on 127.0.0.1 at a free port until close(). Options: `copies`,
// first folders of the address that serve the folder too (copies of the game on one site,
// as '/a/' and '/b/'); `edit(name, bytes, copy)`, what the answer for a file holds instead
// of its bytes (a server that cuts a file short).
async function serve(dir = pageDir, { copies = [], edit = null } = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    // A page of the game's origin where the game does not run (to change its storage).
    if (url.pathname === '/blank') {
      res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>blank</title>');
      return;
    }
    let copy = '';
    let name = decodeURIComponent(url.pathname.slice(1));
    const first = name.split('/')[0];
    if (copies.includes(first)) {
      copy = first;
      name = name.slice(first.length + 1);
    }
    if (name === '') name = 'index.html';
    const file = path.join(dir, name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-cache' });
    if (edit) res.end(edit(name, fs.readFileSync(file), copy));
    else fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => { for (const s of sockets) s.destroy(); server.close(resolve); }),
  };
}

const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                    '--disable-component-update', '--disable-default-apps', '--disable-sync', '--no-first-run',
                    '--autoplay-policy=no-user-gesture-required'];

function launch() {
  return chromium.launch({ executablePath: chromiumPath, args: launchArgs, chromiumSandbox });
}

// A browser whose profile (IndexedDB, service worker) lives in a fresh folder, for reloads;
// or in `profile`, which is kept, for browsers started one after the other on one profile.
async function launchPersistent(options = {}, profile = null) {
  const folder = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-profile-'));
  const context = await chromium.launchPersistentContext(folder, { executablePath: chromiumPath, args: launchArgs,
                                                                    chromiumSandbox,
                                                                    ...options });
  const close = async () => {
    await context.close();
    if (!profile) fs.rmSync(folder, { recursive: true, force: true });
  };
  return { context, close };
}

// Collects the page's console lines.
function watchConsole(page) {
  const lines = [];
  page.on('console', (m) => lines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  return lines;
}

// The game's status (WebPage::Status), or null before the game runs: runs in the page.
function readStatus() {
  if (typeof Module === 'undefined' || !Module._restaurant_status || !Module.calledRun) return null;
  const pointer = Module._restaurant_status();
  const text = UTF8ToString(pointer);
  Module._free(pointer);
  const s = JSON.parse(text);
  return Object.keys(s).length ? s : null;
}

async function status(page) {
  return page.evaluate(readStatus);
}

// How long a wait may go on, judged by the game rather than the clock: as many frames as a
// game at 60 frames a second plays in `budgetMs`, however slowly a loaded machine draws
// them; but never `budgetMs` without a new frame (a page that stopped, or one that is
// hidden while it saves), nor five times `budgetMs` in all. Call it with each status; it
// says whether the wait goes on.
function patience(budgetMs) {
  const start = Date.now();
  let first = null, last = null, lastAt = start;
  return (s) => {
    const now = Date.now();
    const frames = s && typeof s === 'object' && typeof s.frames === 'number' ? s.frames : null;
    if (frames !== null) {
      if (first === null || frames < first) first = frames;  // a reload starts the count again
      if (frames !== last) [last, lastAt] = [frames, now];
    }
    if (now - lastAt > budgetMs || now - start > 5 * budgetMs) return false;
    return frames === null || frames - first < (budgetMs / 1000) * 60;
  };
}

// Waits until `check(status)` holds (polling), and returns that status; `budgetMs` as
// patience() takes it.
async function waitFor(page, check, what, budgetMs = 30000) {
  const goOn = patience(budgetMs);
  let last = null;
  do {
    last = await status(page);
    if (last && check(last)) return last;
    await page.waitForTimeout(100);
  } while (goOn(last));
  throw new Error(`timed out waiting for ${what}; last status: ${JSON.stringify(last)}`);
}

const playing = (minFrames = 10) => (s) => s.frames >= minFrames;

// All saves have reached IndexedDB.
const synced = (s) => s.syncs.started > 0 && s.syncs.finished === s.syncs.started;

// Runs in a page of the game's origin: the text of the stored file `key`
// ('/data/savegame.json') as it is in IndexedDB, or null. Any driver's evaluate takes it.
function readStoredFile(key) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(null);
        return;
      }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
      get.onerror = () => reject(get.error);
    };
  });
}

// A stored file's text, read from IndexedDB beside the game (null when there is none).
function storedFile(page, name) {
  return page.evaluate(readStoredFile, '/data/' + name);
}

// Writes a file's text into IndexedDB beside the game, as the page stores its files.
// Runs in a page of the game's origin while no game runs there: puts `contents` in
// IndexedDB as the stored file `key` ('/data/savegame.json'). Any driver's evaluate takes it.
function putStoredFile([key, contents]) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(contents) },
                                      key);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// Runs in the game's page: what the canvas shows in this frame (read in the same frame):
// its size, how many colours, and the shares of warm floor tiles and of grey walls and
// counters. Any driver's evaluate takes it.
function drawnPicture() {
  return new Promise((resolve) => requestAnimationFrame(() => {
    const gl = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = gl.width;
    copy.height = gl.height;
    const c = copy.getContext('2d');
    c.drawImage(gl, 0, 0);
    const data = c.getImageData(0, 0, copy.width, copy.height).data;
    const colours = new Set();
    let floor = 0, grey = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      colours.add((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
      if (r > 200 && g > 180 && b > 150 && r > b + 15) floor++;  // the warm floor tiles
      if (Math.abs(r - b) < 12 && Math.abs(r - g) < 12 && r > 120) grey++;  // walls and counters
    }
    const pixels = data.length / 4;
    resolve({ width: copy.width, height: copy.height, colours: colours.size, floor: floor / pixels, grey: grey / pixels,
              webgl2: typeof WebGL2RenderingContext !== 'undefined' && gl.getContext('webgl2') !== null });
  }));
}

function storeFile(page, name, text) {
  return page.evaluate(putStoredFile, ['/data/' + name, text]);
}

// Tells the page it is hidden or shown, as the browser does when the tab is switched or
// the phone is locked.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

module.exports = { root, pageDir, findProgram, serve, readStatus, launch, launchPersistent, watchConsole, status,
                   waitFor, playing, synced, readStoredFile, storedFile, storeFile, putStoredFile, drawnPicture, patience,
                   setHidden };
