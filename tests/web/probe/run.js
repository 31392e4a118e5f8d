// Opens the probe page headless and reports its first frame and frame rate.
'use strict';
const path = require('path');
const { serve, launch } = require('../lib');

(async () => {
  const site = path.resolve(process.argv[2]);
  const server = await serve(site);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction('window.probeFrames >= 50', { timeout: 20000 });
    const r = await page.evaluate(() => ({ first: window.probeFirstFrame, frames: window.probeFrames,
                                           now: performance.now() }));
    const fps = (r.frames - 1) / ((r.now - r.first) / 1000);
    const pixel = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const g = document.createElement('canvas');
      g.width = c.width; g.height = c.height;
      const x = g.getContext('2d');
      x.drawImage(c, 0, 0);
      const d = x.getImageData(0, 0, c.width, c.height).data;
      let white = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] === 255 && d[i + 1] === 255) white++;
      return white;
    });
    await page.screenshot({ path: path.join(site, 'probe.png') });
    console.log(`probe: first frame ${r.first.toFixed(0)} ms, ${fps.toFixed(2)} fps, ${pixel} text pixels`);
    if (pixel < 50) process.exitCode = 1;
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => { console.error(`probe: ${e.message}`); process.exit(1); });
