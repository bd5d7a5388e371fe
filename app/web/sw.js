// The service worker: the whole site in one cache named after the build, so the game starts without
// the network and never runs files of two builds together.
//
// The build stamps BUILD with every file of the site and its SHA-256 (web/stamp-worker.js); its
// version is a digest of that list, so any changed file makes a new worker and a new cache. A new
// worker takes each file from the server and keeps the build only if every file is the one it was
// stamped with: a server halfway through an upload fails the install, and the running build stays.
// It waits while a page of the old build is open, so the new build starts at the next launch, or
// at once when the page asks for it between waves (message "activate"). Only Cache Storage is
// touched: the saves in IndexedDB and localStorage are the page's.
'use strict';

const BUILD = __TALVEX_BUILD__;
const PREFIX = 'talvex-';
const CACHE = PREFIX + BUILD.version;
const FILES = Object.keys(BUILD.files);

function urlOf(file) {
  return new URL(file, self.registration.scope).href;
}

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Every file of the build as the server has it now, checked against the stamp; a browser cache of
// an older upload is asked to revalidate first.
async function download(file) {
  const response = await fetch(new Request(urlOf(file), { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  const body = await response.arrayBuffer();
  if ((await sha256(body)) !== BUILD.files[file]) throw new Error(`${file} on the server is not of build ${BUILD.version}`);
  // Kept as a plain answer with only its type: a redirect on the way would have the browser refuse
  // it for a navigation, and a compressed length would not be the body's.
  const type = response.headers.get('Content-Type') || 'application/octet-stream';
  return new Response(body, { status: 200, headers: { 'Content-Type': type } });
}

async function install() {
  // A cache of the same name left by an install that died halfway is not trusted.
  await caches.delete(CACHE);
  const responses = await Promise.all(FILES.map(download));
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(FILES.map((file, i) => cache.put(urlOf(file), responses[i])));
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

async function activate() {
  const names = await caches.keys();
  await Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n)));
  await self.clients.claim();
}

// The site's file a request asks for, or null for anything else (left to the network).
function fileOf(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const file = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (request.mode === 'navigate' && (file === '' || file === 'index.html')) return 'index.html';
  return Object.prototype.hasOwnProperty.call(BUILD.files, file) ? file : null;
}

// A file missing from the cache (storage the browser took back) comes from the server only when it
// is still this build's; otherwise the request fails rather than mix two builds.
async function respond(file) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(urlOf(file));
  if (hit) return hit;
  try {
    return await download(file);
  } catch (e) {
    return Response.error();
  }
}

self.addEventListener('install', (e) => e.waitUntil(install()));
self.addEventListener('activate', (e) => e.waitUntil(activate()));
self.addEventListener('fetch', (e) => {
  const file = fileOf(e.request);
  if (file) e.respondWith(respond(file));
});
self.addEventListener('message', (e) => {
  if (e.data === 'activate') self.skipWaiting();
});
