// Kill test in the browser: the stored game survives the browser being killed at any
// moment. The bot plays the page on one profile; the browser's main process is killed
// with SIGKILL at a random moment, KILL_TEST_KILLS times (default 20), and started again on
// the same profile after each kill. A quarter of the kills fall anywhere in play, a quarter
// just after the game handed a save to IndexedDB (it saves on every wallet change), a
// quarter just after the page was hidden (its pause save on its way), a quarter while the
// tab is being closed (its quit save on its way). The page notes every
// save it hands to IndexedDB and every write IndexedDB confirmed. After each kill:
//   - the stored save is one the game wrote, and not older than the last confirmed one;
//   - the next start reads it, plays it and says nothing about a damaged save, and no save
//     is set aside ("savegame.json.bad").
// KILL_TEST_SEED fixes the random moments (default: a random seed, printed).
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');
const h = require('./pageHarness.js');

const kills = Number(process.env.KILL_TEST_KILLS || 20);
const seed = Number(process.env.KILL_TEST_SEED || Math.floor(Math.random() * 2 ** 31));

let server;
before(async () => { server = await h.serve(); });
after(async () => { await server.close(); });

// A small seeded generator (mulberry32): the same seed, the same moments.
function generator(state) {
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The main process of the browser started on `profile` (the others end with it).
function browserPid(profile) {
  for (const line of execFileSync('ps', ['-eo', 'pid=,args='], { encoding: 'utf8' }).split('\n')) {
    const [, pid, args] = line.trim().match(/^(\d+) (.*)$/) || [];
    if (args && args.includes(`--user-data-dir=${profile}`) && !args.includes('--type=')) return Number(pid);
  }
  throw new Error(`no browser runs on ${profile}`);
}

// Notes each save handed to IndexedDB and each write IndexedDB confirmed.
function noteSaves() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function(entry, key) {
    const request = put.apply(this, arguments);
    if (key === '/data/savegame.json') {
      const text = new TextDecoder().decode(entry.contents);
      window.noteSave('handed', text);
      this.transaction.addEventListener('complete', () => window.noteSave('stored', text));
    }
    return request;
  };
}

// The bound is a guard against a browser that does not end, far above a loaded machine's run.
test(`the stored game survives ${kills} kills of the browser`, { timeout: kills * 60000 }, async () => {
  const random = generator(seed);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-kill-profile-'));
  const figures = { kills: 0, checked: 0, lost: 0, setAside: 0, notNoted: 0, savesNoted: 0, behindMs: 0 };
  console.log(`kill test: ${kills} kills, seed ${seed}`);
  let notes = [];  // this run's saves in order: {kind, text, at}
  try {
    for (let run = 0; run <= kills; ++run) {
      const { context } = await h.launchPersistent({ viewport: { width: 320, height: 180 } }, profile);
      const pid = browserPid(profile);
      const page = await context.newPage();
      const lines = h.watchConsole(page);
      // What the kill before left, against what that run noted.
      await page.goto(server.url + 'manifest.webmanifest');
      const stored = await h.storedFile(page, 'savegame.json');
      if (run > 0) {
        figures.checked++;
        const stores = notes.filter((n) => n.kind === 'stored');
        const last = stores.length ? stores[stores.length - 1] : null;
        const at = notes.map((n) => n.text).lastIndexOf(stored);
        if (at < 0) {
          figures.notNoted++;  // handed over in the last moment, its note lost with the browser
          assert.ok(stored && JSON.parse(stored).playerMoney !== undefined, `run ${run}: the stored save is no save`);
        } else {
          if (last && at < notes.indexOf(last) && stored !== last.text) {
            figures.lost++;
            assert.fail(`run ${run}: the stored save is older than the last one IndexedDB confirmed (seed ${seed})`);
          }
          // How much play the kill cost: from the first save the store missed to the kill.
          const missed = notes.slice(at + 1).find((n) => n.kind === 'handed' && n.text !== stored);
          if (missed) figures.behindMs = Math.max(figures.behindMs, notes.killedAt - missed.at);
        }
      }
      notes = [];
      notes.killedAt = 0;
      await page.exposeFunction('noteSave', (kind, text) => notes.push({ kind, text, at: Date.now() }));
      await page.addInitScript(noteSaves);
      await page.goto(server.url + '?autoplay');
      const start = await h.waitFor(page, h.playing(5), `run ${run}: the game`);
      const setAside = lines.filter((l) => l.includes('cannot be loaded'));
      if (run > 0) assert.equal(start.storage, 'saving', `run ${run}: ${lines.join('\n')}`);
      const bad = await page.evaluate(() => FS.analyzePath('/data/savegame.json.bad').exists);
      if (setAside.length || bad) {
        figures.setAside++;
        assert.fail(`run ${run}: the stored save was set aside (seed ${seed}):\n${lines.join('\n')}`);
      }
      if (run === kills) {
        await context.close();
        break;
      }
      // The moment of the kill: in play, just after a save was handed to IndexedDB, just
      // after the page was hidden, or while the tab closes.
      const kind = run % 4;
      await h.waitFor(page, (s) => s.frames >= 5 + Math.floor(random() * 60), `run ${run}: play`);
      if (kind === 1) {
        const handed = notes.length;
        await h.waitFor(page, () => notes.length > handed, `run ${run}: a save`, 60000);
      }
      if (kind === 2) await h.setHidden(page, true);
      if (kind === 3) page.close({ runBeforeUnload: true }).catch(() => {});
      await new Promise((resolve) => setTimeout(resolve, Math.floor(random() * 60)));
      notes.killedAt = Date.now();
      const gone = new Promise((resolve) => context.once('close', resolve));
      process.kill(pid, 'SIGKILL');
      await gone;  // the browser ended with the kill
      figures.kills++;
      figures.savesNoted += notes.filter((n) => n.kind === 'stored').length;
      await context.close().catch(() => {});
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
    console.log(`kill test: ${figures.kills} kills, ${figures.checked} stored saves checked against ` +
                `${figures.savesNoted} confirmed writes, ${figures.lost} lost, ${figures.setAside} set aside, ` +
                `${figures.notNoted} newer than the last note; at most the last ${figures.behindMs} ms of play ` +
                `were not stored`);
  }
});
