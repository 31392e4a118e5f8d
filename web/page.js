// The page around the game: the picture's scale, the keys the browser must
// not take, the language, the player's files kept in IndexedDB, links that
// choose a maze or replay a game, the panel, the touch pad and the buttons.
'use strict';

(function () {
  const kWidth = 320, kHeight = 400;
  const kHome = '/home/web_user';
  const params = new URLSearchParams(location.search);

  // ---- texts -------------------------------------------------------------
  const kTexts = {
    ja: {
      help: 'ヘルプ (F1)', fullscreen: '全画面', share: '共有', panel: '記録', lang: 'English',
      bests: '最高記録', games: '最近のゲーム', replayFile: 'ファイルを再生：',
      climbUp: '上へ', climbDown: '下へ', hint: 'ヒント', mark: '目印', giveUp: 'あきらめる',
      card: 'ヘルプ', download: '保存', replay: '再生', difficulty: ['やさしい', 'ふつう', 'むずかしい'],
      score: '得点', time: '時間', noGames: 'まだありません',
      storageRefused: 'このブラウザには保存できません：記録は残りませんが、遊べます',
      linkDamaged: 'このリンクの記録は壊れているか、途中で切れています',
      recordingDamaged: 'この記録は再生できません：',
      shared: 'リンクをコピーしました', shareNone: '共有できる記録がまだありません',
      kept: '記録を保存しました', chosen: '選ばれた迷路です',
    },
    en: {
      help: 'Help (F1)', fullscreen: 'Fullscreen', share: 'Share', panel: 'Records', lang: '日本語',
      bests: 'Bests', games: 'Last games', replayFile: 'Replay a file: ',
      climbUp: 'Climb up', climbDown: 'Climb down', hint: 'Hint', mark: 'Mark', giveUp: 'Give up',
      card: 'Help', download: 'Save', replay: 'Replay', difficulty: ['Easy', 'Normal', 'Hard'],
      score: 'Score', time: 'Time', noGames: 'None yet',
      storageRefused: 'This browser keeps nothing: no bests or recordings are kept, but the game plays',
      linkDamaged: "This link's recording is damaged or cut",
      recordingDamaged: 'This recording cannot be replayed: ',
      shared: 'Link copied', shareNone: 'No recording to share yet',
      kept: 'Kept', chosen: 'A chosen maze',
    },
  };
  function savedLanguage() {
    try { return localStorage.getItem('tazu.lang'); } catch (e) { return null; }
  }
  const asked = params.get('lang');
  const lang = asked === 'en' || asked === 'ja' ? asked : savedLanguage() === 'en' ? 'en' : 'ja';
  try { localStorage.setItem('tazu.lang', lang); } catch (e) { /* remembered no longer */ }
  const T = kTexts[lang];
  document.documentElement.lang = lang;

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  function say(text) { $('line').textContent = text; }
  window.tazuSay = say;

  // ---- the picture's scale ---------------------------------------------------
  // The largest whole number of device pixels per picture pixel that fits.
  // Only once the game's window is open: a canvas sized by the page before
  // that would be taken by SDL for the window's size.
  function fit() {
    if (!window.tazuRunning) return;
    const view = $('view');
    const dpr = window.devicePixelRatio || 1;
    const w = view.clientWidth * dpr, h = view.clientHeight * dpr;
    let scale = Math.floor(Math.min(w / kWidth, h / kHeight));
    // Smaller than the picture itself (a phone on its side): shrunk to fit,
    // whole pixels no longer.
    if (scale < 1) scale = Math.min(w / kWidth, h / kHeight);
    canvas.style.width = `${(kWidth * scale) / dpr}px`;
    canvas.style.height = `${(kHeight * scale) / dpr}px`;
    window.tazuScale = scale;
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  // ---- keys ----------------------------------------------------------------
  // The game's keys never scroll the page or reach the browser; the
  // desktop window's own (F11, Alt+Enter, Ctrl+Q) mean nothing here.
  const kGameCodes = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space',
    'ShiftLeft', 'ShiftRight', 'Escape', 'F1', 'Enter', 'Equal', 'Minus', 'NumpadAdd',
    'NumpadSubtract', 'Tab', 'Backspace']);
  function windowsKey(e) {
    return e.code === 'F11' || (e.altKey && e.code === 'Enter') || (e.ctrlKey && e.code === 'KeyQ');
  }
  function onKey(e) {
    if (e.target instanceof HTMLInputElement) return;
    if (windowsKey(e)) {
      e.stopImmediatePropagation();
      return;
    }
    if (kGameCodes.has(e.code) || e.key === ' ') e.preventDefault();
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);

  const kKeyCodes = { ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39, Space: 32,
    ShiftLeft: 16, Escape: 27, F1: 112 };
  const kKeyNames = { ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown', ArrowLeft: 'ArrowLeft',
    ArrowRight: 'ArrowRight', Space: ' ', ShiftLeft: 'Shift', Escape: 'Escape', F1: 'F1' };
  // A key as the keyboard would send it, for the buttons and the touch pad.
  function sendKey(code, down, shift) {
    const e = new KeyboardEvent(down ? 'keydown' : 'keyup', {
      code, key: kKeyNames[code], shiftKey: !!shift, bubbles: true, cancelable: true });
    Object.defineProperty(e, 'keyCode', { get: () => kKeyCodes[code] });
    Object.defineProperty(e, 'which', { get: () => kKeyCodes[code] });
    window.dispatchEvent(e);
  }
  function pressKey(code, shift) {
    if (shift) sendKey('ShiftLeft', true, true);
    sendKey(code, true, shift);
    sendKey(code, false, shift);
    if (shift) sendKey('ShiftLeft', false, false);
  }
  window.tazuSendKey = sendKey;

  // ---- the buttons -----------------------------------------------------------
  for (const el of document.querySelectorAll('[data-t]')) el.textContent = T[el.dataset.t];
  function button(id, action) {
    $(id).addEventListener('click', (e) => {
      e.currentTarget.blur();
      action();
    });
  }
  button('help', () => pressKey('F1'));
  button('fullscreen', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });
  button('lang', () => {
    const next = lang === 'ja' ? 'en' : 'ja';
    try { localStorage.setItem('tazu.lang', next); } catch (e) { /* asked in the link instead */ }
    const p = new URLSearchParams(location.search);
    p.set('lang', next);
    location.search = p.toString();
  });
  button('panel-button', () => {
    $('panel').hidden = !$('panel').hidden;
    fit();
    if (!$('panel').hidden) showPanel();
  });
  button('share', () => share());

  // ---- the touch pad ---------------------------------------------------------
  const touch = params.get('pad') === '1' || 'ontouchstart' in window || navigator.maxTouchPoints > 0;
  if (touch) {
    $('pad').hidden = false;
    document.body.classList.add('touch');
  }
  for (const b of document.querySelectorAll('#pad button')) {
    const code = b.dataset.key, shift = b.dataset.shift === '1';
    let held = false;
    const down = (e) => {
      e.preventDefault();
      if (held) return;
      held = true;
      b.classList.add('held');
      if (shift) sendKey('ShiftLeft', true, true);
      sendKey(code, true, shift);
    };
    const up = (e) => {
      e.preventDefault();
      if (!held) return;
      held = false;
      b.classList.remove('held');
      sendKey(code, false, shift);
      if (shift) sendKey('ShiftLeft', false, false);
    };
    b.addEventListener('touchstart', down, { passive: false });
    b.addEventListener('touchend', up, { passive: false });
    b.addEventListener('touchcancel', up, { passive: false });
    b.addEventListener('mousedown', down);
    b.addEventListener('mouseup', up);
    b.addEventListener('mouseleave', up);
  }

  // ---- the player's files, kept in IndexedDB ---------------------------------
  // Every file under the game's home is one record, written through after
  // each change; other tabs are told and take the change into their own
  // copy, so two tabs keep each other's results. The bests are read, merged
  // and written in one transaction, which no other tab's can come between:
  // two tabs saving at once each add their games to the other's.
  const store = { db: null, refused: false, pending: new Map(), writing: new Map(), timer: 0,
    writes: 0 };
  const kBests = `${kHome}/.local/share/tazu/bests`;
  // The bests as the storage held them when this tab's copy was made from
  // them: what the tab has beyond them are its own games.
  const bestsBase = { data: undefined };
  function sameBytes(a, b) {
    if (a === undefined || b === undefined) return a === b;
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }
  // The tab's bests over theirs, merged by the game's own rule; also the
  // tab's copy from now on. Null when the game could not merge them.
  function mergeBests(theirs) {
    const base = '/tmp/tazu-bests-base', other = '/tmp/tazu-bests-theirs';
    writeFile(base, bestsBase.data || new Uint8Array(0));
    writeFile(other, theirs);
    const text = Module.ccall('tazu_merge_bests', 'string', ['string', 'string'], [base, other]);
    removeFile(base);
    removeFile(other);
    if (!text) return null;
    const merged = new TextEncoder().encode(text);
    writeFile(kBests, merged);
    return merged;
  }
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel('tazu-files') : null;
  function openDb() {
    return new Promise((resolve, reject) => {
      let req;
      try { req = indexedDB.open('tazu', 1); } catch (e) { reject(e); return; }
      req.onupgradeneeded = () => req.result.createObjectStore('files');
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
  }
  function refused(why) {
    if (!store.refused) say(`${T.storageRefused}${why ? ` (${why})` : ''}`);
    store.refused = true;
  }
  // Files of a moment (being written, locks) stay in the tab.
  function kept(path) {
    return path.startsWith(`${kHome}/`) && !/\.tmp-|\.lock$/.test(path);
  }
  // The page's own writes (what storage or another tab holds) are no
  // change to pass on.
  function writeFile(path, data) {
    const dir = path.slice(0, path.lastIndexOf('/'));
    store.quiet = true;
    try {
      FS.mkdirTree(dir);
      FS.writeFile(path, data);
    } finally {
      store.quiet = false;
    }
  }
  function removeFile(path) {
    store.quiet = true;
    try { FS.unlink(path); } finally { store.quiet = false; }
  }
  function loadAll() {
    return new Promise((resolve) => {
      if (!store.db) { resolve(); return; }
      const tx = store.db.transaction('files', 'readonly');
      const req = tx.objectStore('files').openCursor();
      req.onsuccess = () => {
        const c = req.result;
        if (!c) return;
        try {
          writeFile(c.key, c.value);
          if (c.key === kBests) bestsBase.data = c.value;
        } catch (e) { /* a record that is no file */ }
        c.continue();
      };
      tx.oncomplete = () => resolve();
      tx.onerror = () => { refused(tx.error && tx.error.name); resolve(); };
    });
  }
  function flush() {
    store.timer = 0;
    if (!store.db || store.pending.size === 0) return;
    const changes = [...store.pending];
    store.pending.clear();
    let tx;
    try { tx = store.db.transaction('files', 'readwrite'); } catch (e) { refused(e.name); return; }
    const files = tx.objectStore('files');
    // Until written, another tab's word of these files is not taken: this
    // write reads what that tab wrote and keeps it.
    for (const [path] of changes) store.writing.set(path, (store.writing.get(path) || 0) + 1);
    const bests = { wrote: false, data: undefined };
    for (const [path, what] of changes) {
      if (what === 'gone') {
        files.delete(path);
        if (path === kBests) Object.assign(bests, { wrote: true, data: undefined });
        continue;
      }
      if (path !== kBests) {
        let data = null;
        try { data = FS.readFile(path); } catch (e) { files.delete(path); continue; }
        files.put(data, path);
        continue;
      }
      // The bests as they are now in the storage, read in this same
      // transaction: another tab's newer games are merged in, never lost.
      const req = files.get(path);
      req.onsuccess = () => {
        let data = null;
        try {
          data = FS.readFile(path);
        } catch (e) {
          files.delete(path);
          Object.assign(bests, { wrote: true, data: undefined });
          return;
        }
        const theirs = req.result;
        if (theirs !== undefined && !sameBytes(theirs, bestsBase.data)) data = mergeBests(theirs) || data;
        files.put(data, path);
        Object.assign(bests, { wrote: true, data });
      };
    }
    let finished = false;
    const done = () => {
      if (finished) return;
      finished = true;
      for (const [path] of changes) {
        const n = store.writing.get(path) - 1;
        if (n > 0) store.writing.set(path, n);
        else store.writing.delete(path);
      }
    };
    tx.oncomplete = () => {
      done();
      if (bests.wrote) bestsBase.data = bests.data;
      store.writes += 1;
      window.tazuWrites = store.writes;
      if (channel) channel.postMessage(changes.map(([p]) => p));
      if (!$('panel').hidden) showPanel();
    };
    tx.onerror = tx.onabort = () => {
      done();
      refused(tx.error && tx.error.name);
    };
  }
  function changed(path, what) {
    if (store.quiet || !kept(path)) return;
    store.pending.set(path, what);
    // A game's recording is written every tick: gathered for a moment.
    if (!store.timer) store.timer = setTimeout(flush, 250);
  }
  window.tazuFlush = () => new Promise((resolve) => {
    if (store.timer) { clearTimeout(store.timer); flush(); }
    const want = store.writes;
    if (store.pending.size === 0 && !store.timer) { resolve(); return; }
    const wait = () => (store.writes > want ? resolve() : setTimeout(wait, 20));
    wait();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && store.timer) { clearTimeout(store.timer); flush(); }
  });
  if (channel) {
    channel.onmessage = (e) => {
      if (!store.db) return;
      const tx = store.db.transaction('files', 'readonly');
      const files = tx.objectStore('files');
      for (const path of e.data) {
        const req = files.get(path);
        req.onsuccess = () => {
          // A file this tab changed meanwhile is merged when it writes it.
          if (store.pending.has(path) || store.writing.has(path)) return;
          try {
            if (req.result === undefined) removeFile(path);
            else writeFile(path, req.result);
            if (path === kBests) bestsBase.data = req.result;
          } catch (err) { /* already so */ }
        };
      }
      tx.oncomplete = () => { if (!$('panel').hidden) showPanel(); };
    };
  }
  // The game's writes, renames and removals, seen as the file system does them.
  function watchFiles() {
    const close = FS.close, write = FS.write, rename = FS.rename, unlink = FS.unlink;
    // A recording is written as the game goes, and closed only at its end.
    FS.write = (stream, ...rest) => {
      const n = write(stream, ...rest);
      if (stream.path) changed(stream.path, 'put');
      return n;
    };
    FS.close = (stream) => {
      const path = stream.path, wrote = (stream.flags & 3) !== 0;
      close(stream);
      if (wrote && path) changed(path, 'put');
    };
    FS.rename = (from, to) => {
      rename(from, to);
      changed(from, 'gone');
      changed(to, 'put');
    };
    FS.unlink = (path) => {
      unlink(path);
      changed(path, 'gone');
    };
  }

  // ---- links -----------------------------------------------------------------
  // A replay link carries the recording deflated, in base64url, after #r=;
  // the fragment never reaches a server.
  function toBase64Url(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }
  async function through(stream, bytes) {
    const out = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(out).arrayBuffer());
  }
  async function shareLink(bytes) {
    const packed = await through(new CompressionStream('deflate'), bytes);
    return `${location.origin}${location.pathname}?lang=${lang}#r=${toBase64Url(packed)}`;
  }
  async function linkRecording() {
    const m = /^#r=([A-Za-z0-9_-]+)$/.exec(location.hash);
    if (!location.hash.startsWith('#r=')) return null;
    if (!m) throw new Error('damaged');
    // zlib's own check sum finds a cut or a changed character.
    return through(new DecompressionStream('deflate'), fromBase64Url(m[1]));
  }

  // ---- the panel -------------------------------------------------------------
  function scores() {
    try {
      const text = Module.ccall('tazu_scores_json', 'string', [], []);
      return JSON.parse(text);
    } catch (e) { return null; }
  }
  function recordingsDir() { return `${kHome}/.local/state/tazu/recordings`; }
  function recordingPath(name) { return `${recordingsDir()}/${name}`; }
  function download(name) {
    const data = FS.readFile(recordingPath(name));
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([data], { type: 'text/plain' }));
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  async function replayBytes(bytes) {
    location.href = await shareLink(bytes);
    location.reload();
  }
  function showPanel() {
    const s = scores();
    const table = $('bests');
    table.textContent = '';
    const head = table.insertRow();
    for (const t of ['', T.score, T.time]) head.insertCell().textContent = t;
    for (let d = 0; d < 3; d++) {
      const row = table.insertRow();
      row.insertCell().textContent = T.difficulty[d];
      const best = s && s.bests ? s.bests.find((b) => b.difficulty === ['Easy', 'Normal', 'Hard'][d]) : null;
      row.insertCell().textContent = best && best.score != null ? `${best.score}` : '-';
      row.insertCell().textContent = best && best.seconds != null ? `${best.seconds}` : '-';
    }
    // The last games with their results, newest first; then any other kept
    // recording (a game given up, the one under way).
    const list = $('games');
    list.textContent = '';
    let names = [];
    try { names = FS.readdir(recordingsDir()).filter((n) => /^\d.*\.tazu$/.test(n)).sort().reverse(); } catch (e) { /* none yet */ }
    const rows = [];
    const listed = new Set();
    for (const g of (s && s.last_games) || []) {
      const name = g.recording && names.includes(g.recording) ? g.recording : null;
      if (name) listed.add(name);
      const d = ['Easy', 'Normal', 'Hard'].indexOf(g.difficulty);
      rows.push({ text: `${g.date} ${T.difficulty[d] || g.difficulty} ${g.score} (${g.seconds}s)`, name });
    }
    for (const name of names)
      if (!listed.has(name))
        rows.push({ text: name.slice(0, 15).replace(/^(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)$/, '$1-$2-$3 $4:$5:$6'), name });
    if (rows.length === 0) list.insertAdjacentHTML('beforeend', `<li>${T.noGames}</li>`);
    for (const row of rows.slice(0, 12)) {
      const li = document.createElement('li');
      li.textContent = row.text;
      if (row.name) {
        for (const [label, act] of [[T.replay, () => replayBytes(FS.readFile(recordingPath(row.name)))],
          [T.download, () => download(row.name)]]) {
          const b = document.createElement('button');
          b.textContent = label;
          b.addEventListener('click', act);
          li.appendChild(b);
        }
      }
      list.appendChild(li);
    }
  }
  $('replay-file').addEventListener('change', async (e) => {
    const f = e.target.files[0];
    if (f && f.size < 4 << 20) replayBytes(new Uint8Array(await f.arrayBuffer()));
  });
  async function share() {
    let names = [];
    try { names = FS.readdir(recordingsDir()).filter((n) => /^\d.*\.tazu$/.test(n)).sort(); } catch (e) { /* none */ }
    // The last game that ended: the newest may be the one under way.
    const done = names.filter((n) => FS.stat(recordingPath(n)).size > 0);
    if (done.length === 0) { say(T.shareNone); return; }
    const link = await shareLink(FS.readFile(recordingPath(done[done.length - 1])));
    window.tazuLastShare = link;
    try { await navigator.clipboard.writeText(link); say(T.shared); } catch (e) { say(link); }
  }

  // ---- the game --------------------------------------------------------------
  const args = ['--lang', lang];
  const seed = params.get('seed');
  if (seed !== null) {
    if (/^\d{1,10}$/.test(seed) && Number(seed) <= 4294967295) {
      args.push('--seed', seed);
      const level = ['easy', 'normal', 'hard'].indexOf(params.get('level') || 'easy');
      args.push('--difficulty', String(Math.max(0, level)));
    }
  }
  window.Module = {
    canvas,
    arguments: args,
    // The replay's own lines ("replay: ended at tick N").
    print: (text) => {
      console.log(text);
      if (/^replay: /.test(text)) (window.tazuReplayLog = window.tazuReplayLog || []).push(text);
    },
    printErr: (text) => { console.warn(text); if (/^tazu: /.test(text)) say(text.replace(/^tazu: /, '')); },
    preRun: [() => {
      watchFiles();
      Module.addRunDependency('tazu-files');
      const ready = [];
      // The faces, cut to the glyphs the game draws.
      FS.mkdirTree('/fonts');
      for (const name of ['ipam.ttf', 'DejaVuSans.ttf']) {
        ready.push(fetch(`fonts/${name}`).then((r) => {
          if (!r.ok) throw new Error(`fonts/${name}: ${r.status}`);
          return r.arrayBuffer();
        }).then((b) => FS.writeFile(`/fonts/${name}`, new Uint8Array(b)),
        (e) => say(`${e.message}`)));
      }
      ready.push(openDb().then((db) => { store.db = db; return loadAll(); },
        (e) => refused(e && e.name)));
      ready.push(linkRecording().then((bytes) => {
        if (bytes === null) return;
        writeFile('/tmp/link.tazu', bytes);
        args.splice(0, args.length, '--lang', lang, '--replay', '/tmp/link.tazu');
      }, () => {
        say(T.linkDamaged);
        window.tazuLinkFailed = true;
      }));
      Promise.all(ready).then(() => Module.removeRunDependency('tazu-files'));
    }],
    tazuFailed: (line) => say(line),
  };
  window.tazuStarted = () => { window.tazuRunning = true; fit(); };
  window.tazuClosed = () => { window.tazuRunning = false; };
  window.tazuReplayFailed = () => { window.tazuRunning = false; window.tazuReplayRefused = true; };

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && params.get('sw') !== '0') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}());
