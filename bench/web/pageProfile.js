// Where the page's time goes at the busy moment of a game: Chromium's sampling profiler
// over the page while the bot plays an everything-bought save, then the functions that
// took the most samples, by their own time and with what they call. Run by hand on a
// build that keeps the wasm's function names:
//   scripts/build-web --profiling && scripts/build-web
//   RESTAURANT_PAGE_DIR=build-web-profiling/page node bench/web/pageProfile.js [WxH] [SECONDS] [OUT]
// OUT.cpuprofile (for a browser's developer tools, or this script again: node
// bench/web/pageProfile.js OUT.cpuprofile FRAMES) and OUT.png (the busy scene) are written
// when OUT is given. SHOWN=N lists N functions (default 30).
'use strict';
const fs = require('node:fs');
const h = require('../../tests/web/pageHarness.js');
const { busySave, playBusy } = require('./busyGame.js');

const [width, height] = (process.argv[2] || '390x844').split('x').map(Number);
const seconds = Number(process.argv[3] || 10);
const out = process.argv[4];
const shown = Number(process.env.SHOWN || 30);

// The time of each function inside the page's frames (the frame function on the stack), in
// milliseconds a frame: its own (the function on top) and with what it calls.
const frameFunction = 'app::WebPage::FrameThunk(void*)';
function tally(profile, frames) {
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name = (id) => {
    const f = nodes.get(id).callFrame;
    return f.functionName || `(anonymous ${f.url.split('/').pop()})`;
  };
  const self = new Map(), total = new Map();
  const add = (m, k, ms) => m.set(k, (m.get(k) || 0) + ms);
  let inFrames = 0;
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i + 1] || 0) / 1000 / frames;
    const stack = [];
    for (let at = id; at !== undefined; at = parent.get(at)) stack.push(name(at));
    if (!stack.includes(frameFunction)) return;
    inFrames += ms;
    add(self, stack[0], ms);
    for (const k of new Set(stack)) add(total, k, ms);
  });
  return { self, total, inFrames };
}

function print(title, counts, inFrames) {
  console.log(title);
  for (const [name, ms] of [...counts].sort((a, b) => b[1] - a[1]).slice(0, shown))
    console.log(`  ${ms.toFixed(3).padStart(6)} ms ${(100 * ms / inFrames).toFixed(1).padStart(5)} %  ${name.slice(0, 150)}`);
}

function report(profile, frames, headline) {
  const { self, total, inFrames } = tally(profile, frames);
  console.log(`${headline}: ${frames} frames, ${inFrames.toFixed(2)} ms a frame in the frame function (profiled)`);
  print('own time, a frame:', self, inFrames);
  print('with what it calls, a frame:', total, inFrames);
}

(async () => {
  if ((process.argv[2] || '').endsWith('.cpuprofile')) {
    report(JSON.parse(fs.readFileSync(process.argv[2])), Number(process.argv[3]), process.argv[2]);
    return;
  }
  const save = busySave();
  const server = await h.serve();
  const { context, close } = await h.launchPersistent({ viewport: { width, height } });
  try {
    const page = await context.newPage();
    await page.goto(server.url + '?fresh');
    await h.waitFor(page, h.synced, 'the page\'s storage');
    const busy = await playBusy(page, server.url, save);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    await page.waitForTimeout(seconds * 1000);
    const { profile } = await cdp.send('Profiler.stop');
    const after = await h.status(page);
    if (out) {
      fs.writeFileSync(out + '.cpuprofile', JSON.stringify(profile));
      await page.screenshot({ path: out + '.png' });
    }
    console.log(`own work a frame: median ${after.frameWorkMs.median.toFixed(2)} ms, ` +
                `p99 ${after.frameWorkMs.p99.toFixed(2)} ms`);
    report(profile, after.frames - busy.frames, `${width}x${height}`);
  } finally {
    await close();
    await server.close();
  }
})();
