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

test('the canvas shows the restaurant in its own colours', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage({ viewport: { width: 640, height: 360 } });
    await page.goto(server.url);
    const playing = await h.waitFor(page, h.playing(30), 'thirty frames');
    // The page times its own work of each frame.
    const work = playing.frameWorkMs;
    assert.ok(work.frames >= 10 && work.median > 0 && work.p99 >= work.median, JSON.stringify(work));
    const drawn = await page.evaluate(h.drawnPicture);
    assert.equal(drawn.width, 640);
    assert.equal(drawn.height, 360);
    assert.ok(drawn.colours > 200, `only ${drawn.colours} colours: blank or flat`);
    assert.ok(drawn.floor > 0.15, `floor tiles cover ${(100 * drawn.floor).toFixed(1)}%`);
    assert.ok(drawn.grey > 0.05, `walls and counters cover ${(100 * drawn.grey).toFixed(1)}%`);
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

test('F9 and, with ?dev, the settings panel\'s button download a recording the desktop build replays', async () => {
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
    await page.goto(server.url + '?autoplay&dev');
    const centre = (s, name) => {
      const e = s.hud.find((x) => x.name === name);
      assert.ok(e, `no ${name} in ${JSON.stringify(s.hud.map((x) => x.name))}`);
      return [(e.rect[0] + e.rect[2]) / 2, (e.rect[1] + e.rect[3]) / 2];
    };
    const ways = [
      ['F9', async () => { await page.keyboard.press('F9'); }],
      ['the button', async () => {
        await page.mouse.click(...centre(await h.status(page), 'HUD/SettingsButton'));
        const open = await h.waitFor(page, (s) => s.hud.some((e) => e.name === 'HUD/SettingsPanel/Developer/SaveRecording'),
                                     'the settings panel');
        await page.mouse.click(...centre(open, 'HUD/SettingsPanel/Developer/SaveRecording'));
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
    // Told in the address's terms, never the command line's flags.
    const mistakes = [
      ['?autoplay=1', /option 'autoplay' takes no value \(\?autoplay, not \?autoplay=1\)/],
      ['?fresh=yes', /option 'fresh' takes no value/],
      ['?seed', /option 'seed' needs a number \(as in \?seed=7\)/],
    ];
    for (const [query, told] of mistakes) {
      await page.goto(server.url + query);
      await page.waitForFunction(() => document.getElementById('problem').style.display === 'block');
      const text = await page.textContent('#problem');
      assert.match(text, told, query);
      assert.doesNotMatch(text, /flag|--/, query);
    }
  } finally {
    await browser.close();
  }
});

test('a new game by the bot buys the grill; after a reload the wallet and the grill are back', async () => {
  const { context, close } = await h.launchPersistent();
  try {
    const page = await context.newPage();
    await page.goto(server.url + '?fresh&autoplay');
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

    // The new game and the bot were this visit's: a reload plays on with the saved game.
    assert.equal(new URL(page.url()).search, '', 'the options are still in the address');
    await page.reload();
    const back = await h.waitFor(page, h.playing(5), 'the game after the reload');
    assert.equal(back.wallet, kept.wallet);
    assert.equal(back.machines.burgerMachine.active, true, 'the grill is back');
    assert.equal(back.machines.burgerMachine.capacity, kept.machines.burgerMachine.capacity);
    assert.deepEqual(back.purchases, [], 'the bot plays after the reload');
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
    // A player's panel: the developer controls come only with ?dev.
    assert.ok(!opened.hud.some((e) => e.name.startsWith('HUD/SettingsPanel/Developer')), 'developer controls shown');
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
    await h.storeFile(page, 'savegame.json', '{"playerMoney": 5, "machines": [');
    const lines = h.watchConsole(page);
    await page.goto(server.url);
    await h.waitFor(page, (s) => h.playing(10)(s) && h.synced(s), 'the game despite the damaged save');
    const error = lines.find((l) => l.startsWith('error: ') && l.includes("The save file '/data/savegame.json' cannot be loaded"));
    assert.ok(error, `no error line in:\n${lines.join('\n')}`);
    assert.match(error, /kept as '\/data\/savegame\.json\.bad'/);
    const kept = await page.evaluate(() => FS.readFile('/data/savegame.json.bad', { encoding: 'utf8' }));
    assert.equal(kept, '{"playerMoney": 5, "machines": [');
    // The player, who sees no console, is told why the game starts anew.
    const told = await page.evaluate(() => {
      const box = document.getElementById('storage');
      return box.style.display === 'block' ? box.firstChild.textContent : '';
    });
    assert.match(told, /saved game could not be loaded, so a new game has started.*kept as '\/data\/savegame\.json\.bad'/);
  } finally {
    await close();
  }
});
