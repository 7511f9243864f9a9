// Keeps the site in the browser's cache, so the game starts with no network after the first
// visit. The build writes the file list and a version made from the hash of every file in it.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'longhaul-' + VERSION;

// The first worker takes the page at once. A later one caches the new version in the background
// and waits: the page offers a reload, and the worker takes over when the player accepts, so a
// game is never switched to new code under the player's hands. Each file is revalidated with the
// server (a 304 for what the page has just fetched) rather than taken from a stale HTTP cache.
self.addEventListener('install', (event) => {
  const first = !self.registration.active;
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => (first ? self.skipWaiting() : undefined)));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('longhaul-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The cached copy first (the site changes only with a new version); anything else from the
// network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
