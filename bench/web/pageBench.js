// The page in headless Chromium (software WebGL): time from navigation to the first game
// frame, and frames per second while the bot plays, at a phone's 390 x 844 (at 1x and
// 3x pixels) and at 1280 x 720. Run by hand after scripts/build-web:
//   node bench/web/pageBench.js [SECONDS]
'use strict';
const h = require('../../tests/web/pageHarness.js');

const seconds = Number(process.argv[2] || 5);
const shapes = [
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 },
  { name: '390x844@3x', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
  { name: '1280x720', viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 },
];

(async () => {
  const server = await h.serve();
  try {
    for (const shape of shapes) {
      const browser = await h.launch();
      try {
        const page = await browser.newPage({ viewport: shape.viewport, deviceScaleFactor: shape.deviceScaleFactor });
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
        console.log(`${shape.name.padEnd(11)} first frame ${String(firstFrameMs).padStart(5)} ms   ` +
                    `${fps.toFixed(1)} fps (${to.size[0]}x${to.size[1]} pixels)`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
  }
})();
