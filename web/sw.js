// The page's service worker: the site's files kept in the browser's cache, so that after a first visit the page loads
// and plays with the network off. With the network each visit takes the server's files (a new build at once, the
// cache brought up to date with it); the cache answers only when the network fails.
'use strict';

const CACHE = 'tavelon';
// The site's files, written in by the build.
const FILES = [];
// A server that has not answered by then is taken for gone.
const NETWORK_MS = 6000;

const scope = () => new URL(self.registration.scope);
// A request's file in the cache: the page itself for a visit, whatever its address says after the "?".
function fileOf(request) {
  if (request.mode === 'navigate') return 'index.html';
  const url = new URL(request.url);
  if (url.origin !== scope().origin || !url.pathname.startsWith(scope().pathname)) return null;
  const name = url.pathname.slice(scope().pathname.length) || 'index.html';
  return FILES.includes(name) ? name : null;
}

self.addEventListener('install', (event) => {
  // Through the browser's own cache: the files of the visit that installs this are only checked again, not sent again.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

function fromNetwork(request) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no answer')), NETWORK_MS);
    fetch(request).then((response) => { clearTimeout(timer); resolve(response); }, (e) => { clearTimeout(timer); reject(e); });
  });
}

async function answer(request, name) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fromNetwork(request);
    if (response.ok) {
      const kept = await cache.match(name);
      const tag = response.headers.get('ETag');
      if (!kept || !tag || kept.headers.get('ETag') !== tag) await cache.put(name, response.clone());
    }
    return response;
  } catch (e) {
    const kept = await cache.match(name);
    if (kept) return kept;
    throw e;
  }
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const name = fileOf(event.request);
  if (name) event.respondWith(answer(event.request, name));
});
