// The page around the game in headless Chromium: loading and its failures, storage failures, quick taps, the controls by keyboard, the layout at phone and desktop sizes, the switches, the player's icons, the server's precompressed files, installing, offline.
import { cpSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { join } from 'node:path';
import { CLOCK, check, command, differences, open, pagePicture, probeLines, released, runPageTests } from './page_support.mjs';
import { ROOT, WEB_BUILD, serve, startChromium } from './web_support.mjs';

const SAMPLES = join(ROOT, 'data', 'samples');
// Words of a developer, never of the page.
const DEVELOPERS_TEXT = /ASSERTIONS|Aborted|RuntimeError|wasm|undefined|exception/i;

const statusText = (page) => page.textContent('#status');

// A file of the program that cannot be had: the page says so in a player's words, and Retry then starts the game.
async function failedFileAndRetry(context, url) {
  for (const [name, how] of [['tavelon.data', 404], ['tavelon.wasm', 404], ['tavelon.data', 'abort'], ['tavelon.js', 500]]) {
    const page = await context.newPage();
    let refused = 0;
    await page.route(`**/${name}`, (route) => {
      if (refused++ > 0) return route.continue();
      return how === 'abort' ? route.abort('connectionreset') : route.fulfill({ status: how, body: 'no' });
    });
    await page.goto(url + 'index.html');
    const retry = page.locator('#loader button', { hasText: 'Retry' });
    const offered = await retry.waitFor({ timeout: 20000 }).then(() => true, () => false);
    const said = await page.textContent('#loader');
    check(offered && /could not be loaded/.test(said) && !DEVELOPERS_TEXT.test(said.replace(name, '')),
          `${name} refused (${how}): "${said.trim()}" with Retry`);
    if (offered) await retry.click();
    const plays = await page.waitForFunction(() => window.tavelon.frames > 0 && window.tavelon.running, null, { timeout: 30000 })
      .then(() => true, () => false);
    check(plays, `after ${name} refused (${how}), Retry starts the game`);
    await page.close();
  }
}

// A load shows its progress before the first picture.
async function loadShowsProgress(context, url) {
  const page = await context.newPage();
  const seen = [];
  await page.exposeFunction('noteProgress', (v) => seen.push(v));
  await page.addInitScript(() => {
    new MutationObserver(() => {
      const p = document.getElementById('loading');
      if (p && !p.hidden) window.noteProgress(p.value);
    }).observe(document, { subtree: true, attributes: true, childList: true });
  });
  // A slow link: every file comes in a little late.
  await page.route('**/tavelon.*', async (route) => { await new Promise((r) => setTimeout(r, 300)); return route.continue(); });
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => window.tavelon.frames > 0, null, { timeout: 30000 });
  check(seen.length > 0 && seen.some((v) => v > 0), `the load's progress is shown (${seen.length} steps, last ${seen[seen.length - 1]})`);
  await page.close();
}

// With the browser's storage full an import's save ends with a notice, and the program goes on.
async function quotaFullImport(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: 150 * 1024 });
  await page.goto(url + 'index.html?automation&args=!ICO&clock=' + CLOCK);
  await page.waitForFunction(() => window.tavelon.frames > 0, null, { timeout: 30000 });
  let answers = [];
  for (let i = 0; i < 6; i++) {
    const answer = await Promise.race([command(page, 'wait 2000'), new Promise((r) => setTimeout(() => r(['no answer']), 30000))]);
    answers.push(answer.join(' '));
    if (answer[0] !== 'ok') break;
  }
  const said = await page.textContent('#notice');
  check(answers.every((a) => a === 'ok') && /no room left/.test(said), `storage full: the import goes on (${answers.join(', ')}) and the page says "${said}"`);
  const size = await page.evaluate(() => window.Module.FS.stat('/tavelon/TAVELON.USR').size);
  check(size > 0 && size % 512 === 0, `the records are kept for this visit (${size} bytes)`);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin });
  await page.close();
}

// The commands to a board of the first variant waiting for its first pick, and where its first two cards are.
function toTheBoard(start) {
  return [...start.filter((c) => c !== 'shot'), 'wait 3000', 'key space', 'idle', 'click 320 116', 'idle', 'click 320 116',
    'wait 1000', 'idle'];
}
const CARDS = [[24, 20], [112, 20]];  // top left corners of the first two cards, 64 x 64
const CARD = 64;

// Two taps 60 ms apart on two cards turn both (each press and release reaches the program, each at its place).
async function twoQuickTaps(context, url, start) {
  const { page } = await open(context, url, `automation&clock=${CLOCK}`);
  for (const c of toTheBoard(start)) await command(page, c);
  const before = await pagePicture(page);
  await page.evaluate(() => window.tavelon.endCommands());
  const box = await page.locator('#canvas').boundingBox();
  const cdp = await context.newCDPSession(page);
  const tap = async ([x, y]) => {
    const point = { x: box.x + ((x + CARD / 2) / 640) * box.width, y: box.y + ((y + CARD / 2) / 350) * box.height };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const t0 = Date.now();
  await tap(CARDS[0]);
  await new Promise((r) => setTimeout(r, Math.max(0, 60 - (Date.now() - t0))));
  await tap(CARDS[1]);
  await released(page);
  await page.waitForTimeout(400);
  const after = await pagePicture(page);
  const turned = CARDS.map(([x, y]) => differences(before, after, [x, y, CARD, CARD]) !== '');
  check(turned.every(Boolean), `two taps 60 ms apart turn two cards (${turned.join(', ')})`);
  await page.close();
}

// Every control of the page by keyboard alone: Tab and Shift+Tab reach it, Enter or Space works it, and
// the game has the keyboard only while its picture has the focus.
async function controlsByKeyboard(context, url) {
  const { page } = await open(context, url, 'automation&program=platform_probe&args=KEYS');
  const focused = () => page.evaluate(() => (document.activeElement.id || document.activeElement.textContent).trim());
  const tabTo = async (name) => {
    for (let i = 0; i < 20 && (await focused()) !== name; i++) await page.keyboard.press('Tab');
    return (await focused()) === name;
  };
  const ring = () => page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  const ringAtStart = await ring();
  check((await focused()) === 'canvas' && ringAtStart === 'none', `the picture has the focus from the start, without a ring (${ringAtStart})`);
  await page.keyboard.press('Tab');
  const first = await focused();
  const ringOnButton = await ring();
  await page.keyboard.press('Shift+Tab');
  const returned = await focused();
  const ringOnPicture = await ring();
  await page.keyboard.press('Tab');
  check(first === 'Enter' && returned === 'canvas' && ringOnPicture !== 'none' && ringOnButton !== 'none',
        `Tab leaves the picture for the first key and Shift+Tab comes back, each with a focus ring (${first}, ${ringOnButton}, ${returned}, ${ringOnPicture})`);
  await page.keyboard.press('a');  // on a button: not the game's
  await page.keyboard.press('Space');
  const keys = [['Space', 'Enter'], ['Pause (S)', 'Space'], ['Quit (Alt+Q)', 'Enter']];
  const reached = [];
  for (const [name, key] of keys) {
    reached.push(await tabTo(name));
    await page.keyboard.press(key);
  }
  const words = (await probeLines(page)).map((l) => l.split(' ')[0]);
  check(reached.every(Boolean) && JSON.stringify(words) === JSON.stringify(['1C0D', '3920', '1F73', '1000']),
        `the keys work from the keyboard, the game takes no key while a button has the focus (${words.join(' ')})`);
  // The settings.
  check(await tabTo('mute'), 'Tab reaches the sound switch');
  const pressed = () => page.getAttribute('#mute', 'aria-pressed');
  const was = await pressed();
  await page.keyboard.press('Enter');
  const now = await pressed();
  await page.keyboard.press('Space');
  check(was !== now && (await pressed()) === was, `Enter and Space switch the sound (${was}, ${now})`);
  check(await tabTo('fullscreen'), 'Tab reaches Full screen');
  await page.keyboard.press('Enter');
  const full = await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 }).then(() => true, () => false);
  await page.keyboard.press('Enter');
  const back = await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 }).then(() => true, () => false);
  check(full && back, `Enter enters and leaves full screen (${full}, ${back})`);
  // The player's icons.
  check(await tabTo('import'), 'Tab reaches Import icons…');
  const chooserShown = page.waitForEvent('filechooser', { timeout: 5000 }).catch(() => null);
  await page.waitForTimeout(100);  // the browser hands the chooser to the test from now on
  await page.keyboard.press('Enter');
  const chooser = await chooserShown;
  check(chooser !== null && chooser.isMultiple(), 'Enter on Import icons… opens the file chooser');
  check(await tabTo('download'), 'Tab reaches Download my icons');
  await page.evaluate(() => { const FS = window.Module.FS; if (FS.analyzePath('/tavelon/TAVELON.USR').exists) FS.unlink('/tavelon/TAVELON.USR'); });
  await page.keyboard.press('Enter');
  const none = await statusText(page);
  await page.evaluate(() => window.Module.FS.writeFile('/tavelon/TAVELON.USR', new Uint8Array(1024).fill(65)));
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 5000 }).catch(() => null), page.keyboard.press('Enter')]);
  const saved = download ? statSync(await download.path()).size : -1;
  check(/no icons of your own/.test(none) && download && download.suggestedFilename() === 'TAVELON.USR' && saved === 1024,
        `Download my icons: "${none.trim()}" with none, then TAVELON.USR (${saved} bytes)`);
  check(await tabTo('clear'), 'Tab reaches Clear my icons');
  page.once('dialog', (d) => d.dismiss());
  await page.keyboard.press('Enter');
  const kept = await page.evaluate(() => window.Module.FS.stat('/tavelon/TAVELON.USR').size);
  page.once('dialog', (d) => d.accept());
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('Space')]);
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  const cleared = await page.evaluate(() => window.Module.FS.stat('/tavelon/TAVELON.USR').size);
  check(kept === 1024 && cleared === 0, `Clear my icons asks first: kept when refused (${kept}), emptied when confirmed (${cleared})`);
  // Back to the picture with Shift+Tab, the game has the keyboard again.
  for (let i = 0; i < 30 && (await focused()) !== 'canvas'; i++) await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('b');
  const game = (await probeLines(page)).map((l) => l.split(' ')[0]);
  check(game[game.length - 1] === '3062', `Shift+Tab goes back to the picture, whose keys are the game's (${game.join(' ')})`);
  // The Escape key ends the probe; once the program has ended, the keys are disabled.
  const escape = await tabTo('Escape');
  await page.evaluate(() => window.tavelon.endCommands());
  await page.keyboard.press('Enter');
  const ended = await page.waitForFunction(() => window.tavelon.endStatus !== null, null, { timeout: 10000 }).then(() => true, () => false);
  const disabled = await page.$$eval('#keys button', (bs) => bs.every((b) => b.disabled));
  const again = await page.getAttribute('#status a', 'href');
  check(escape && ended && disabled && /args=KEYS$/.test(again || ''), `the Escape key ends the run; then the keys are disabled and Play again is offered (${again})`);
  await page.close();
}

// "Play again" after an import starts the game, not the import again.
async function playAgainStartsTheGame(context, url) {
  const { page } = await open(context, url, 'automation&args=/GR+!ICO');
  await command(page, 'wait 500');
  await command(page, 'key esc');
  await command(page, 'wait 500');
  await page.evaluate(() => window.tavelon.endCommands());
  await page.waitForFunction(() => window.tavelon.endStatus !== null, null, { timeout: 10000 });
  const again = await page.getAttribute('#status a', 'href');
  check(/^\/index\.html\?automation=?&args=%2FGR$/.test(again || ''), `Play again after !ICO starts the game: ${again}`);
  await page.close();
}

// The layout from a small phone to a large screen: nothing overflows, every control is at least 44 x 44 with its
// name, the picture keeps its 4:3 shape; a phone held sideways shows the controls beside the picture, at full height.
async function layouts(context, url) {
  const { page } = await open(context, url, '');
  const names = await page.$$eval('#keys button', (bs) => bs.map((b) => b.textContent));
  check(JSON.stringify(names) === JSON.stringify(['Enter', 'Escape', 'Space', 'Pause (S)', 'Quit (Alt+Q)']), `the keys' names: ${names.join(', ')}`);
  for (const [width, height] of [[320, 568], [390, 844], [844, 390], [568, 320], [1000, 800], [1920, 1080], [2560, 1440]]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(200);
    const m = await page.evaluate(() => {
      const rect = (e) => e.getBoundingClientRect();
      const shown = [...document.querySelectorAll('#page button, #page a, #page p, #canvas')].filter((e) => e.offsetParent !== null);
      const outside = shown.filter((e) => rect(e).left < -0.5 || rect(e).right > innerWidth + 0.5).map((e) => e.id || e.textContent);
      const small = [...document.querySelectorAll('#page button')].filter((e) => e.offsetParent !== null)
        .filter((e) => rect(e).width < 44 || rect(e).height < 44).map((e) => e.textContent);
      const c = rect(document.getElementById('canvas'));
      const keys = rect(document.getElementById('keys'));
      return { scroll: document.documentElement.scrollWidth, outside, small, c: { w: c.width, h: c.height, right: c.right }, keysLeft: keys.left };
    });
    const shape = Math.abs(m.c.w / m.c.h - 4 / 3) < 0.02;
    check(m.scroll <= width && m.outside.length === 0 && m.small.length === 0 && shape,
          `${width}x${height}: nothing overflows (${m.outside.join(', ')}), controls at least 44 px (${m.small.join(', ')}), the picture ${m.c.w.toFixed(0)}x${m.c.h.toFixed(0)}`);
    if (width > height && height < 600) {
      check(m.c.h >= 0.85 * height && m.keysLeft >= m.c.right, `${width}x${height}: the picture ${(100 * m.c.h / height).toFixed(0)} % of the height, the keys beside it`);
    }
  }
  await page.close();
}

// With JavaScript off only the notice shows.
async function withoutScripts(url) {
  const off = await startChromium({ javaScriptEnabled: false });
  try {
    const page = await off.context.newPage();
    await page.goto(url + 'index.html');
    const text = (await page.evaluate(() => document.body.innerText)).trim();
    check(/allow scripts/.test(text) && !/Loading|Enter|Import/.test(text), `with scripts off only the notice shows: "${text}"`);
  } finally {
    await off.close();
  }
}

// Without the Fullscreen API its control is hidden.
async function noFullscreenApi(context, url) {
  const page = await context.newPage();
  await page.addInitScript(() => {
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
    delete Element.prototype.requestFullscreen;
  });
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => window.tavelon.frames > 0, null, { timeout: 30000 });
  check(await page.isHidden('#fullscreen'), 'without the Fullscreen API the full screen control is hidden');
  await page.close();
}

// The canvas is an image described by what it shows.
async function describedPicture(context, url, startCommands) {
  const { page } = await open(context, url, 'automation&program=platform_probe&args=KEYS');
  await page.keyboard.press('a');
  await command(page, 'wait 300');
  const text = await page.getAttribute('#canvas', 'aria-label');
  const role = await page.getAttribute('#canvas', 'role');
  check(role === 'img' && /^TAVELON, un écran de texte: 1E61 /.test(text), `the picture is an image described in the game's French as "${text}"`);
  await page.close();
  const game = await open(context, url, 'automation&clock=' + CLOCK);
  await command(game.page, 'wait 300');
  const start = await game.page.getAttribute('#canvas', 'aria-label');
  check(/image de départ/.test(start), `the start picture is named: "${start}"`);
  await game.page.close();
  const board = await open(context, url, 'automation&assist=0&args=/EN&clock=' + CLOCK);
  for (const c of toTheBoard(startCommands)) await command(board.page, c);
  const playing = await board.page.getAttribute('#canvas', 'aria-label');
  check(/a game of 1\.1 pairs, identical - turn 1 - 0 of 8 groups/.test(playing), `a game is named with its progress: "${playing}"`);
  await board.page.close();
}

// Icons from the device: picked with the file chooser, or dropped on the page, they go into the game
// directory alone and the import runs with them.
async function iconsFromTheDevice(context, url) {
  const { page } = await open(context, url, 'automation&clock=' + CLOCK);
  const usr = () => page.evaluate(() => {
    const FS = window.Module.FS;
    return FS.analyzePath('/tavelon/TAVELON.USR').exists ? FS.stat('/tavelon/TAVELON.USR').size : 0;
  });
  const icons = () => page.evaluate(() => window.Module.FS.readdir('/tavelon').filter((n) => /\.ICO$/.test(n)).sort().join(' '));
  const samples = await icons();
  const before = await usr();
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#import')]);
  await Promise.all([page.waitForEvent('load'), chooser.setFiles([join(SAMPLES, 'KITE.ICO')])]);
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  const only = await icons();
  await command(page, 'wait 3000');
  const grown = (await usr()) - before;
  check(only === 'KITE.ICO' && grown > 0 && grown % 512 === 0, `an .ICO picked with the file chooser is imported alone (${only}; ${grown} bytes more)`);
  await command(page, 'key esc');
  await command(page, 'wait 300');
  // Dropped on the page.
  const parrot = [...readFileSync(join(SAMPLES, 'PARROT.ICO'))];
  await page.reload();
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  const back = await icons();
  await Promise.all([page.waitForEvent('load'), page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'my parrot.ico'));
    document.getElementById('page').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, parrot)]);
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  const dropped = await icons();
  check(back === samples && dropped === 'MYPARROT.ICO', `the samples are back for the next game (${back}); a dropped file is imported under a DOS name (${dropped})`);
  await page.close();
}

// After a first visit the page loads and plays with the network off (its service worker); a new build on the
// server replaces the kept one on the next visit.
async function offline(work) {
  const site = join(WEB_BUILD, 'site');
  let { server, url } = await serve([site]);
  const port = new URL(url).port;
  const browser = await startChromium({ serviceWorkers: 'allow' });
  const kept = (page) => page.evaluate(async () => {
    const worker = await navigator.serviceWorker.ready;
    // The worker's build has a cache of its own.
    const builds = (await caches.keys()).filter((key) => key.startsWith('tavelon'));
    const names = builds.length === 1 ? (await (await caches.open(builds[0])).keys()).map((r) => new URL(r.url).pathname.slice(1)) : [];
    return { active: worker.active !== null, controlled: navigator.serviceWorker.controller !== null, names };
  });
  // The page is up and the start picture waits for Enter: a key goes on to the game's picture.
  const plays = async (page) => {
    await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
    await page.waitForTimeout(500);
    await page.focus('#canvas');
    await page.keyboard.press('Enter');
    return page.waitForFunction(() => /image du jeu/.test(document.getElementById('canvas').getAttribute('aria-label')), null,
      { timeout: 15000 }).then(() => true, () => false);
  };
  try {
    const page = await browser.context.newPage();
    await page.goto(url + 'index.html');
    await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
    const files = readdirSync(site).filter((n) => !/\.(gz|br)$/.test(n) && n !== 'sw.js');
    let state = null;
    for (let i = 0; i < 100; i++) {
      state = await kept(page);
      if (state.controlled && files.every((n) => state.names.includes(n))) break;
      await page.waitForTimeout(200);
    }
    check(state.controlled && files.every((n) => state.names.includes(n)), `after a first visit the service worker keeps the site (${state.names.length} of ${files.length} files)`);
    await server.close();
    await page.reload();
    check(await plays(page), 'with the server gone, a reload loads and plays from what the service worker kept');
    // A new build: the next visit with the network takes it, and it is what is kept from then on.
    const next = join(work, 'next-site');
    cpSync(site, next, { recursive: true });
    for (const n of readdirSync(next)) if (n.startsWith('index.html.')) rmSync(join(next, n));
    writeFileSync(join(next, 'index.html'), readFileSync(join(site, 'index.html'), 'utf8').replace('<title>TAVELON</title>', '<title>TAVELON next</title>'));
    ({ server } = await serve([next], port));
    await page.reload();
    const title = await page.title();
    await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
    await page.waitForTimeout(500);
    await server.close();
    await page.reload();
    const offlineTitle = await page.title();
    check(title === 'TAVELON next' && offlineTitle === 'TAVELON next' && await plays(page),
          `a new build is taken on the next visit (${title}) and kept for the next one offline (${offlineTitle})`);
  } finally {
    await browser.close();
    await server.close();
  }
}

// The run's switches: the assist mode on by default on a touch screen, off with ?assist=0; the period flashing
// with ?flashing=period; each switched from the keyboard by its control, remembered, the address's value dropped.
async function switches(context, url) {
  const options = (page) => page.evaluate(() => window.Module.arguments.filter((a) => a.startsWith('--') && a !== '--dir' && a !== '--clock' || a === 'period').join(' '));
  const pressed = (page, id) => page.getAttribute('#' + id, 'aria-pressed');
  let { page } = await open(context, url, '');
  const touch = await options(page);
  await page.close();
  ({ page } = await open(context, url, 'assist=0&flashing=period'));
  const asked = await options(page);
  check(touch === '--assist --' && asked === '--flashing period --', `a touch screen has the assist mode (${touch}); the address sets both (${asked})`);
  // Switched from the keyboard: the page starts again with it.
  const switchBy = async (id) => {
    await page.focus('#' + id);
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  };
  await switchBy('assist');
  const assisted = [await options(page), page.url().includes('assist='), await pressed(page, 'assist')];
  await switchBy('flashing');
  const calm = [await options(page), await pressed(page, 'flashing')];
  await page.close();
  ({ page } = await open(context, url, ''));
  const remembered = await options(page);
  await switchBy('assist');
  await switchBy('flashing');
  const back = await options(page);
  await page.evaluate(() => window.localStorage.clear());  // the next tests start from the defaults
  await page.close();
  check(assisted[0] === '--assist --flashing period --' && !assisted[1] && assisted[2] === 'true' && calm[0] === '--assist --' && calm[1] === 'false' &&
        remembered === '--assist --' && back === '--flashing period --',
        `the switches by keyboard: ${assisted.join(', ')}; ${calm.join(', ')}; remembered ${remembered}; switched back ${back}`);
  // Without a touch screen the assist mode waits to be asked for.
  const mouse = await startChromium({ serviceWorkers: 'block' });
  try {
    const plain = await open(mouse.context, url, '');
    check((await options(plain.page)) === '--', 'with a mouse the program runs as the period one by default');
  } finally {
    await mouse.close();
  }
}

// Installable: a manifest naming the game with the desktop icon at its sizes, standalone, a theme colour; the page's
// description and touch icon; the browser's zoom left alone.
async function installable(url) {
  const manifest = JSON.parse(readFileSync(join(WEB_BUILD, 'site', 'manifest.webmanifest'), 'utf8'));
  const sizes = manifest.icons.map((icon) => {
    const png = readFileSync(join(WEB_BUILD, 'site', icon.src));
    return `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}` === icon.sizes;
  });
  check(manifest.name === 'TAVELON' && manifest.display === 'standalone' && /^#[0-9a-f]{6}$/i.test(manifest.theme_color) &&
        manifest.icons.some((i) => parseInt(i.sizes, 10) >= 144) && sizes.every(Boolean),
        `the manifest: ${manifest.name}, ${manifest.display}, ${manifest.theme_color}, icons ${manifest.icons.map((i) => i.sizes).join(' ')} (${sizes.join(', ')})`);
  const page = readFileSync(join(WEB_BUILD, 'site', 'index.html'), 'utf8');
  check(/<meta name="description" content="[^"]{40,}">/.test(page) && /<link rel="apple-touch-icon" href="icon-256.png">/.test(page) &&
        /<link rel="manifest"/.test(page) && !/user-scalable|maximum-scale/.test(page),
        'the page has its description, touch icon and manifest, and leaves zooming to the browser');
  const served = await get(url + 'manifest.webmanifest', null);
  check(served.headers['content-type'] === 'application/manifest+json', `the manifest is served as ${served.headers['content-type']}`);
}

// What the server sends: each file precompressed when the browser takes it, with the right headers, and the first visit's size.
function get(url, encoding) {
  return new Promise((resolve, reject) => {
    request(url, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      let size = 0;
      res.on('data', (chunk) => { size += chunk.length; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, size }));
    }).on('error', reject).end();
  });
}

async function precompressedFiles(url) {
  for (const name of ['tavelon.wasm', 'tavelon.data', 'tavelon.js', 'index.html', 'page.js']) {
    const plain = statSync(join(WEB_BUILD, 'site', name)).size;
    const gz = await get(url + name, 'gzip, deflate');
    const br = await get(url + name, 'gzip, deflate, br');
    const none = await get(url + name, null);
    const typed = gz.headers['content-type'] === none.headers['content-type'] && br.headers['content-type'] === none.headers['content-type'];
    check(gz.headers['content-encoding'] === 'gzip' && gz.size < plain && /accept-encoding/i.test(gz.headers.vary || '') &&
          none.headers['content-encoding'] === undefined && none.size === plain && typed &&
          (br.headers['content-encoding'] === 'br' ? br.size < gz.size : br.headers['content-encoding'] === 'gzip'),
          `${name}: ${plain} bytes, ${gz.size} gzip, ${br.size} ${br.headers['content-encoding']}, as ${none.headers['content-type']}`);
  }
  // A first visit, as a browser fetches it (gzip and Brotli) with nothing kept yet: at most 320 kB in all.
  const fresh = await startChromium({ serviceWorkers: 'block' });
  const page = await fresh.context.newPage();
  const cdp = await fresh.context.newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => window.tavelon.frames > 0, null, { timeout: 30000 });
  await page.waitForTimeout(1500);
  check(bytes > 0 && bytes <= 320 * 1024, `a first visit transfers ${(bytes / 1024).toFixed(0)} kB (at most 320 kB)`);
  await fresh.close();
}

runPageTests('site_test.mjs', async (context, url, work, start) => {
  await failedFileAndRetry(context, url);
  await loadShowsProgress(context, url);
  await quotaFullImport(context, url);
  await twoQuickTaps(context, url, start);
  await controlsByKeyboard(context, url);
  await playAgainStartsTheGame(context, url);
  await layouts(context, url);
  await withoutScripts(url);
  await noFullscreenApi(context, url);
  await describedPicture(context, url, start);
  await switches(context, url);
  await iconsFromTheDevice(context, url);
  await precompressedFiles(url);
  await installable(url);
  await offline(work);
});
