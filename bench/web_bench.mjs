// The browser build's benchmark: time from navigation to the first drawn frame, a first visit's bytes and time on a slow link, and the page's CPU while the program waits for a key.
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { WEB_BUILD, browserCpuSeconds, buildWeb, missingTools, serve, startChromium } from '../tests/web/web_support.mjs';

const LOADS = 5;
const IDLE_SECONDS = 5;
const TARGET_WINDOWS = 3;
// The page's start-up work (the code compiled again, optimised, on the browser's worker threads) takes the first
// seconds after the first frame: the CPU is measured after it, as a player who stays on a screen costs it.
const SETTLE_MS = 6000;

async function firstFrameMs(context, url) {
  const page = await context.newPage();
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  const ms = await page.evaluate(() => performance.getEntriesByName('tavelon-first-frame')[0].startTime);
  await page.waitForFunction(() => performance.getEntriesByName('tavelon-first-graphics-frame').length > 0, null,
    { timeout: 30000 });
  const graphics = await page.evaluate(() => performance.getEntriesByName('tavelon-first-graphics-frame')[0].startTime);
  await page.close();
  return { ms, graphics };
}

// A first visit on a fresh profile (nothing kept yet): the bytes the network carried and the time to the first
// picture, on this machine's loopback or on an emulated link (kbit/s down, round trip ms).
async function firstVisit(url, link) {
  const fresh = await startChromium({ serviceWorkers: 'block' });
  try {
    const page = await fresh.context.newPage();
    const cdp = await fresh.context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (link) {
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: link.rttMs,
        downloadThroughput: (link.kbits * 1000) / 8, uploadThroughput: (link.kbits * 500) / 8 });
    }
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.goto(url + 'index.html');
    await page.waitForFunction(() => performance.getEntriesByName('tavelon-first-graphics-frame').length > 0, null, { timeout: 120000 });
    const ms = await page.evaluate(() => performance.getEntriesByName('tavelon-first-graphics-frame')[0].startTime);
    return { bytes, ms };
  } finally {
    await fresh.close();
  }
}

// The sizes of the site's files as sent plain, gzip and Brotli (what a server sends of each).
function siteSizes() {
  const site = join(WEB_BUILD, 'site');
  const sizes = { plain: 0, gzip: 0, br: 0 };
  for (const name of readdirSync(site)) {
    if (/\.(gz|br)$/.test(name) || name === 'sw.js') continue;
    const size = (suffix) => { try { return statSync(join(site, name + suffix)).size; } catch { return null; } };
    sizes.plain += size('');
    sizes.gzip += size('.gz') ?? size('');
    sizes.br += size('.br') ?? size('.gz') ?? size('');
  }
  return sizes;
}

// The main thread's busy share over a few seconds (Chromium's own task accounting).
async function idleCpu(context, profile, url, query, click, windows = 1) {
  const page = await context.newPage();
  await page.goto(url + 'index.html?' + query);
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  const firstFrame = Date.now();
  if (click === 'sound') await page.click('#canvas');  // a gesture: the page's sound starts
  if (click === 'menu' || click === 'title' || click === 'card') {
    await page.waitForTimeout(1000);
    await page.keyboard.press('Enter');  // past the start picture
  }
  if (click === 'menu' || click === 'card') {
    await page.waitForTimeout(3000);  // the title screen is up
    await page.keyboard.press('Space');
  }
  if (click === 'card') {
    // The first variant of the first submenu, by the menus' hot keys: dealt, shown, turned down.
    await page.waitForTimeout(1500);
    await page.keyboard.press('1');
    await page.waitForTimeout(1500);
    await page.keyboard.press('1');
    await page.waitForTimeout(4000);
  }
  await page.waitForTimeout(click ? 4000 : 1000);
  await page.waitForTimeout(Math.max(0, SETTLE_MS - (Date.now() - firstFrame)));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  // Windows of IDLE_SECONDS one after another; with more than one, the median of each figure: a moment when the
  // machine is busy elsewhere moves one window, not the median.
  const shares = [], browsers = [];
  for (let i = 0; i < windows; i++) {
    const a = await metric();
    const cpuBefore = browserCpuSeconds(profile);
    await page.waitForTimeout(IDLE_SECONDS * 1000);
    const cpuAfter = browserCpuSeconds(profile);
    const b = await metric();
    shares.push((b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp));
    browsers.push((cpuAfter - cpuBefore) / (b.Timestamp - a.Timestamp));
  }
  const running = await page.evaluate(() => window.tavelon.running);
  await page.close();
  const sorted = (list) => [...list].sort((x, y) => x - y);
  const median = (list) => sorted(list)[list.length >> 1];
  return { share: median(shares), browser: median(browsers), least: sorted(browsers)[0],
           most: sorted(browsers)[browsers.length - 1], running };
}

// From a key to the frame that shows its effect: the test program paints the screen anew on each key.
async function keyToFrame(context, url, query) {
  const page = await context.newPage();
  await page.goto(url + 'index.html?' + query);
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  await page.waitForTimeout(1000);
  const times = [];
  for (let i = 0; i < 15; i++) {
    await page.keyboard.press('a');
    await page.waitForTimeout(250);
    times.push(await page.evaluate(() => window.tavelon.keyToFrameMs));
  }
  await page.close();
  times.sort((x, y) => x - y);
  return { median: times[times.length >> 1], worst: times[times.length - 1] };
}

async function main() {
  const missing = await missingTools();
  if (missing) { console.log(`web benchmark skipped: ${missing}`); return; }
  buildWeb();
  const { server, url } = await serve([join(WEB_BUILD, 'site'), join(WEB_BUILD, 'probe')]);
  const chromium = await startChromium();
  try {
    const loads = [];
    for (let i = 0; i < LOADS; i++) loads.push(await firstFrameMs(chromium.context, url));
    const median = (key) => [...loads].map((l) => l[key]).sort((x, y) => x - y)[LOADS >> 1];
    console.log(`web: navigation to first frame: first load ${loads[0].ms.toFixed(0)} ms, median of ${LOADS} ` +
                `${median('ms').toFixed(0)} ms (target < 1000 ms)`);
    console.log(`web: navigation to the first picture in a graphics mode (the start picture; the emulated start-up included): ` +
                `first load ${loads[0].graphics.toFixed(0)} ms, median ${median('graphics').toFixed(0)} ms`);
    const kB = (n) => `${(n / 1024).toFixed(0)} kB`;
    const sizes = siteSizes();
    console.log(`web: the site's files: ${kB(sizes.plain)} plain, ${kB(sizes.gzip)} gzip, ${kB(sizes.br)} Brotli`);
    const local = await firstVisit(url, null);
    console.log(`web: a first visit transfers ${kB(local.bytes)} (target at most 320 kB); first picture after ${local.ms.toFixed(0)} ms here`);
    const slow = await firstVisit(url, { kbits: 1600, rttMs: 150 });
    console.log(`web: a first visit on a fast 3G link (1.6 Mbit/s, 150 ms round trip): first picture after ${(slow.ms / 1000).toFixed(1)} s, ` +
                `${kB(slow.bytes)} transferred`);
    const cases = [
      ['the program blocks reading a key', 'program=platform_probe&args=KEYS'],
      ['the program blocks reading a key, the sound started by a click', 'program=platform_probe&args=KEYS', 'sound'],
      ['the program polls keyboard and mouse, as a menu does', 'program=platform_probe&args=FLASH+POLL'],
      ['the game\'s start picture waits for Enter, its colours cycling calmly (target at most 5 %)', ''],
      ['the game\'s start picture waits for Enter, its colours cycling at the period rate', 'flashing=period'],
      ['the game\'s title screen waits for a key', '', 'title'],
      ['the game\'s main menu waits, its ring of cards turning (target at most 6 %)', '', 'menu'],
      ['a game waits for a card to be picked (target at most 3 %)', '', 'card'],
    ];
    // The test program paints the whole screen anew on each key, a flash that the calm presentation would space
    // out: the input path is measured at the period rate.
    for (const [what, query] of [['blocks reading it', 'program=platform_probe&args=FLASH&flashing=period'],
      ['polls for it, as a menu does', 'program=platform_probe&args=FLASH+POLL&flashing=period']]) {
      const { median, worst } = await keyToFrame(chromium.context, url, query);
      console.log(`web: key to the canvas drawn anew (the browser shows it at its next refresh), while the program ${what}: median ${median.toFixed(1)} ms, ` +
                  `worst of 15 ${worst.toFixed(1)} ms`);
    }
    const percent = (share) => (share * 100).toFixed(1);
    for (const [what, query, click] of cases) {
      // The states with a target: three windows, their median and range.
      const windows = what.includes('target') ? TARGET_WINDOWS : 1;
      const { share, browser, least, most, running } =
        await idleCpu(chromium.context, chromium.profile, url, query, click, windows);
      const range = windows > 1 ? ` (median of ${windows} x ${IDLE_SECONDS} s; ${percent(least)}-${percent(most)} %)` : '';
      console.log(`web: CPU while ${what}: page's main thread ${percent(share)} %, ` +
                  `whole browser ${percent(browser)} % of a core${range}${running ? '' : ' (the run had ended)'}`);
    }
  } finally {
    await chromium.close();
    server.close();
  }
}

main().catch((e) => { console.log(`web benchmark failed: ${e.stack || e}`); process.exitCode = 1; });
