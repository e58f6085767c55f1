// A player's visits with the page's service worker, counted at the server: a first visit sends each file once, a
// second one sends nothing but checks, one after a rebuild sends only what changed; and the page offline after a
// visit to another of the site's files is still the game.
import { cpSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { check, runPageTests } from './page_support.mjs';
import { WEB_BUILD, countingRelay, rebuildSite, serve, startChromium } from './web_support.mjs';

const frameDrawn = (page) => page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });

// The build the site's worker names (its cache's name).
const buildOf = (site) => readFileSync(join(site, 'sw.js'), 'utf8').match(/const BUILD = '([^']*)';/)[1];

// The worker of the site's build in place (installed, active, controlling the page), its cache the only one, with
// every file of the site; null if that never comes.
async function workerSettled(page, files, build) {
  for (let i = 0; i < 300; i++) {
    const state = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const builds = (await caches.keys()).filter((key) => key.startsWith('tavelon'));
      const names = builds.length === 1 ? (await (await caches.open(builds[0])).keys()).map((k) => new URL(k.url).pathname.slice(1)) : [];
      return { settled: !!(r && r.active && !r.installing && !r.waiting && navigator.serviceWorker.controller), builds, names };
    });
    if (state.settled && state.builds.join() === 'tavelon-' + build && files.every((n) => state.names.includes(n))) return state;
    await page.waitForTimeout(100);
  }
  return null;
}

// What the server answered since a point in its log: the files sent whole (path -> times) and the number of checks.
function answered(requests, from) {
  const sent = new Map();
  let checks = 0;
  for (const r of requests.slice(from)) {
    if (r.status === 304) checks++;
    if (r.status !== 200) continue;
    const file = r.path.split('?')[0].slice(1) || 'index.html';
    sent.set(file, (sent.get(file) || 0) + 1);
  }
  return { sent, checks, list: [...sent].map(([f, n]) => (n > 1 ? `${f} x${n}` : f)).sort().join(' ') };
}

async function visits(work) {
  const site = join(work, 'visited-site');
  cpSync(join(WEB_BUILD, 'site'), site, { recursive: true, preserveTimestamps: true });
  const files = readdirSync(site).filter((n) => !/\.(gz|br)$/.test(n) && n !== 'sw.js');
  const { server, url, requests } = await serve([site], 0, { log: true });
  const relay = await countingRelay(url);
  const browser = await startChromium({ serviceWorkers: 'allow' });
  let online = true;
  try {
    // A visit as a player makes it: the site's address, the game drawn, the worker in place.
    const visit = async (address = relay.url) => {
      const from = requests.length, bytes = relay.bytes();
      const page = await browser.context.newPage();
      await page.goto(address);
      await frameDrawn(page);
      // The page's check for a new worker, then the worker of the site's build in place.
      for (let i = 0; i < 300 && !requests.slice(from).some((r) => r.path === '/sw.js'); i++) await page.waitForTimeout(100);
      const state = await workerSettled(page, files, buildOf(site));
      await page.close();
      return { ...answered(requests, from), state, bytes: relay.bytes() - bytes };
    };
    const first = await visit();
    const once = files.every((f) => first.sent.get(f) === 1) && first.sent.get('sw.js') === 1 && first.sent.size === files.length + 1;
    check(first.state !== null && once, `a first visit sends each of the ${files.length + 1} files once (${first.list}; ${(first.bytes / 1024).toFixed(0)} kB)`);
    const second = await visit();
    check(second.state !== null && second.sent.size === 0 && second.checks > 0 && second.bytes < 16 * 1024,
          `a second visit sends no file (${second.list || 'none'}), ${second.checks} checks answered "not modified", ${second.bytes} bytes in all`);
    rebuildSite(site);
    const rebuilt = await visit(relay.url + 'index.html?args=/EN');
    const changed = ['index.html', 'sw.js', 'tavelon.wasm'];
    check(rebuilt.state !== null && rebuilt.list === changed.join(' ') && second.state !== null && rebuilt.state.builds[0] !== second.state.builds[0],
          `after a rebuild a visit sends only what changed, once (${rebuilt.list}; ${(rebuilt.bytes / 1024).toFixed(0)} kB), and the new build is kept`);

    // Other files of the site opened in the tab, then the page offline: it is the game, not the file opened last.
    const page = await browser.context.newPage();
    const texts = [];
    for (const name of ['page.css', 'manifest.webmanifest']) {
      await page.goto(relay.url + name);
      texts.push((await page.textContent('body')).length > 0);
    }
    await relay.close();
    await server.close();
    online = false;
    const offlineFiles = [];
    for (const name of ['page.css', 'manifest.webmanifest']) {
      await page.goto(relay.url + name);
      offlineFiles.push((await page.textContent('body')).includes(name === 'page.css' ? '#canvas' : '"TAVELON"'));
    }
    await page.goto(relay.url + 'index.html?args=/GR');
    const drawn = await frameDrawn(page).then(() => true, () => false);
    const title = await page.title();
    check(texts.every(Boolean) && offlineFiles.every(Boolean) && drawn && title === 'TAVELON',
          `offline after page.css and the manifest were opened, each is itself (${offlineFiles.join(', ')}) and the page is the game (${title}, drawn ${drawn})`);
    const module = await page.evaluate(async () => (await (await caches.match('tavelon.wasm')).arrayBuffer()).byteLength);
    check(module === statSync(join(site, 'tavelon.wasm')).size, `offline, the rebuilt program is the one kept (${module} bytes)`);
    await page.close();
  } finally {
    await browser.close();
    if (online) {
      await relay.close();
      await server.close();
    }
  }
}

runPageTests('visits_test.mjs', async (context, url, work) => {
  await visits(work);
});
