// The page in the other engines phones run, each behind one small driver: WebKit (Debian's
// WebKitGTK MiniBrowser through WebKitWebDriver, plain W3C WebDriver, under a virtual display
// of its own) and Firefox ESR (headless, WebDriver BiDi through puppeteer-core). A driver
// has goto(url), url(), evaluate(fn, ...args) (fn runs in the page; it may return a
// promise), drag(from, to, holdMs) (a finger, or the mouse where the engine has no touch,
// held at `to` a moment), status(), waitFor(check, what) and close().
// Browsers come from PATH or a setting: RESTAURANT_WEBKIT_DRIVER, RESTAURANT_MINIBROWSER,
// RESTAURANT_FIREFOX.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const h = require('./pageHarness.js');

const { findProgram } = h;

// WebKitGTK's MiniBrowser lives in the library's folder, not on PATH.
function miniBrowserCandidates() {
  const out = [];
  for (const dir of fs.existsSync('/usr/lib') ? fs.readdirSync('/usr/lib') : []) {
    out.push(path.join('/usr/lib', dir, 'webkit2gtk-4.1', 'MiniBrowser'));
  }
  return out;
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// What every driver shares: status polling that waits on the page, never on a clock's guess.
function withStatus(driver) {
  driver.status = () => driver.evaluate(h.readStatus);
  driver.waitFor = async (check, what, budgetMs = 60000) => {
    const goOn = h.patience(budgetMs);
    let last = null;
    do {
      try {
        last = await driver.status();
      } catch (e) {
        last = `(${e.message})`;  // the page is being replaced
      }
      if (last && typeof last === 'object' && check(last)) return last;
      await new Promise((resolve) => setTimeout(resolve, 100));
    } while (goOn(last));
    throw new Error(`${driver.name}: timed out waiting for ${what}; last status: ${JSON.stringify(last)}`);
  };
  return driver;
}

// A virtual display for one browser; the X server says which display it took.
async function startDisplay() {
  const xvfb = findProgram('RESTAURANT_XVFB', 'Xvfb', [], 'xvfb');
  const child = spawn(xvfb, ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (d) => { errors += d; });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    child.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
  return { display, close: () => stop(child) };
}

function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// WebKit over W3C WebDriver: HTTP and JSON, no client library needed.
async function webkit() {
  const driverPath = findProgram('RESTAURANT_WEBKIT_DRIVER', 'WebKitWebDriver', [], 'webkit2gtk-driver');
  const browser = findProgram('RESTAURANT_MINIBROWSER', 'MiniBrowser', miniBrowserCandidates(), 'webkit2gtk-driver');
  const x = await startDisplay();
  const port = await freePort();
  const env = { ...process.env, DISPLAY: x.display };
  // Root has no user namespaces for WebKit's sandbox here.
  if (process.getuid && process.getuid() === 0) env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = '1';
  const child = spawn(driverPath, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, route, body) => {
    const res = await fetch(base + route, { method, headers: { 'Content-Type': 'application/json' },
                                            body: body === undefined ? undefined : JSON.stringify(body) });
    const reply = await res.json();
    if (!res.ok) throw new Error(`WebDriver ${method} ${route}: ${JSON.stringify(reply.value)}`);
    return reply.value;
  };
  for (let ready = false; !ready;) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended (${child.exitCode})`);
    ready = await call('GET', '/status').then((v) => v.ready, () => false);
    if (!ready) await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const session = await call('POST', '/session', { capabilities: { alwaysMatch: {
    browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary: browser, args: ['--automation'] } } } });
  const s = `/session/${session.sessionId}`;
  await call('POST', `${s}/window/rect`, { width: 800, height: 600 });
  const driver = {
    name: 'WebKit',
    goto: (url) => call('POST', `${s}/url`, { url }),
    url: () => call('GET', `${s}/url`),
    evaluate: async (fn, ...args) => {
      const script = `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
          .then((v) => done({ value: v === undefined ? null : v }), (e) => done({ error: String(e) }));`;
      const out = await call('POST', `${s}/execute/async`, { script, args });
      if (out.error) throw new Error(out.error);
      return out.value;
    },
    // WebKitGTK has no touch events (maxTouchPoints 0): a W3C touch action arrives as the
    // mouse anyway, so the mouse steers.
    drag: async (from, to, holdMs) => {
      await call('POST', `${s}/actions`, { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', x: from[0], y: from[1], origin: 'viewport' }, { type: 'pointerDown', button: 0 },
                  { type: 'pointerMove', duration: 200, x: to[0], y: to[1], origin: 'viewport' },
                  { type: 'pause', duration: holdMs }, { type: 'pointerUp', button: 0 }] }] });
      await call('DELETE', `${s}/actions`);
    },
    close: async () => {
      await call('DELETE', s).catch(() => {});
      await stop(child);
      await x.close();
    },
  };
  return withStatus(driver);
}

// Firefox ESR over WebDriver BiDi, which it speaks itself. Headless, it finds no GL for
// WebGL: it gets a virtual display of its own instead.
async function firefox() {
  const puppeteer = require('puppeteer-core');
  const executablePath = findProgram('RESTAURANT_FIREFOX', 'firefox-esr', [], 'firefox-esr');
  const x = await startDisplay();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'restaurant-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath, headless: false, userDataDir: profile,
    env: { ...process.env, DISPLAY: x.display },
    defaultViewport: { width: 800, height: 600, hasTouch: true },
    extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1 },
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  const driver = {
    name: 'Firefox',
    goto: (url) => page.goto(url),
    url: () => page.url(),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    drag: async (from, to, holdMs) => {
      await page.touchscreen.touchStart(...from);
      await page.touchscreen.touchMove(...to);
      await new Promise((resolve) => setTimeout(resolve, holdMs));
      await page.touchscreen.touchEnd();
    },
    close: async () => {
      await browser.close();
      await x.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
  return withStatus(driver);
}

module.exports = { webkit, firefox };
