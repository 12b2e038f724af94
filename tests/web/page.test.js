// The page in headless Chromium, served locally: it draws the restaurant, plays by touch
// and by the bot, keeps its game in IndexedDB across reloads, starts offline after one
// visit, fits a phone held upright, sets a damaged save aside, and hands its recording to
// the player as a download that the desktop build replays.
'use strict';
const assert = require('node:assert/strict');
const { test, before, after } = require('node:test');
const h = require('./pageHarness.js');

let server;
before(async () => { server = await h.serve(); });
after(async () => { await server.close(); });

// The canvas's pixels as the game drew them in the last frame (read in the same frame).
async function canvasPixels(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
    const gl = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = gl.width;
    copy.height = gl.height;
    const c = copy.getContext('2d');
    c.drawImage(gl, 0, 0);
    resolve({ width: copy.width, height: copy.height, data: Array.from(c.getImageData(0, 0, copy.width, copy.height).data) });
  })));
}

test('the canvas shows the restaurant in its own colours', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage({ viewport: { width: 640, height: 360 } });
    await page.goto(server.url);
    const playing = await h.waitFor(page, h.playing(30), 'thirty frames');
    // The page times its own work of each frame.
    const work = playing.frameWorkMs;
    assert.ok(work.frames >= 10 && work.median > 0 && work.p99 >= work.median, JSON.stringify(work));
    const { data, width, height } = await canvasPixels(page);
    assert.equal(width, 640);
    assert.equal(height, 360);
    const colours = new Set();
    let floor = 0, grey = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      colours.add((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
      if (r > 200 && g > 180 && b > 150 && r > b + 15) floor++;  // the warm floor tiles
      if (Math.abs(r - b) < 12 && Math.abs(r - g) < 12 && r > 120) grey++;  // walls and counters
    }
    const pixels = width * height;
    assert.ok(colours.size > 200, `only ${colours.size} colours: blank or flat`);
    assert.ok(floor > pixels * 0.15, `floor tiles cover ${(100 * floor / pixels).toFixed(1)}%`);
    assert.ok(grey > pixels * 0.05, `walls and counters cover ${(100 * grey / pixels).toFixed(1)}%`);
  } finally {
    await browser.close();
  }
});

test('a touch drag steers the player while a second finger taps the settings button', async () => {
  const browser = await h.launch();
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 450 }, hasTouch: true });
    const page = await context.newPage();
    await page.goto(server.url);
    const start = await h.waitFor(page, h.playing(20), 'twenty frames');
    const settings = start.hud.find((e) => e.name === 'HUD/SettingsButton');
    assert.ok(settings, `no settings button in ${JSON.stringify(start.hud.map((e) => e.name))}`);
    const panelShown = (s) => s.hud.some((e) => e.name.startsWith('HUD/SettingsPanel/'));
    assert.ok(!panelShown(start));
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const finger = (x, y) => ({ x, y, id: 1 });
    const [x0, y0, x1, y1] = settings.rect;
    const tap = { x: (x0 + x1) / 2, y: (y0 + y1) / 2, id: 2 };
    // A touch the system takes away (touchcancel) clicks nothing.
    await touch('touchStart', [tap]);
    await touch('touchCancel', []);
    await page.waitForTimeout(200);
    assert.ok(!panelShown(await h.status(page)), 'a cancelled touch opened the settings');
    await touch('touchStart', [finger(400, 300)]);
    for (let i = 1; i <= 20; ++i) {
      await touch('touchMove', [finger(400 + 4 * i, 300)]);
      await page.waitForTimeout(25);
    }
    // Holding the stick to the right, a second finger taps the settings button.
    await touch('touchStart', [finger(480, 300), tap]);
    await page.waitForTimeout(100);
    await touch('touchMove', [finger(482, 300), tap]);
    await page.waitForTimeout(700);
    await touch('touchEnd', []);
    await page.waitForTimeout(100);
    const moved = await h.status(page);
    const dx = moved.player[0] - start.player[0], dz = moved.player[2] - start.player[2];
    assert.ok(Math.hypot(dx, dz) > 1.0, `the player moved only ${Math.hypot(dx, dz).toFixed(2)}`);
    assert.ok(panelShown(moved), 'the tap while steering opened the settings');
  } finally {
    await browser.close();
  }
});

test('the arrow keys and WASD steer on a desktop', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage({ viewport: { width: 800, height: 450 } });
    await page.goto(server.url);
    let before = await h.waitFor(page, h.playing(20), 'twenty frames');
    for (const key of ['ArrowLeft', 'KeyW']) {
      await page.keyboard.down(key);
      await page.waitForTimeout(600);
      await page.keyboard.up(key);
      await page.waitForTimeout(100);
      const after = await h.status(page);
      const moved = Math.hypot(after.player[0] - before.player[0], after.player[2] - before.player[2]);
      assert.ok(moved > 0.5, `${key} moved the player only ${moved.toFixed(2)}`);
      before = after;
    }
  } finally {
    await browser.close();
  }
});

test('F9 and the settings panel\'s button download a recording the desktop build replays', async () => {
  const { execFileSync } = require('node:child_process');
  const fs = require('node:fs');
  const os = require('node:os');
  const path = require('node:path');
  const native = process.env.RESTAURANT_NATIVE || path.join(h.root, 'build', 'restaurant');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-download-'));
  const browser = await h.launch();
  try {
    const page = await browser.newPage({ viewport: { width: 800, height: 450 } });
    const lines = h.watchConsole(page);
    await page.goto(server.url + '?autoplay');
    const centre = (s, name) => {
      const e = s.hud.find((x) => x.name === name);
      assert.ok(e, `no ${name} in ${JSON.stringify(s.hud.map((x) => x.name))}`);
      return [(e.rect[0] + e.rect[2]) / 2, (e.rect[1] + e.rect[3]) / 2];
    };
    const ways = [
      ['F9', async () => { await page.keyboard.press('F9'); }],
      ['the button', async () => {
        await page.mouse.click(...centre(await h.status(page), 'HUD/SettingsButton'));
        const open = await h.waitFor(page, (s) => s.hud.some((e) => e.name === 'HUD/SettingsPanel/SaveRecording'),
                                     'the settings panel');
        await page.mouse.click(...centre(open, 'HUD/SettingsPanel/SaveRecording'));
      }],
    ];
    for (const [way, save] of ways) {
      await h.waitFor(page, (s) => s.frames >= 120, 'two seconds of play');
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), save()]);
      const name = download.suggestedFilename();
      assert.match(name, /^recording-\d{4}-\d\d-\d\d-\d{6}\.replay$/, way);
      // The console line may reach us after the download itself.
      let line;
      for (let waited = 0; !(line = lines.find((l) => l.includes(`written to the download ${name}`))) && waited < 5000;
           waited += 50) {
        await page.waitForTimeout(50);
      }
      assert.ok(line && /^log: Recording of the session so far \(.+ of game time, \d+ frames\)/.test(line),
                `${way}: no line saying what was saved in:\n${lines.join('\n')}`);
      const file = path.join(dir, `${way}.replay`);
      await download.saveAs(file);
      const out = execFileSync(native, ['--replay', file, '--headless'], { encoding: 'utf8' });
      assert.match(out, /The replay matches the recording: [1-9]\d* frames played, [1-9]\d* state hashes compared\./, way);
      lines.length = 0;
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a mistake in the address gets a clear message instead of the game', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage();
    const lines = h.watchConsole(page);
    await page.goto(server.url + '?autoplay&level=2');
    await page.waitForFunction(() => document.getElementById('problem').style.display === 'block');
    const shown = await page.textContent('#problem');
    assert.match(shown, /The game cannot start: the page has no option 'level'/);
    assert.ok(lines.some((l) => l.startsWith('error: ') && l.includes("no option 'level'")), lines.join('\n'));
    assert.equal(await h.status(page), null);
  } finally {
    await browser.close();
  }
});

test('the bot buys the grill; after a reload the wallet and the grill are back', async () => {
  const { context, close } = await h.launchPersistent();
  try {
    const page = await context.newPage();
    await page.goto(server.url + '?autoplay');
    await h.waitFor(page, (s) => s.purchases.some((p) => p.name === 'BuyGrill') && s.earned > 0,
                    'the grill bought and food sold', 60000);
    // Hidden, the game pauses (and saves); its time stands still.
    await h.setHidden(page, true);
    const hidden = await h.waitFor(page, (s) => !s.active && h.synced(s), 'the save in IndexedDB');
    await page.waitForTimeout(300);
    const later = await h.status(page);
    assert.equal(later.frames, hidden.frames, 'no frames while hidden');
    assert.equal(later.seconds, hidden.seconds);
    await h.setHidden(page, false);
    await h.waitFor(page, (s) => s.active && s.frames > hidden.frames, 'play again once shown');
    await h.setHidden(page, true);
    const kept = await h.waitFor(page, (s) => !s.active && h.synced(s), 'the save in IndexedDB');

    await page.goto(server.url);
    const back = await h.waitFor(page, h.playing(5), 'the game after the reload');
    assert.equal(back.wallet, kept.wallet);
    assert.equal(back.machines.burgerMachine.active, true, 'the grill is back');
    assert.equal(back.machines.burgerMachine.capacity, kept.machines.burgerMachine.capacity);
  } finally {
    await close();
  }
});

test('after one visit the game starts with no network', async () => {
  const own = await h.serve();
  const browser = await h.launch();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(own.url);
    await h.waitFor(page, h.playing(5), 'the first visit');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null || location.reload(), null,
                               { timeout: 20000 });
    await own.close();
    await context.setOffline(true);
    await page.reload();
    await h.waitFor(page, h.playing(5), 'the game offline');
  } finally {
    await browser.close();
  }
});

test('a new build replaces the cached files of the old one', async () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const path = require('node:path');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-page-'));
  fs.cpSync(h.pageDir, dir, { recursive: true });
  const own = await h.serve(dir);
  const browser = await h.launch();
  try {
    const page = await browser.newPage();
    await page.goto(own.url);
    await h.waitFor(page, h.playing(5), 'the first visit');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null || location.reload(), null,
                               { timeout: 20000 });
    const version = (text) => text.match(/const VERSION = '([^']+)'/)[1];
    const old = version(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'));
    assert.deepEqual(await page.evaluate(() => caches.keys()), ['burger-rush-' + old]);
    // The next build: another index.html, and so another version.
    fs.appendFileSync(path.join(dir, 'index.html'), '<!-- the next build -->\n');
    const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(dir, 'sw.js'), sw.replace(`'${old}'`, "'next'"));
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction(() => caches.keys().then((k) => k.length === 1 && k[0] === 'burger-rush-next'), null,
                               { timeout: 20000, polling: 200 });
    await page.reload();
    await h.waitFor(page, h.playing(5), 'the game of the new build');
    const html = await page.evaluate(() => caches.open('burger-rush-next').then((c) => c.match('index.html'))
                                               .then((r) => r.text()));
    assert.match(html, /the next build/);
  } finally {
    await browser.close();
    await own.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a phone held upright (390 x 844 at 3x) shows the whole interface, sharp', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                         hasTouch: true });
    await page.goto(server.url);
    const s = await h.waitFor(page, h.playing(10), 'ten frames');
    assert.deepEqual(s.size, [1170, 2532]);
    const onScreen = (t) => {
      for (const e of t.hud) {
        const [x0, y0, x1, y1] = e.rect;
        assert.ok(x0 >= -0.5 && y0 >= -0.5 && x1 <= 1170.5 && y1 <= 2532.5,
                  `${e.name} at ${e.rect.map((v) => v.toFixed(0))} leaves the screen`);
      }
    };
    for (const name of ['HUD/Wallet', 'HUD/Wallet/Label', 'HUD/SettingsButton'])
      assert.ok(s.hud.some((e) => e.name === name), `${name} is not shown`);
    onScreen(s);
    // The settings panel too, opened by a tap (CSS pixels are a third of the picture's).
    const [x0, y0, x1, y1] = s.hud.find((e) => e.name === 'HUD/SettingsButton').rect;
    await page.touchscreen.tap((x0 + x1) / 6, (y0 + y1) / 6);
    const opened = await h.waitFor(page, (t) => t.hud.some((e) => e.name.startsWith('HUD/SettingsPanel/')),
                                   'the settings panel');
    onScreen(opened);
    // Turned to landscape, the picture follows.
    await page.setViewportSize({ width: 844, height: 390 });
    await h.waitFor(page, (t) => t.size[0] === 2532 && t.size[1] === 1170, 'the turned picture');
  } finally {
    await browser.close();
  }
});

test('a damaged save in storage is set aside with an error and the game starts', async () => {
  const { context, close } = await h.launchPersistent();
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await h.waitFor(page, (s) => h.synced(s), 'a first save');
    // The stored save is damaged while no game runs.
    await page.goto(server.url + 'manifest.webmanifest');
    await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644,
                                          contents: new TextEncoder().encode('{"playerMoney": 5, "machines": [') },
                                        '/data/savegame.json');
        tx.oncomplete = () => { db.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }));
    const lines = h.watchConsole(page);
    await page.goto(server.url);
    await h.waitFor(page, (s) => h.playing(10)(s) && h.synced(s), 'the game despite the damaged save');
    const error = lines.find((l) => l.startsWith('error: ') && l.includes("The save file '/data/savegame.json' cannot be loaded"));
    assert.ok(error, `no error line in:\n${lines.join('\n')}`);
    assert.match(error, /kept as '\/data\/savegame\.json\.bad'/);
    const kept = await page.evaluate(() => FS.readFile('/data/savegame.json.bad', { encoding: 'utf8' }));
    assert.equal(kept, '{"playerMoney": 5, "machines": [');
  } finally {
    await close();
  }
});
