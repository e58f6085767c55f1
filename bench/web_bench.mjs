// The browser build's benchmark: time from navigation to the first drawn frame, a first visit's bytes and time on a slow link, a phone's first picture and layout shift, the bytes of a first, second and after-a-rebuild visit with the service worker, and the page's CPU while the program waits for a key.
import { cpSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WEB_BUILD, browserCpuSeconds, buildWeb, countingRelay, missingTools, rebuildSite, serve, startChromium } from '../tests/web/web_support.mjs';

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

// A phone on a slow 4G link, as Lighthouse's mobile run sets it: a 412 x 823 screen at 1.75 device pixels per CSS
// pixel, the CPU slowed four times, 150 ms round trip, 1.6 Mbit/s down and 750 kbit/s up. From navigation: the first
// frame, the first picture in a graphics mode (the start picture), the largest contentful paint, and the layout
// shift (the largest window of shifts, as Chromium's cumulative layout shift counts it) until 2 s after the picture.
const PHONE = { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true };
const SLOW_4G = { latency: 150, downloadThroughput: (1.6 * 1024 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 };
async function phoneVisit(url) {
  const fresh = await startChromium({ serviceWorkers: 'block', ...PHONE });
  try {
    const page = await fresh.context.newPage();
    const cdp = await fresh.context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...SLOW_4G });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.addInitScript(() => {
      window.benchShifts = [];
      window.benchPaint = 0;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) {
          if (!e.hadRecentInput) {
            window.benchShifts.push({ at: e.startTime, value: e.value,
              from: (e.sources || []).map((s) => (s.node && (s.node.id || s.node.nodeName)) || '?').join(' ') });
          }
        }
      }).observe({ type: 'layout-shift', buffered: true });
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.benchPaint = e.startTime;
      }).observe({ type: 'largest-contentful-paint', buffered: true });
    });
    await page.goto(url + 'index.html');
    await page.waitForFunction(() => performance.getEntriesByName('tavelon-first-graphics-frame').length > 0, null, { timeout: 120000 });
    await page.waitForTimeout(2000);
    return await page.evaluate(() => {
      const mark = (name) => performance.getEntriesByName(name)[0].startTime;
      // Windows of shifts at most 1 s apart and 5 s long; the largest window's sum.
      let largest = 0, sum = 0, start = -1, last = -1;
      for (const s of window.benchShifts) {
        if (start < 0 || s.at - last > 1000 || s.at - start > 5000) { start = s.at; sum = 0; }
        sum += s.value;
        last = s.at;
        largest = Math.max(largest, sum);
      }
      return { frame: mark('tavelon-first-frame'), picture: mark('tavelon-first-graphics-frame'), paint: window.benchPaint,
               shift: largest, shifts: window.benchShifts };
    });
  } finally {
    await fresh.close();
  }
}

// A player's visits with the service worker on, from a copy of the site through a relay that counts the bytes the
// server sends: a first visit (nothing kept yet), a second one, and one after a rebuild in which the program changed
// (tavelon.wasm, and with it the page that names its size). A visit lasts until the page has checked for a new worker,
// the worker is in place and the server has had no request for 1.5 s.
async function workerVisits() {
  const work = mkdtempSync(join(tmpdir(), 'tavelon-bench-'));
  const site = join(work, 'site');
  cpSync(join(WEB_BUILD, 'site'), site, { recursive: true, preserveTimestamps: true });
  const { server, url, requests } = await serve([site], 0, { log: true });
  const relay = await countingRelay(url);
  const browser = await startChromium({ serviceWorkers: 'allow' });
  const visit = async () => {
    const bytes = relay.bytes(), from = requests.length;
    const page = await browser.context.newPage();
    await page.goto(relay.url);
    await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
    // The page's check for a new worker first (after its first frame), then quiet.
    for (let i = 0; i < 300 && !requests.slice(from).some((r) => r.path === '/sw.js'); i++) await page.waitForTimeout(100);
    let seen = -1, quietSince = Date.now();
    for (let i = 0; i < 300; i++) {
      const settled = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return !!(r && r.active && !r.installing && !r.waiting && navigator.serviceWorker.controller);
      });
      if (requests.length !== seen) { seen = requests.length; quietSince = Date.now(); }
      if (settled && Date.now() - quietSince >= 1500) break;
      await page.waitForTimeout(100);
    }
    await page.close();
    const answers = requests.slice(from);
    const sent = new Map();
    for (const a of answers.filter((a) => a.status === 200)) {
      const file = a.path.split('?')[0];
      sent.set(file, (sent.get(file) || 0) + 1);
    }
    return { bytes: relay.bytes() - bytes, answers: answers.length, full: answers.filter((a) => a.status === 200).length,
             checked: answers.filter((a) => a.status === 304).length, twice: [...sent].filter(([, n]) => n > 1).map(([f]) => f),
             files: [...sent.keys()].sort() };
  };
  try {
    const first = await visit();
    const second = await visit();
    rebuildSite(site);
    const rebuilt = await visit();
    return { first, second, rebuilt };
  } finally {
    await browser.close();
    await relay.close();
    await server.close();
    rmSync(work, { recursive: true, force: true });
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

// A standard gamepad connected and at rest, in place of the browser's (installed before the page's scripts).
function padAtRest() {
  const pad = { id: 'pad at rest', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => [pad, null, null, null] });
}

// The main thread's busy share over a few seconds (Chromium's own task accounting).
async function idleCpu(context, profile, url, query, click, windows = 1) {
  const page = await context.newPage();
  if (click === 'menu with a pad') {
    await page.addInitScript(padAtRest);
    click = 'menu';
  }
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
    const PHONE_RUNS = 3;
    const phone = [];
    for (let i = 0; i < PHONE_RUNS; i++) phone.push(await phoneVisit(url));
    const middle = (key) => { const v = phone.map((p) => p[key]).sort((x, y) => x - y); return { m: v[v.length >> 1], lo: v[0], hi: v[v.length - 1] }; };
    const s = (k) => { const v = middle(k); return `${(v.m / 1000).toFixed(2)} s (${(v.lo / 1000).toFixed(2)}-${(v.hi / 1000).toFixed(2)})`; };
    const shift = middle('shift');
    const shifted = [...new Set(phone.flatMap((p) => p.shifts.map((x) => x.from)))].join(', ');
    console.log(`web: a phone (412 x 823, CPU slowed 4 x) on slow 4G (150 ms, 1.6 Mbit/s), median of ${PHONE_RUNS}: ` +
                `first frame ${s('frame')}, the first picture ${s('picture')} (target < 2 s), largest contentful paint ${s('paint')}`);
    console.log(`web: the phone's layout shift until 2 s after the picture: ${shift.m.toFixed(3)} (${shift.lo.toFixed(3)}-${shift.hi.toFixed(3)}; ` +
                `target < 0.05), moved: ${shifted || 'nothing'}`);
    const { first, second, rebuilt } = await workerVisits();
    const visitLine = (v) => `${kB(v.bytes)} (${v.answers} answers: ${v.full} files sent${v.full && v.full <= 5 ? ` (${v.files.join(' ')})` : ''}, ` +
      `${v.checked} not modified${v.twice.length ? `; sent more than once: ${v.twice.join(' ')}` : ''})`;
    console.log(`web: with the service worker, a first visit transfers ${visitLine(first)}`);
    console.log(`web: a second visit transfers ${visitLine(second)}`);
    console.log(`web: a visit after a rebuild (the program changed) transfers ${visitLine(rebuilt)}`);
    const cases = [
      ['the program blocks reading a key', 'program=platform_probe&args=KEYS'],
      ['the program blocks reading a key, the sound started by a click', 'program=platform_probe&args=KEYS', 'sound'],
      ['the program polls keyboard and mouse, as a menu does', 'program=platform_probe&args=FLASH+POLL'],
      ['the game\'s start picture waits for Enter, its colours cycling calmly (target at most 5 %)', ''],
      ['the game\'s start picture waits for Enter, its colours cycling at the period rate', 'flashing=period'],
      ['the game\'s title screen waits for a key', '', 'title'],
      ['the game\'s main menu waits, its ring of cards turning (target at most 6 %)', '', 'menu'],
      ['the game\'s main menu waits, a gamepad connected and at rest (the page looks at it once a frame)', '', 'menu with a pad'],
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
