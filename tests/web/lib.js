// What the browser tests share: a static server on a free port and Debian's
// chromium, headless, in a temporary profile.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.css': 'text/css', '.data': 'application/octet-stream', '.ttf': 'font/ttf',
};

// Serves root on 127.0.0.1 at a free port, gzipping what the browser
// accepts gzipped; counts the bytes sent. Resolves to { url, close, sent }.
function serve(root) {
  const stats = { bytes: 0, requests: 0 };
  // Each file gzipped once while it stays the same: the tests in several
  // browsers at once ask this one process for the game again and again.
  const packed = new Map();
  const gzipped = (file, body) => {
    const st = fs.statSync(file);
    const key = `${st.mtimeMs} ${st.size}`;
    const kept = packed.get(file);
    if (kept && kept.key === key) return kept.body;
    const gz = zlib.gzipSync(body, { level: 9 });
    packed.set(file, { key, body: gz });
    return gz;
  };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache' };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = gzipped(file, body);
      headers['Content-Encoding'] = 'gzip';
    }
    stats.bytes += body.length;
    stats.requests += 1;
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, stats,
                close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }) });
    });
  });
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tazu-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.TAZU_CHROMIUM || '/usr/bin/chromium', headless: true, args,
    defaultViewport: { width: 1280, height: 900 }, pipe: true,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

module.exports = { serve, launch };
