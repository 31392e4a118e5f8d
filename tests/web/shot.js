// Opens the site and takes a screenshot: node shot.js SITE OUT.png [WxH] [QUERY] [KEYS...]
'use strict';
const path = require('path');
const { serve, launch } = require('./lib');

(async () => {
  const [site, out, size = '1280x900', query = '', ...keys] = process.argv.slice(2);
  const server = await serve(path.resolve(site));
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const [w, h] = size.split('x').map(Number);
    await page.setViewport({ width: w, height: h });
    page.on('console', (m) => console.log(`page: ${m.text()}`));
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    await page.goto(server.url + query, { waitUntil: 'load' });
    await page.waitForFunction('window.tazuRunning === true', { timeout: 10000 }).catch(() => console.log('no start'));
    await new Promise((r) => setTimeout(r, 500));
    for (const k of keys) {
      await page.keyboard.press(k);
      await new Promise((r) => setTimeout(r, 300));
    }
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
