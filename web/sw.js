// Offline copy of the game. The build stamps VERSION (a hash of the files below) and FILES into
// this file, so a new build is a new worker: it fills its own cache, takes over, and the old
// cache goes. Until then every page load is served one build's files, never a mix.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'trailscope-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // 'no-cache' asks the server whether the browser's copy is current: the files stored are this
    // version's, and the ones the page has just downloaded are not downloaded again.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('trailscope-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;  // the game's servers are never cached here
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page is one file whatever its query (?level=3&battle=1 starts a battle).
    const hit = request.mode === 'navigate'
      ? await cache.match('./', { ignoreSearch: true })
      : await cache.match(request);
    if (hit) return hit;
    return fetch(request);
  })());
});
