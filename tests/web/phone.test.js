// The phone's ways in headless Chromium: the interface inside a notch's safe area, the
// page's own buttons clear of the game's at every size, a short vibration on a purchase
// and on a pile collected (with its switch, kept), the screen kept awake while playing,
// no zoom, selection, long-press menu or pull-to-refresh, and the install offer (the
// settings panel's button, Safari's one-time hint).
'use strict';
const assert = require('node:assert/strict');
const { test, before, after } = require('node:test');
const h = require('./pageHarness.js');

let server;
before(async () => { server = await h.serve(); });
after(async () => { await server.close(); });

const find = (s, name) => {
  const e = s.hud.find((x) => x.name === name);
  assert.ok(e, `no ${name} in ${JSON.stringify(s.hud.map((x) => x.name))}`);
  return e.rect;
};
// Where a hidden element at the top of the interface would be (the ad offer shows only
// once an ad has loaded, minutes into a game): its Rect in the level file, placed in the
// safe area as the game places it (engine/ui/UiLayout.h), in the picture's pixels.
const level = JSON.parse(require('node:fs').readFileSync(require('node:path').join(h.root, 'scenes', 'restaurant.json')));
function hiddenRect(s, name) {
  const hud = level.objects.find((o) => o.name === 'HUD');
  const object = hud.children.find((o) => o.name === name);
  const rect = object.components.find((c) => c.type === 'Rect');
  const k = Math.min(...s.size) / 720;
  const [l, t, r, b] = s.safeArea;
  const room = [(s.size[0] - l - r) / k, (s.size[1] - t - b) / k];
  const at = [0, 1].map((i) => rect.anchor[i] * room[i] + rect.anchoredPosition[i] - rect.pivot[i] * rect.size[i]);
  return [l + at[0] * k, t + at[1] * k, l + (at[0] + rect.size[0]) * k, t + (at[1] + rect.size[1]) * k];
}
const centre = (r, perCss = 1) => [(r[0] + r[2]) / 2 / perCss, (r[1] + r[3]) / 2 / perCss];
const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

// The page's own button's box, in the picture's pixels; null while it is hidden.
async function pageBox(page, id) {
  return page.evaluate((which) => {
    const e = document.getElementById(which);
    if (getComputedStyle(e).display === 'none') return null;
    const r = e.getBoundingClientRect();
    const k = devicePixelRatio;
    return [r.left * k, r.top * k, r.right * k, r.bottom * k];
  }, id);
}

test('with a notch and rounded corners the wallet, the gear and the ad offer stay inside the safe area', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                         hasTouch: true });
    const cdp = await page.context().newCDPSession(page);
    const cases = [
      { viewport: { width: 390, height: 844 }, insets: { top: 47, bottom: 34 } },
      { viewport: { width: 844, height: 390 }, insets: { left: 47, right: 47, bottom: 21 } },
    ];
    await page.goto(server.url);
    for (const { viewport, insets } of cases) {
      await page.setViewportSize(viewport);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      const want = [insets.left || 0, insets.top || 0, insets.right || 0, insets.bottom || 0].map((v) => v * 3);
      const s = await h.waitFor(page, (x) => x.safeArea.every((v, i) => Math.abs(v - want[i]) < 0.5), 'the safe area');
      s.hud.push({ name: 'HUD/AdOffer', rect: hiddenRect(s, 'AdOffer') });
      const [w, hgt] = s.size;
      const inside = [want[0], want[1], w - want[2], hgt - want[3]];
      for (const name of ['HUD/Wallet', 'HUD/SettingsButton', 'HUD/AdOffer']) {
        const r = find(s, name);
        assert.ok(r[0] >= inside[0] - 0.5 && r[1] >= inside[1] - 0.5 && r[2] <= inside[2] + 0.5 && r[3] <= inside[3] + 0.5,
                  `${JSON.stringify(viewport)}: ${name} at ${r.map((v) => v.toFixed(0))} is outside ${inside}`);
      }
      const box = await pageBox(page, 'fullscreen');
      assert.ok(box && box[1] >= inside[1] && box[2] <= inside[2], `the full-screen button at ${box} leaves the safe area`);
      // A tap on the gear, where it is drawn, opens the settings.
      await page.touchscreen.tap(...centre(find(s, 'HUD/SettingsButton'), 3));
      const opened = await h.waitFor(page, (x) => x.hud.some((e) => e.name === 'HUD/SettingsPanel/Close'),
                                     'the settings panel');
      // Its Close button takes a tap from the panel's first frame on.
      const shown = await h.waitFor(page, (x) => x.frames > opened.frames, "the panel's first frame");
      await page.touchscreen.tap(...centre(find(shown, 'HUD/SettingsPanel/Close'), 3));
      await h.waitFor(page, (x) => !x.hud.some((e) => e.name === 'HUD/SettingsPanel/Close'), 'the panel closed');
    }
  } finally {
    await browser.close();
  }
});

test('the page\'s buttons lie over no control of the game, at four sizes held both ways', async () => {
  const browser = await h.launch();
  try {
    // The browser offers to install the page, so the install button shows in the panel.
    const offerInstall = () => window.addEventListener('load', () => {
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompt = () => Promise.resolve();
      window.dispatchEvent(offer);
    });
    const sizes = [[390, 844, 3], [720, 1280, 1], [1280, 720, 1], [2400, 1080, 1]];
    for (const [a, b, scale] of sizes) {
      const page = await browser.newPage({ viewport: { width: a, height: b }, deviceScaleFactor: scale });
      await page.addInitScript(offerInstall);
      await page.goto(server.url);
      for (const [width, height] of [[a, b], [b, a]]) {
        await page.setViewportSize({ width, height });
        const want = [Math.round(width * scale), Math.round(height * scale)];
        for (const panel of [false, true]) {
          const seen = await h.waitFor(page, (x) => x.size[0] === want[0] && x.size[1] === want[1] &&
                                                    x.hud.some((e) => e.name === 'HUD/SettingsPanel/Close') === panel,
                                       `${width}x${height}${panel ? ' with the panel' : ''}`);
          // The page places its buttons at the end of a frame.
          const s = await h.waitFor(page, (x) => x.frames > seen.frames, 'one more frame');
          for (const hidden of ['AdOffer', 'Bonus']) s.hud.push({ name: `HUD/${hidden} (when shown)`, rect: hiddenRect(s, hidden) });
          const where = `${width}x${height}${panel ? ' with the settings panel' : ''}`;
          const boxes = [['full screen', await pageBox(page, 'fullscreen')], ['install', await pageBox(page, 'install')]];
          assert.ok(boxes[0][1], `${where}: no full-screen button`);
          assert.equal(boxes[1][1] !== null, panel, `${where}: the install button ${panel ? 'is missing' : 'shows'}`);
          for (const [what, box] of boxes) {
            if (!box) continue;
            assert.ok(box[0] >= 0 && box[1] >= 0 && box[2] <= want[0] && box[3] <= want[1], `${where}: ${what} off screen`);
            for (const e of s.hud) {
              // The panel's background holds the install button; its controls must not.
              if (e.name === 'HUD/SettingsPanel') continue;
              assert.ok(!overlap(box, e.rect), `${where}: the ${what} button ${box.map((v) => v.toFixed(0))} ` +
                                               `lies over ${e.name} ${e.rect.map((v) => v.toFixed(0))}`);
            }
          }
          if (panel) {
            assert.ok(boxes[1][1] && overlap(boxes[1][1], find(s, 'HUD/SettingsPanel')), `${where}: install is not in the panel`);
            await page.mouse.click(...centre(find(s, 'HUD/SettingsPanel/Close'), scale));
          } else {
            await page.mouse.click(...centre(find(s, 'HUD/SettingsButton'), scale));
          }
        }
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

// Counts what the page asks of the phone: vibrations and the screen's wake lock.
function watchPhone() {
  window.phone = { vibrations: [], locks: 0, released: 0 };
  navigator.vibrate = (ms) => { window.phone.vibrations.push(ms); return true; };
  Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: { request: () => {
    window.phone.locks++;
    const lock = new EventTarget();
    lock.release = () => { window.phone.released++; lock.dispatchEvent(new Event('release')); return Promise.resolve(); };
    return Promise.resolve(lock);
  } } });
}

test('a purchase and a pile collected vibrate; the switch stops it and is kept', async () => {
  const { context, close } = await h.launchPersistent({ viewport: { width: 800, height: 450 } });
  try {
    await context.addInitScript(watchPhone);
    const page = await context.newPage();
    await page.goto(server.url + '?autoplay');
    await page.waitForFunction(() => window.phone.vibrations.length >= 2 && new Set(window.phone.vibrations).size >= 2,
                               null, { timeout: 60000 });
    const felt = await page.evaluate(() => window.phone.vibrations);
    assert.ok(felt.includes(15), `no short buzz for a pile in ${felt}`);
    assert.ok(felt.includes(40), `no buzz for a purchase in ${felt}`);
    assert.ok(felt.every((ms) => ms > 0 && ms <= 50), `long vibrations: ${felt}`);
    // Off in the settings: then nothing vibrates, and it stays off after a reload.
    let s = await h.status(page);
    await page.mouse.click(...centre(find(s, 'HUD/SettingsButton')));
    const opened = await h.waitFor(page, (x) => x.hud.some((e) => e.name === 'HUD/SettingsPanel/Vibration/Toggle'),
                                   'the switch');
    // The panel's buttons take their clicks from the panel's first frame on, as a finger can.
    s = await h.waitFor(page, (x) => x.frames > opened.frames, "the panel's first frame");
    await page.mouse.click(...centre(find(s, 'HUD/SettingsPanel/Vibration/Toggle')));
    await page.mouse.click(...centre(find(s, 'HUD/SettingsPanel/Close')));
    await h.waitFor(page, (x) => !x.vibration && !x.hud.some((e) => e.name === 'HUD/SettingsPanel'),
                    'the switch off and the panel closed');
    // The switch in IndexedDB, however the page's syncs fell around the click.
    for (const goOn = h.patience(30000); ;) {
      const stored = await h.storedFile(page, 'preferences.json');
      if (stored && /"VibrationEnabled":\s*0\b/.test(stored)) break;
      assert.ok(goOn(await h.status(page)), `the switch never reached IndexedDB: ${stored}`);
      await page.waitForTimeout(100);
    }
    // A new game (the preferences stay): its first pile and purchase again.
    await page.goto(server.url + '?fresh&autoplay');
    const back = await h.waitFor(page, (x) => h.playing(5)(x), 'the game after a reload');
    assert.equal(back.vibration, false, 'the switch is on again after a reload');
    await h.waitFor(page, (x) => x.purchases.length > 0, 'the bot buying the grill again', 60000);
    assert.deepEqual(await page.evaluate(() => window.phone.vibrations), [], 'vibrations with the switch off');
  } finally {
    await close();
  }
});

test('the screen stays awake while playing, not while hidden; no zoom, selection, menu or pull-to-refresh', async () => {
  const browser = await h.launch();
  try {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
    await page.addInitScript(watchPhone);
    await page.goto(server.url);
    await h.waitFor(page, h.playing(5), 'the game');
    await page.waitForFunction(() => window.phone.locks === 1 && window.phone.released === 0);
    await h.setHidden(page, true);
    await page.waitForFunction(() => window.phone.released === 1);
    await h.setHidden(page, false);
    await page.waitForFunction(() => window.phone.locks === 2 && window.phone.released === 1);

    const page2 = await page.evaluate(() => {
      const style = (e) => getComputedStyle(e);
      const menu = (target) => {
        const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
        target.dispatchEvent(e);
        return e.defaultPrevented;
      };
      const canvas = document.getElementById('canvas');
      return {
        viewport: document.querySelector('meta[name=viewport]').content,
        touch: [style(document.body).touchAction, style(canvas).touchAction],
        select: [style(document.body).userSelect, style(canvas).userSelect],
        overscroll: [style(document.documentElement).overscrollBehaviorY, style(document.body).overscrollBehaviorY],
        menu: [menu(canvas), menu(document.body)],
      };
    });
    assert.match(page2.viewport, /user-scalable=no/);
    assert.match(page2.viewport, /maximum-scale=1/);
    assert.deepEqual(page2.touch, ['none', 'none'], 'pinch zoom or double-tap zoom is possible');
    assert.deepEqual(page2.select, ['none', 'none'], 'text can be selected');
    assert.deepEqual(page2.overscroll, ['none', 'none'], 'a pull refreshes the page');
    assert.deepEqual(page2.menu, [true, true], 'a long press opens a menu');
  } finally {
    await browser.close();
  }
});

test('the install offer: a button in the settings panel where the browser offers it, a hint once on an iPhone', async () => {
  const browser = await h.launch();
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 450 } });
    const page = await context.newPage();
    await page.goto(server.url);
    let s = await h.waitFor(page, h.playing(5), 'the game');
    assert.equal(await pageBox(page, 'hint'), null, 'the iPhone hint shows in Chromium');
    await page.evaluate(() => {
      window.prompted = 0;
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompt = () => { window.prompted++; return Promise.resolve(); };
      window.dispatchEvent(offer);
    });
    assert.equal(await pageBox(page, 'install'), null, 'the install button shows with the panel closed');
    await page.mouse.click(...centre(find(s, 'HUD/SettingsButton')));
    s = await h.waitFor(page, (x) => x.hud.some((e) => e.name === 'HUD/SettingsPanel/Close'), 'the settings panel');
    await page.click('#install');
    assert.equal(await page.evaluate(() => window.prompted), 1);
    assert.equal(await pageBox(page, 'install'), null, 'the offer is still there after the prompt');

    const iphone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
      userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
                 'Version/18.0 Mobile/15E148 Safari/604.1' });
    const phone = await iphone.newPage();
    await phone.goto(server.url);
    await h.waitFor(phone, h.playing(5), 'the game on the iPhone');
    assert.match(await phone.textContent('#hint'), /Share → Add to Home Screen/);
    assert.ok(await pageBox(phone, 'hint'), 'no hint on the first visit');
    await phone.touchscreen.tap(200, 400);
    assert.equal(await pageBox(phone, 'hint'), null, 'the hint stays after a touch');
    await phone.reload();
    await h.waitFor(phone, h.playing(5), 'the second visit');
    assert.equal(await pageBox(phone, 'hint'), null, 'the hint shows again');
  } finally {
    await browser.close();
  }
});
