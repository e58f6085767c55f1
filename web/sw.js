// The page's service worker: the site's files kept in the browser's cache, so that after a first visit the page loads
// and plays with the network off. With the network each visit takes the server's files (a new build at once, the
// cache brought up to date with it); the cache answers only when the network fails.
'use strict';

// The site's files, each with the start of its SHA-256 (32 hex digits), and a name for the whole: written in by the
// build. Each build has a cache of its own, so that a worker never answers with another build's files.
const FILES = {};
const BUILD = '';
const CACHE = 'tavelon-' + BUILD;
// A server that has not answered by then is taken for gone.
const NETWORK_MS = 6000;

// The file an address names: its name in the worker's scope (the page for the scope itself), whatever it says after
// the "?"; null for an address that is not one of the site's files.
function fileOf(address) {
  const url = new URL(address);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return Object.hasOwn(FILES, name) ? name : null;
}

async function hashOf(response) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return [...digest.subarray(0, 16)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// This build's copy of name, from wherever it comes with the least sent: an earlier build's cache, the browser's own
// cache (what the page has just fetched, the page itself under the address it was visited at), and only then the
// network. A copy that is not this build's file is passed over; when none is, the install fails and the worker
// before this one stays.
async function thisBuilds(name, earlier, visited) {
  const sources = [
    ...earlier.map((cache) => () => cache.match(name)),
    ...visited.filter((address) => fileOf(address) === name).map((address) => () => fetch(address, { cache: 'force-cache' })),
    () => fetch(name, { cache: 'force-cache' }),
    () => fetch(name, { cache: 'no-cache' }),
  ];
  for (const source of sources) {
    let response;
    try {
      response = await source();
    } catch {
      continue;
    }
    if (response && response.ok && (await hashOf(response)) === FILES[name]) return response;
  }
  throw new Error(`${name} is not the file of build ${BUILD}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const names = (await caches.keys()).filter((key) => key.startsWith('tavelon') && key !== CACHE);
    const earlier = await Promise.all(names.map((key) => caches.open(key)));
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    const visited = pages.map((page) => page.url);
    const cache = await caches.open(CACHE);
    await Promise.all(Object.keys(FILES).map(async (name) => cache.put(name, await thisBuilds(name, earlier, visited))));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key.startsWith('tavelon') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

function fromNetwork(request) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no answer')), NETWORK_MS);
    fetch(request).then((response) => { clearTimeout(timer); resolve(response); }, (e) => { clearTimeout(timer); reject(e); });
  });
}

// Each file is kept under its own name: a visit to page.css keeps page.css, never in place of the page.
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
  const name = fileOf(event.request.url);
  if (name) event.respondWith(answer(event.request, name));
});
