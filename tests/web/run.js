// The browser build's tests: the game's own tests and scenarios in wasm
// under node, then the real page in Debian's chromium, headless, served
// from a free port. Prints "N passed, N failed".
// Usage: node tests/web/run.js BUILD-WEB-DIR
'use strict';
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch } = require('./lib');
const { readPng } = require('./png');

const out = path.resolve(process.argv[2] || 'build-web');
const root = path.resolve(__dirname, '..', '..');
const site = path.join(out, 'site');
const shots = path.join(out, 'shots');
fs.mkdirSync(shots, { recursive: true });
const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'tazu-web-'));
// A pattern as the second argument runs only the tests it names.
const only = process.argv[3] ? new RegExp(process.argv[3]) : null;
let passed = 0, failed = 0;

function result(name, ok, why) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || !why ? '' : `: ${why}`}`);
}
async function test(name, body) {
  if (only && !only.test(name)) return;
  try {
    await body();
    result(name, true);
  } catch (e) {
    result(name, false, e && e.message ? e.message.split('\n')[0] : String(e));
  }
}
function check(ok, why) { if (!ok) throw new Error(why); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the game's tests in wasm, under node ------------------------------------
// Every test the platform can run: the scenarios against their outputs byte
// for byte, the golden frames pixel for pixel (drawn in the page's cut
// faces), and the unit tests that need no operating system of their own.
// Left out, being about the machine under the game rather than the game:
// SDL's pads (in node there is no navigator; the page test drives a pad),
// other processes and their liveness (a tab's own number is not getpid's),
// locks between processes, read-only files, links, the times files are
// given, and the kinds of file an operating system has besides plain ones.
const kNotInWasm = ['PadWindow.*', 'FileProcess.*', 'Files.LockKeepsASecondCopyOut',
  'Files.ReadsOnlyAPlainFileWithinItsLimit', 'TempHome.PruningLeavesAnotherCopysGameInPlay',
  'TempHome.SavingThroughALinkAndIntoAReadOnlyFile', 'TempHome.WindowStateFilesThatCannotBeUsed',
  'TempHome.TitleFilesAreNoGames', 'TempHome.ABrokenRecordingsFolderStopsRecordingsNotBests',
  'TempHome.TheLastGameByItsOwnTimeNotItsName'];
// A child's status and output, without holding up the page tests meanwhile.
function run(cmd, args, options) {
  return new Promise((resolve) => {
    const child = spawn(cmd, args, options);
    const stdout = [], stderr = [];
    child.stdout.on('data', (d) => stdout.push(d));
    child.stderr.on('data', (d) => stderr.push(d));
    child.on('close', (status) => resolve({ status, stdout: Buffer.concat(stdout),
      stderr: Buffer.concat(stderr).toString() }));
  });
}
// In shards side by side, each in a home of its own.
const kUnitShards = 3;
async function wasmUnitTests() {
  const shards = await Promise.all(Array.from({ length: kUnitShards }, async (_, i) => {
    const home = path.join(temp, `node-home-${i}`);
    fs.mkdirSync(home, { recursive: true });
    const report = path.join(temp, `gtest-${i}.json`);
    const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: '', XDG_DATA_HOME: '',
                  XDG_STATE_HOME: '', TAZU_FONT_DIR: path.join(site, 'fonts'),
                  SDL_VIDEODRIVER: 'dummy', GTEST_TOTAL_SHARDS: String(kUnitShards),
                  GTEST_SHARD_INDEX: String(i) };
    const done = await run('node', ['--no-experimental-fetch', path.join(out, 'wasm', 'tazu_tests.js'),
      `--gtest_output=json:${report}`, '--gtest_brief=1', `--gtest_filter=-${kNotInWasm.join(':')}`],
    { cwd: path.join(out, 'wasm'), env });
    return { i, report, done };
  }));
  let ok = 0;
  const bad = [];
  for (const { i, report, done } of shards) {
    if (!fs.existsSync(report)) {
      result('wasm unit tests', false, `no report from shard ${i} (exit ${done.status}): ${done.stderr.slice(-300)}`);
      return;
    }
    const r = JSON.parse(fs.readFileSync(report, 'utf8'));
    for (const suite of r.testsuites)
      for (const t of suite.testsuite) {
        if (t.failures) bad.push(`${suite.name}.${t.name}`);
        else ok++;
      }
  }
  result(`wasm unit tests and scenarios (${ok} of ${ok + bad.length})`, bad.length === 0,
    bad.join(', '));
}

// body(item) for every item, at most n at a time; resolves to their results
// in the items' order.
async function eachAtMost(n, items, body) {
  const results = [];
  let next = 0;
  await Promise.all(Array.from({ length: n }, async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await body(items[i]);
    }
  }));
  return results;
}

// The scenario runner itself in wasm: each scenario's output as tazu-script
// prints it, against the native runner's, a few side by side.
async function wasmScenarios() {
  const dir = path.join(root, 'tests', 'scenarios');
  const names = fs.readdirSync(dir).filter((n) => n.endsWith('.tazu')).sort();
  const same = await eachAtMost(4, names, async (n) => {
    const file = path.join(dir, n);
    const [native, wasm] = await Promise.all([
      run(path.join(out, 'native', 'tazu-script'), [file], {}),
      run('node', ['--no-experimental-fetch', path.join(out, 'wasm', 'tazu-script.js'), file],
        { env: { ...process.env, TAZU_FONT_DIR: path.join(site, 'fonts') } })]);
    return native.status === wasm.status && Buffer.compare(native.stdout, wasm.stdout) === 0;
  });
  const differ = names.filter((n, i) => !same[i]);
  result(`tazu-script in wasm prints what the native one does (${names.length} scenarios)`,
    differ.length === 0, differ.join(', '));
}

// ---- the page ----------------------------------------------------------------
const kKeys = { Space: 32, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Escape: 27 };

// A focused page is shown and ticks even when another tab is in front.
async function openPage(browser, server, query = '', viewport = { width: 1280, height: 900 },
  focused = false) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (focused) {
    const cdp = await page.target().createCDPSession();
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  }
  page.tazuErrors = [];
  page.on('pageerror', (e) => page.tazuErrors.push(e.message));
  await page.goto(server.url + query, { waitUntil: 'load' });
  await page.waitForFunction('window.tazuRunning === true || window.tazuReplayRefused === true',
    { timeout: 20000 });
  return page;
}
// The picture as the game drew it: the canvas's own 320x400 pixels.
async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const g = document.createElement('canvas');
    g.width = c.width; g.height = c.height;
    const x = g.getContext('2d');
    x.drawImage(c, 0, 0);
    return Array.from(x.getImageData(0, 0, c.width, c.height).data);
  });
  return { width: 320, height: 400, rgba: Uint8Array.from(data) };
}
function samePicture(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `sizes ${a.width}x${a.height} and ${b.width}x${b.height}`;
  let differ = 0, first = '';
  for (let i = 0; i < a.width * a.height; i++)
    for (let c = 0; c < 3; c++)
      if (a.rgba[i * 4 + c] !== b.rgba[i * 4 + c]) {
        if (!differ) first = ` first at ${i % a.width},${Math.floor(i / a.width)}`;
        differ++;
        break;
      }
  return differ === 0 ? '' : `${differ} pixels differ,${first}`;
}
// The page as the player sees it: the canvas on screen is the picture
// scaled by a whole number, each picture pixel a square of its colour.
async function screenMatches(page, picture, file) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, scale: window.tazuScale };
  });
  await page.screenshot({ path: file });
  const shot = readPng(fs.readFileSync(file));
  const s = box.scale;
  check(Math.abs(box.width - 320 * s) < 0.5, `canvas ${box.width} wide at scale ${s}`);
  let differ = 0;
  for (let y = 0; y < 400 * s; y++)
    for (let x = 0; x < 320 * s; x++) {
      const o = ((Math.round(box.y) + y) * shot.width + Math.round(box.x) + x) * 4;
      const p = (Math.floor(y / s) * 320 + Math.floor(x / s)) * 4;
      if (shot.rgba[o] !== picture.rgba[p] || shot.rgba[o + 1] !== picture.rgba[p + 1] ||
          shot.rgba[o + 2] !== picture.rgba[p + 2]) differ++;
    }
  return differ === 0 ? '' : `${differ} screen pixels differ at scale ${s}`;
}
async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}
async function tap(page, key) {
  await page.keyboard.press(key);
  await sleep(120);
}
// Stops the page's ticks, as a hidden tab does, and waits for what it kept
// to be written through.
async function freeze(page) {
  await page.evaluate(() => { window.tazuHold = true; });
  await sleep(200);
  await page.evaluate(() => window.tazuFlush());
}
async function thaw(page) { await page.evaluate(() => { window.tazuHold = false; }); }
async function newestRecording(page) {
  return page.evaluate(() => {
    const dir = '/home/web_user/.local/state/tazu/recordings';
    let names = [];
    try { names = FS.readdir(dir).filter((n) => n.endsWith('.tazu')).sort(); } catch (e) { return null; }
    if (names.length === 0) return null;
    return { name: names[names.length - 1], text: FS.readFile(`${dir}/${names[names.length - 1]}`, { encoding: 'utf8' }) };
  });
}
// The native runner's picture after the recording's last line.
function runnerPicture(recording, name) {
  const script = path.join(temp, `${name}.tazu`);
  const png = path.join(temp, `${name}.png`);
  // Without its first line the recording is a plain script, whose shots
  // the runner takes (a recording's it skips).
  const body = recording.replace(/^# tazu [^\n]* recording[^\n]*\n/, '# the page\'s recording\n');
  fs.writeFileSync(script, `${body}${body.endsWith('\n') ? '' : '\n'}shot ${png}\n`);
  execFileSync(path.join(out, 'native', 'tazu-script'), [script], { stdio: ['ignore', 'ignore', 'pipe'] });
  return readPng(fs.readFileSync(png));
}
async function lineText(page) { return page.$eval('#line', (e) => e.textContent); }
// A new player's first visit shows the card over the title, as the
// desktop's first start does; Escape hides it, and the settings file the
// visit wrote says the next visits are not the first.
async function firstVisit(browser, server, shotName) {
  const page = await openPage(browser, server, '?lang=ja&sw=0');
  await sleep(300);
  const card = await canvasPixels(page);
  if (shotName) await page.screenshot({ path: path.join(shots, shotName) });
  await tap(page, 'Escape');
  await sleep(300);
  await page.evaluate(() => window.tazuFlush());
  await page.close();
  return card;
}

// The page's tests in three groups and the won game, each in a browser of
// its own (a profile, so storage, of its own), side by side; within a
// group the tests run in turn, some building on the one before.
async function inBrowser(body) {
  const browser = await launch();
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

// The game, its recordings and its links.
async function gameAndLinks(browser, server) {
  const state = {};
  await test('a first visit shows the page\'s own card over the title, pixel for pixel', async () => {
    const card = await firstVisit(browser, server, 'desktop-first-visit-card.png');
    // The page's own card: its button where the desktop's has F11 and Ctrl+Q.
    const golden = readPng(fs.readFileSync(path.join(root, 'tests', 'golden', 'web', 'card-ja-1.png')));
    const why = samePicture(card, golden);
    check(!why, `canvas and the page's golden card: ${why}`);
  });

  await test('the page opens on the title, pixel for pixel, at a whole scale', async () => {
    const page = await openPage(browser, server, '?lang=ja&sw=0');
    await sleep(300);
    const title = await canvasPixels(page);
    // The same picture the native runner draws after one tick.
    const runner = runnerPicture('tick\n', 'title');
    const why = samePicture(title, runner);
    check(!why, `canvas and runner: ${why}`);
    const scale = await page.evaluate(() => window.tazuScale);
    check(scale === 2, `scale ${scale} in 1280x900`);
    const onScreen = await screenMatches(page, title, path.join(shots, 'desktop-title.png'));
    check(!onScreen, onScreen);
    const scrolled = await page.evaluate(() => window.scrollY);
    check(scrolled === 0, 'the page scrolled');
    await page.close();
  });

  await test('keys play a game; the kept recording replays natively to the same picture', async () => {
    const page = await openPage(browser, server, '?lang=ja&sw=0');
    await tap(page, 'Space');
    await sleep(200);
    await hold(page, 'ArrowUp', 700);
    await tap(page, 'ArrowLeft');
    await sleep(500);
    await hold(page, 'ArrowUp', 400);
    await sleep(400);
    await freeze(page);
    const seen = await canvasPixels(page);
    const rec = await newestRecording(page);
    check(rec && rec.text.includes('\ndown 38'), 'no kept recording with the walk in it');
    check(!/\n(down|up) (112|122)\b/.test(rec.text), 'F1/F11 reached the game');
    const runner = runnerPicture(rec.text, 'played');
    const why = samePicture(seen, runner);
    check(!why, `canvas and runner: ${why}`);
    const onScreen = await screenMatches(page, seen, path.join(shots, 'desktop-game.png'));
    check(!onScreen, onScreen);
    state.recording = rec;
    state.picture = runner;
    const scrolled = await page.evaluate(() => window.scrollY + document.scrollingElement.scrollTop);
    check(scrolled === 0, 'the page scrolled');
    await page.close();
  });

  await test('a reload keeps the kept recordings and the panel lists them', async () => {
    const page = await openPage(browser, server, '?lang=ja&sw=0');
    const names = await page.evaluate(() => FS.readdir('/home/web_user/.local/state/tazu/recordings'));
    check(state.recording && names.includes(state.recording.name), `${state.recording && state.recording.name} gone after the reload`);
    await page.click('#panel-button');
    await sleep(300);
    const panel = await page.$eval('#panel', (e) => e.innerText);
    check(/最高記録/.test(panel) && /やさしい/.test(panel), `panel: ${panel.slice(0, 80)}`);
    await page.screenshot({ path: path.join(shots, 'desktop-panel.png') });
    await page.close();
  });

  await test('a share link replays the game to its end in a new tab', async () => {
    check(state.recording, 'no recording from the game');
    const page = await openPage(browser, server, '?lang=ja&sw=0');
    const link = await page.evaluate(async (text) => {
      const packed = await new Response(new Blob([text]).stream()
        .pipeThrough(new CompressionStream('deflate'))).arrayBuffer();
      let s = '';
      for (const b of new Uint8Array(packed)) s += String.fromCharCode(b);
      return `#r=${btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}`;
    }, state.recording.text);
    await page.close();
    state.link = link;
    const replay = await openPage(browser, server, `?lang=ja&sw=0${link}`);
    await replay.waitForFunction('(window.tazuReplayLog || []).some((l) => /ended/.test(l))',
      { timeout: 20000 });
    await sleep(200);
    const end = await canvasPixels(replay);
    const why = samePicture(end, state.picture);
    check(!why, `replay's end and runner: ${why}`);
    await replay.screenshot({ path: path.join(shots, 'desktop-replayed-link.png') });
    await replay.close();
  });

  await test('the share button makes a link', async () => {
    const page = await openPage(browser, server, '?lang=ja&sw=0');
    await page.click('#share');
    await page.waitForFunction('window.tazuLastShare', { timeout: 5000 });
    const link = await page.evaluate(() => window.tazuLastShare);
    check(/#r=[A-Za-z0-9_-]+$/.test(link), link);
    await page.close();
  });

  await test('a cut link and a damaged recording each give one line and no replay', async () => {
    check(state.link, 'no link');
    const cut = await openPage(browser, server, `?lang=en&sw=0${state.link.slice(0, state.link.length - 12)}`);
    await sleep(300);
    const cutLine = await lineText(cut);
    const replaying = await cut.evaluate(() => (window.tazuReplayLog || []).length);
    check(/damaged or cut/.test(cutLine) && replaying === 0, `cut link: "${cutLine}"`);
    await cut.close();
    const bad = await openPage(browser, server, '?lang=en&sw=0');
    const badLink = await bad.evaluate(async () => {
      const packed = await new Response(new Blob(['not a recording\nfrobnicate\n']).stream()
        .pipeThrough(new CompressionStream('deflate'))).arrayBuffer();
      let s = '';
      for (const b of new Uint8Array(packed)) s += String.fromCharCode(b);
      return `#r=${btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}`;
    });
    await bad.close();
    const damaged = await openPage(browser, server, `?lang=en&sw=0${badLink}`);
    await sleep(300);
    const line = await lineText(damaged);
    check(/not a tazu recording/.test(line) && !line.includes('\n'), `damaged: "${line}"`);
    await damaged.close();
  });

}

// The page's options, links and input devices.
async function optionsAndInput(browser, server) {
  await firstVisit(browser, server);
  await test('a seed link opens that maze at that difficulty, marked as chosen', async () => {
    const page = await openPage(browser, server, '?lang=en&sw=0&seed=12345&level=normal');
    await sleep(200);
    await tap(page, 'Space');
    await sleep(300);
    await freeze(page);
    const rec = await newestRecording(page);
    check(rec && /\nseed 12345\n/.test(rec.text), 'the recording has no seed 12345');
    check(/set Difficulty 1/.test(rec.text), 'not at Normal');
    await page.close();
  });

  await test('English by ?lang=en and remembered; the switch goes back', async () => {
    const page = await openPage(browser, server, '?lang=en&sw=0');
    await sleep(300);
    const en = await canvasPixels(page);
    const why = samePicture(en, runnerPicture('lang en\ntick\n', 'en-title'));
    check(!why, `English title: ${why}`);
    await page.goto(`${server.url}?sw=0`, { waitUntil: 'load' });
    await page.waitForFunction('window.tazuRunning === true');
    const lang = await page.evaluate(() => document.documentElement.lang);
    check(lang === 'en', `remembered ${lang}`);
    await Promise.all([page.waitForNavigation(), page.click('#lang')]);
    await page.waitForFunction('window.tazuRunning === true');
    const back = await page.evaluate(() => document.documentElement.lang);
    check(back === 'ja', `switched to ${back}`);
    await page.close();
  });

  await test('the touch pad walks and climbs through the same bindings', async () => {
    const page = await openPage(browser, server, '?lang=ja&sw=0&pad=1', { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const p = document.getElementById('pad').getBoundingClientRect();
      return { canvasBottom: c.bottom, padTop: p.top, visible: p.height > 0 };
    });
    check(box.visible && box.padTop >= box.canvasBottom, `pad covers the picture: ${JSON.stringify(box)}`);
    const press = async (selector, ms) => {
      const el = await page.$(selector);
      const b = await el.boundingBox();
      const x = b.x + b.width / 2, y = b.y + b.height / 2;
      await page.touchscreen.touchStart(x, y);
      await sleep(ms);
      await page.touchscreen.touchEnd();
      await sleep(100);
    };
    await press('#pad button[data-key="Space"]:not([data-shift])', 80);
    await sleep(200);
    await press('#pad .up', 600);
    await press('#pad button[data-key="ArrowUp"][data-shift="1"]', 200);
    await sleep(200);
    await page.screenshot({ path: path.join(shots, 'phone-touch-pad.png') });
    await freeze(page);
    const rec = await newestRecording(page);
    check(rec && /\ndown 38 0\n/.test(rec.text), 'no walk from the pad');
    check(/\ndown 38 1\n/.test(rec.text), 'no Shift+Up (climb) from the pad');
    await page.close();
  });

  await test('a game pad (through the Gamepad API) walks', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const pad = { id: 'stand-in pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
        timestamp: 0, axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      window.tazuPad = pad;
      navigator.getGamepads = () => [pad];
      window.tazuPress = (i, down) => {
        pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp += 1;
      };
      window.addEventListener('load', () => {
        const e = new Event('gamepadconnected');
        e.gamepad = pad;
        window.dispatchEvent(e);
      });
    });
    await page.goto(`${server.url}?lang=ja&sw=0`, { waitUntil: 'load' });
    await page.waitForFunction('window.tazuRunning === true', { timeout: 20000 });
    await sleep(300);
    await page.evaluate(() => window.tazuPress(9, true));  // Start
    await sleep(150);
    await page.evaluate(() => window.tazuPress(9, false));
    await sleep(300);
    await page.evaluate(() => window.tazuPress(12, true));  // d-pad up
    await sleep(600);
    await page.evaluate(() => window.tazuPress(12, false));
    await sleep(200);
    await freeze(page);
    const rec = await newestRecording(page);
    check(rec && /\ndown 38 0\n/.test(rec.text), 'no walk from the pad');
    await page.close();
  });

}

// Tabs, storage and the network.
async function tabsAndStorage(browser, server) {
  await firstVisit(browser, server);
  await test('a hidden tab runs no tick, as a stall; it plays on when shown', async () => {
    const page = await openPage(browser, server, '?lang=ja&sw=0');
    await tap(page, 'Space');
    await sleep(300);
    // Held (as hidden), the page writes what its recording holds back.
    const ticks = async () => {
      await freeze(page);
      const rec = await newestRecording(page);
      return (rec.text.match(/^tick/gm) || []).length;
    };
    const setHidden = (on) => page.evaluate((h) => {
      if (h) Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      else delete document.hidden;
    }, on);
    const before = await ticks();
    await setHidden(true);
    await thaw(page);
    await sleep(1500);
    const hidden = await ticks();
    await setHidden(false);
    const t0 = Date.now();
    await thaw(page);
    await sleep(1000);
    const shown = await ticks();
    const most = (Date.now() - t0) / 40 + 2;
    check(hidden === before, `${hidden - before} ticks while hidden`);
    check(shown - hidden >= 5 && shown - hidden <= most,
      `${shown - hidden} ticks in ${Date.now() - t0} ms shown`);
    await page.close();
  });

  await test('two tabs keep each other\'s files', async () => {
    const list = (p) => p.evaluate(() => FS.readdir('/home/web_user/.local/state/tazu/recordings')
      .filter((n) => n.endsWith('.tazu')).sort());
    const a = await openPage(browser, server, '?lang=ja&sw=0');
    const b = await openPage(browser, server, '?lang=ja&sw=0');
    const before = new Set(await list(a));
    // A tab in the background runs no tick: each plays in front in turn.
    await a.bringToFront();
    await tap(a, 'Space');
    await sleep(300);
    await b.bringToFront();
    await tap(b, 'Space');
    await sleep(300);
    await freeze(a);
    await freeze(b);
    await sleep(300);
    const inA = await list(a), inB = await list(b);
    const fresh = inA.filter((n) => !before.has(n));
    check(fresh.length >= 2, `${fresh.length} new recordings seen by tab A`);
    check(JSON.stringify(inA) === JSON.stringify(inB), 'the tabs see different recordings');
    await a.close();
    await b.close();
    const c = await openPage(browser, server, '?lang=ja&sw=0');
    const inC = await list(c);
    check(fresh.every((n) => inC.includes(n)), 'a new tab lacks one of them');
    await c.close();
  });

  await test('storage refused: one line in the page, and the game plays on', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      indexedDB.open = () => { throw new DOMException('refused here', 'SecurityError'); };
    });
    await page.goto(`${server.url}?lang=en&sw=0`, { waitUntil: 'load' });
    await page.waitForFunction('window.tazuRunning === true', { timeout: 20000 });
    const line = await lineText(page);
    check(/keeps nothing/.test(line) && /SecurityError/.test(line), `line: "${line}"`);
    // Nothing kept, every visit is a first: the card shows.
    await tap(page, 'Escape');
    await sleep(200);
    const before = await canvasPixels(page);
    await tap(page, 'Space');
    await sleep(300);
    check(samePicture(before, await canvasPixels(page)) !== '', 'no game without storage');
    await page.close();
  });

  await test('after one visit the page loads and plays with the network off', async () => {
    const page = await browser.newPage();
    await page.goto(`${server.url}?lang=ja`, { waitUntil: 'load' });
    await page.waitForFunction('window.tazuRunning === true', { timeout: 20000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction('navigator.serviceWorker.controller !== null || true');
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.tazuRunning === true', { timeout: 20000 });
    await sleep(300);
    const before = await canvasPixels(page);
    await tap(page, 'Space');
    await sleep(300);
    const after = await canvasPixels(page);
    const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
    check(controlled, 'no service worker served the page');
    check(samePicture(before, after) !== '', 'Space started no game offline');
    await page.setOfflineMode(false);
    await page.close();
  });
}

// The game's route as the page tells it (tazu_route).
async function route(page) {
  const [digit, floor, heading, trap, goal, moving, left, playing] =
    (await page.evaluate(() => Module.ccall('tazu_route', 'string', [], []))).split(' ');
  return { digit, floor, heading: Number(heading), trap, goal, moving, left: Number(left), playing };
}
// Begins an Easy game from the title on a maze whose route has at most
// longest steps: a longer one is given up (Escape) and another begun, so
// that a won game takes its time from the page rather than from the draw
// of the maze (Easy routes run from about 20 steps to over 200).
async function beginGame(page, longest) {
  const playing = (want) => page.waitForFunction(
    (w) => Module.ccall('tazu_route', 'string', [], []).split(' ')[7] === w, { polling: 10 }, want);
  for (let tries = 0; tries < 40; tries++) {
    await page.keyboard.press('Space');
    await playing('1');
    if ((await route(page)).left <= longest) return;
    await page.keyboard.press('Escape');
    await playing('0');
  }
  throw new Error(`no maze of 40 with a route of at most ${longest} steps`);
}
// The key that takes the route's next step (Down walks back a step), or
// turns the player to it.
const kHeading = [0, 0, 270, 90, 180, 0];
function routeKey(r) {
  const dir = Number(r.digit);
  let key = 'ArrowUp', shift = false, turn = 0;
  if (r.floor === '3' || dir <= 1) {
    key = dir === 0 ? 'ArrowUp' : 'ArrowDown';
    shift = true;
  } else {
    turn = ((Math.round(kHeading[dir] - r.heading) % 360) + 360) % 360;
    key = turn === 0 ? 'ArrowUp' : turn === 180 ? 'ArrowDown' : turn === 90 ? 'ArrowRight' : 'ArrowLeft';
  }
  if (r.floor === '3') key = r.trap === '0' ? 'ArrowUp' : 'ArrowDown';
  return { key, shift, step: turn === 0 || turn === 180 };
}
// Walks the maze's own route by keys, as the game's soak tools do, to the
// goal (null); or, short, up to the goal's doorstep, giving the last
// step's key.
async function walkRoute(page, short) {
  // Waits until the game says a move is under way (on) or none is.
  const moving = (on, timeout) => page.waitForFunction(
    (want) => Module.ccall('tazu_route', 'string', [], []).split(' ')[5] === want,
    { polling: 10, timeout }, on ? '1' : '0');
  for (let move = 0; move < 600; move++) {
    const r = await route(page);
    if (r.goal !== '0') return null;
    if (r.digit === '-') { await sleep(100); continue; }
    const k = routeKey(r);
    if (short && r.left === 1 && k.step) return k;
    if (k.shift) await page.keyboard.down('Shift');
    await page.keyboard.down(k.key);
    // Held until the move begins (a refused one never shows, so the
    // wait has a bound), let go before it ends, as a tap is.
    await moving(true, 2000).catch(() => {});
    await page.keyboard.up(k.key);
    if (k.shift) await page.keyboard.up('Shift');
    await moving(false, 5000);
  }
  return undefined;
}

// A whole Easy game won by keys, walking the maze's own route as the
// game's soak tools do, in a browser of its own beside the other tests:
// its result is a best that a reload keeps, and its link fits in 4 KB.
async function goalTest(browser, server) {
  if (only && !only.test('won')) return;
  await test('a won Easy game: its best survives a reload, its link fits in 4 KB', async () => {
    await firstVisit(browser, server);
    const page = await openPage(browser, server, '?lang=en&sw=0');
    await beginGame(page, 80);
    const won = (await walkRoute(page, false)) === null;
    check(won, 'the goal was not reached');
    await sleep(500);
    await page.screenshot({ path: path.join(shots, 'desktop-goal.png') });
    await page.evaluate(() => window.tazuFlush());
    const scores = JSON.parse(await page.evaluate(() => Module.ccall('tazu_scores_json', 'string', [], [])));
    const easy = scores.bests.find((b) => b.difficulty === 'Easy');
    check(easy && easy.score !== null, 'no Easy best after the goal');
    await tap(page, 'Space');
    await sleep(300);
    await page.evaluate(() => window.tazuFlush());
    const names = await page.evaluate(() => FS.readdir('/home/web_user/.local/state/tazu/recordings')
      .filter((n) => n.endsWith('.tazu')).sort());
    // The won game's recording: the newest but the one the title began.
    let link = '';
    for (const name of names.reverse()) {
      const text = await page.evaluate((n) => FS.readFile(`/home/web_user/.local/state/tazu/recordings/${n}`, { encoding: 'utf8' }), name);
      if (!/\nseed /.test(text) || text.split('\n').length < 50) continue;
      link = await page.evaluate(async (t) => {
        const packed = await new Response(new Blob([t]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer();
        let s = '';
        for (const b of new Uint8Array(packed)) s += String.fromCharCode(b);
        return `${location.origin}${location.pathname}?lang=en#r=${btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}`;
      }, text);
      console.log(`web: the won game's recording ${text.length} bytes, its link ${link.length} bytes`);
      break;
    }
    check(link && link.length <= 4096, `link of ${link.length} bytes`);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.tazuRunning === true');
    await page.click('#panel-button');
    await sleep(300);
    const kept = await page.$eval('#bests', (e) => e.innerText);
    check(/Easy\s+\d+/.test(kept), `bests after the reload: ${kept.replace(/\s+/g, ' ')}`);
    await page.screenshot({ path: path.join(shots, 'desktop-panel-best.png') });
    await page.close();
  });
}

// Two tabs winning games within a few milliseconds of each other, in a
// browser of their own, both shown (focused) so that both tick: each saved
// its result into its own copy of the bests before either heard of the
// other's, and both are in the storage, as a new tab reads it.
async function twoWinsTest(browser, server) {
  await test('two tabs winning at once both keep their results in the bests', async () => {
    await firstVisit(browser, server);
    const tabs = [];
    for (let i = 0; i < 2; i++) tabs.push(await openPage(browser, server, '?lang=en&sw=0', undefined, true));
    for (const tab of tabs) {
      await beginGame(tab, 60);
      check(await tab.evaluate(() => !document.hidden), 'a tab is hidden');
    }
    const last = await Promise.all(tabs.map((tab) => walkRoute(tab, true)));
    if (!last.every((k) => k)) {
      const now = await Promise.all(tabs.map(route));
      throw new Error(`a tab did not reach the goal's doorstep: ${JSON.stringify(last)} ${JSON.stringify(now)}`);
    }
    // The last steps, timed to end at one moment both tabs were given (a
    // climb takes the game eight ticks, a step four); each tab's own
    // result as it saved it, read within a few milliseconds of its save
    // (another tab's comes a write and a word later).
    const ends = Date.now() + 800;
    const saved = await Promise.all(tabs.map((tab, i) => tab.evaluate((k, at) => new Promise((resolve, reject) => {
      const state = () => Module.ccall('tazu_route', 'string', [], []).split(' ');
      let held = false;
      setTimeout(() => {
        if (k.shift) window.tazuSendKey('ShiftLeft', true, true);
        window.tazuSendKey(k.key, true, k.shift);
        held = true;
      }, at - (k.shift ? 8 : 4) * 40 - Date.now());
      const look = () => {
        const [, , , , goal, moving] = state();
        if (held && moving === '1') {
          window.tazuSendKey(k.key, false, k.shift);
          if (k.shift) window.tazuSendKey('ShiftLeft', false, false);
          held = false;
        }
        if (goal === '0') {
          if (Date.now() > at + 3000) reject(new Error('the last step reached no goal'));
          else setTimeout(look, 2);
          return;
        }
        const bests = FS.stat('/home/web_user/.local/share/tazu/bests').mtime.getTime();
        resolve({ at: bests, game: JSON.parse(Module.ccall('tazu_scores_json', 'string', [], [])).last_games[0] });
      };
      look();
    }), last[i], ends)));
    const apart = Math.abs(saved[0].at - saved[1].at);
    console.log(`web: the two tabs saved their results ${apart} ms apart`);
    check(apart < 100, `saved ${apart} ms apart`);
    const games = saved.map((s) => s.game);
    check(games[0].recording !== games[1].recording, 'the same game in both tabs');
    await Promise.all(tabs.map((tab) => tab.evaluate(() => window.tazuFlush())));
    await sleep(300);
    for (const tab of tabs) await tab.close();
    const fresh = await openPage(browser, server, '?lang=en&sw=0');
    const kept = JSON.parse(await fresh.evaluate(() => Module.ccall('tazu_scores_json', 'string', [], []))).last_games;
    for (const g of games)
      check(kept.some((k) => JSON.stringify(k) === JSON.stringify(g)),
        `the game of ${g.recording} is not in the bests: ${kept.map((k) => k.recording).join(', ')}`);
    await fresh.click('#panel-button');
    await sleep(300);
    const panel = await fresh.$eval('#games', (e) => e.innerText);
    for (const g of games)
      check(panel.includes(`${g.date} Easy ${g.score} (${g.seconds}s)`), `the panel lacks ${g.date} ${g.score}`);
    await fresh.screenshot({ path: path.join(shots, 'desktop-panel-two-tabs.png') });
    await fresh.close();
  });
}

(async () => {
  const t0 = Date.now();
  if (!only || only.test('fonts')) {
    // scripts/web.sh checked every kept glyph of the cut faces at every size.
    for (const name of ['ipam', 'DejaVuSans']) {
      const file = path.join(out, 'fonts', `${name}.check`);
      const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8').trim() : 'not checked';
      result(`the cut face ${name}.ttf draws as the full one (${text.replace(/^.*: /, '')})`,
        / 0 differ$/.test(text), text);
    }
  }
  const server = await serve(site);
  // The won game takes longest: it starts first.
  const runs = [inBrowser((browser) => goalTest(browser, server)),
    inBrowser((browser) => gameAndLinks(browser, server)),
    inBrowser((browser) => optionsAndInput(browser, server)),
    inBrowser((browser) => tabsAndStorage(browser, server)),
    inBrowser((browser) => twoWinsTest(browser, server))];
  if (!only || only.test('wasm')) runs.push(wasmUnitTests(), wasmScenarios());
  const ends = await Promise.allSettled(runs);
  await server.close();
  const broken = ends.find((e) => e.status === 'rejected');
  if (broken) throw broken.reason;
  fs.rmSync(temp, { recursive: true, force: true });
  console.log(`web: screenshots in ${shots}; ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})().catch((e) => {
  console.error(`web tests: ${e.stack || e}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
