// Offline copy of the game. The build stamps VERSION (a hash of the files below) and FILES (each
// file with its SHA-256) into this file, so a new build is a new worker: it fills its own cache,
// takes over, and the old cache goes. Until then every page load is served one build's files,
// never a mix.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'trailscope-' + VERSION;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// This build's copy of `file`: the browser's own first (the page has just downloaded most of
// them), the server's when that is missing or another build's. A server that already has a newer
// build fails the install: the next page load brings the newer worker.
async function thisBuilds(file, hash) {
  for (const mode of ['force-cache', 'no-cache']) {
    const r = await fetch(new Request(file, { cache: mode }));
    if (!r.ok) throw new Error(`${file}: HTTP ${r.status}`);
    const body = await r.arrayBuffer();
    if (await sha256(body) !== hash) continue;
    // The body is decoded already: the stored copy must not claim an encoding or its length.
    const headers = new Headers(r.headers);
    headers.delete('Content-Encoding');
    headers.delete('Content-Length');
    return new Response(body, { status: 200, statusText: 'OK', headers });
  }
  throw new Error(`${file}: the server has another build`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [file, hash] of Object.entries(FILES)) {
      if (await cache.match(file)) continue;  // an install that stopped half-way goes on
      await cache.put(file, await thisBuilds(file, hash));
    }
    await self.skipWaiting();
  })().catch(async (e) => {
    await caches.delete(CACHE);  // no half-filled copy stays behind
    throw e;
  }));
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
