// The page's budgets, measured in headless chromium from a local server,
// against a bare page presenting frames the same way (the floor):
//   transfer (gzipped) <= 1 MB; first frame <= 500 ms; over 20 s of turning
//   the frame interval's median 40 ms and 99th percentile <= 50 ms; main-
//   thread time a frame <= 2x the floor's. Prints the figures; a benchmark,
//   not a test: it fails nothing.
// Usage: node tests/web/bench.js BUILD-WEB-DIR [SECONDS]
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch } = require('./lib');

const out = path.resolve(process.argv[2] || 'build-web');
const seconds = Number(process.argv[3] || 20);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Every putImageData is a frame presented: SDL's window surface and the
// floor both present so.
function watchFrames() {
  window.tazuFrames = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.tazuFrames.push(performance.now());
    return put.apply(this, args);
  };
}

async function measure(browser, url, drive) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.evaluateOnNewDocument(watchFrames);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.tazuRunning === true && window.tazuFrames.length > 0',
    { timeout: 20000 });
  const first = await page.evaluate(() => window.tazuFrames[0]);
  await drive(page);
  const metric = async () => {
    const m = (await cdp.send('Performance.getMetrics')).metrics;
    return m.find((x) => x.name === 'TaskDuration').value;
  };
  const before = await metric();
  const from = await page.evaluate(() => window.tazuFrames.length);
  await sleep(seconds * 1000);
  const task = (await metric()) - before;
  const frames = await page.evaluate((n) => window.tazuFrames.slice(n), from);
  await page.close();
  const gaps = [];
  for (let i = 1; i < frames.length; i++) gaps.push(frames[i] - frames[i - 1]);
  gaps.sort((a, b) => a - b);
  const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
  return { first, frames: frames.length, median: at(0.5), p99: at(0.99),
           perFrame: (task * 1000) / Math.max(1, frames.length) };
}

(async () => {
  const site = path.join(out, 'site');
  const floorDir = path.join(__dirname, 'bench');
  const server = await serve(site);
  const floor = await serve(floorDir);
  const browser = await launch();
  try {
    // What a first visit transfers, gzipped as the server sends it.
    const visit = await browser.newPage();
    await visit.setCacheEnabled(false);
    const sentBefore = server.stats.bytes;
    await visit.goto(`${server.url}?sw=0`, { waitUntil: 'networkidle0' });
    const transfer = server.stats.bytes - sentBefore;
    await visit.close();

    const game = await measure(browser, `${server.url}?sw=0`, async (page) => {
      await page.keyboard.press('Space');
      await sleep(300);
      await page.keyboard.down('ArrowLeft');  // turning, held: a new picture every tick
    });
    const bare = await measure(browser, `${floor.url}floor.html`, async () => {});
    const line = (name, value, budget, ok) =>
      console.log(`${name.padEnd(34)} ${value.padStart(12)}   budget ${budget.padEnd(10)} ${ok ? 'within' : 'OVER'}`);
    console.log(`web bench: ${seconds} s of turning, headless chromium, local server`);
    line('transfer, gzipped', `${(transfer / 1024).toFixed(0)} KB`, '1024 KB', transfer <= 1 << 20);
    line('first frame', `${game.first.toFixed(0)} ms`, '500 ms', game.first <= 500);
    line('frame interval, median', `${game.median.toFixed(1)} ms`, '40 ms', Math.abs(game.median - 40) < 2);
    line('frame interval, 99th percentile', `${game.p99.toFixed(1)} ms`, '50 ms', game.p99 <= 50);
    line('main-thread time a frame', `${game.perFrame.toFixed(2)} ms`,
      `${(2 * bare.perFrame).toFixed(2)} ms`, game.perFrame <= 2 * bare.perFrame);
    console.log(`floor: first frame ${bare.first.toFixed(0)} ms, median ${bare.median.toFixed(1)} ms, ` +
      `p99 ${bare.p99.toFixed(1)} ms, ${bare.perFrame.toFixed(2)} ms a frame; game: ${game.frames} frames`);
    fs.writeFileSync(path.join(out, 'bench.txt'), JSON.stringify({ transfer, game, bare }, null, 1));
  } finally {
    await browser.close();
    await server.close();
    await floor.close();
  }
})().catch((e) => { console.error(`web bench: ${e.stack || e}`); process.exit(1); });
