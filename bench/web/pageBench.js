// The page in headless Chromium (software WebGL), at a phone's 390 x 844 (at 1x and 3x
// pixels) and at 1280 x 720: time from navigation to the first game frame and frames per
// second while the bot plays a new game; then the page's own work a frame (the wasm's
// simulation and draw calls, as the page's status tells it: median and 99th percentile)
// at the busy moment of a game: every machine bought, the queue full, coins flying.
// Run by hand after scripts/build-web:
//   node bench/web/pageBench.js [SECONDS]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('../../tests/web/pageHarness.js');
const { busySave, playBusy } = require('./busyGame.js');

const seconds = Number(process.argv[2] || 5);
const shapes = [
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 },
  { name: '390x844@3x', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
  { name: '1280x720', viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 },
];

const ms = (v) => v.toFixed(2).padStart(6);

(async () => {
  const save = busySave();
  const server = await h.serve();
  try {
    for (const shape of shapes) {
      const { context, close } = await h.launchPersistent({ viewport: shape.viewport,
                                                            deviceScaleFactor: shape.deviceScaleFactor });
      try {
        const page = await context.newPage();
        const start = Date.now();
        await page.goto(server.url + '?autoplay&fresh');
        await h.waitFor(page, h.playing(1), 'the first frame');
        const firstFrameMs = Date.now() - start;
        await page.waitForTimeout(1000);
        const from = await h.status(page);
        const t0 = Date.now();
        await page.waitForTimeout(seconds * 1000);
        const to = await h.status(page);
        const fps = (to.frames - from.frames) / ((Date.now() - t0) / 1000);
        await h.waitFor(page, h.synced, 'the save in IndexedDB');

        const busy = await playBusy(page, server.url, save);
        const work = busy.frameWorkMs;
        console.log(`${shape.name.padEnd(11)} first frame ${String(firstFrameMs).padStart(5)} ms   ` +
                    `${fps.toFixed(1)} fps (${to.size[0]}x${to.size[1]} pixels)   busy: own work a frame ` +
                    `median ${ms(work.median)} ms, p99 ${ms(work.p99)} ms (${work.frames} frames, ` +
                    `${Object.values(busy.machines).filter((m) => m.active).length} machines)`);
      } finally {
        await close();
      }
    }
  } finally {
    await server.close();
  }
  let gzipped = 0;
  for (const name of fs.readdirSync(h.pageDir))
    gzipped += zlib.gzipSync(fs.readFileSync(path.join(h.pageDir, name)), { level: 9 }).length;
  console.log(`page download: ${(gzipped / 1e6).toFixed(3)} MB gzipped`);
})();
