// Keeps the page's files so it loads and plays with the network off: the
// kept copy first. The build writes the list of files and a version made
// from their contents below, so a new build replaces the old copy.
'use strict';
const kVersion = '@VERSION@';
const kFiles = [@FILES@];
const kCache = `tazu-${kVersion}`;

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(kCache).then((c) => c.addAll(kFiles)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tazu-') && k !== kCache)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(kCache).then((c) =>
    c.match(e.request, { ignoreSearch: true }).then((hit) => hit ||
      fetch(e.request))));
});
