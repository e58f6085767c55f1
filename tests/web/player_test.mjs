// The page as a player meets it in headless Chromium: a new deal on each visit, a question before a game is ended,
// the import's names and messages, what a screen reader is told, small screens, the loader, the upright phone's hint.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { CLOCK, check, command, differences, open, pagePicture, runPageTests } from './page_support.mjs';
import { ROOT, startChromium } from './web_support.mjs';

const SAMPLES = join(ROOT, 'data', 'samples');
const sample = (name) => [...readFileSync(join(SAMPLES, name))];
const played = (page) => page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });

// The commands from the start to a game of the first variant: its cards shown face up, then waiting for the first pick.
const toTheDeal = (start) => [...start.filter((c) => c !== 'shot'), 'wait 3000', 'key space', 'idle', 'click 320 116', 'idle',
  'click 320 116', 'wait 1000'];
const toTheBoard = (start) => [...toTheDeal(start), 'idle'];

// A mark left on the page: still there when the page has not been loaded again.
const mark = (page) => page.evaluate(() => { window.notReloaded = true; });
const marked = (page) => page.evaluate(() => window.notReloaded === true);
const arguments_ = (page) => page.evaluate(() => window.Module.arguments.join(' '));

// Without ?clock the DOS clock starts at the local time of day: the same commands deal other cards on another visit,
// and the same cards at the same time of day; ?clock still sets it.
async function aNewDealEachVisit(context, url, start) {
  // A browser of its own: its clock, once set by the test, stays so for every page.
  const browser = await startChromium({ hasTouch: true, serviceWorkers: 'block' });
  const visit = async (hour, minute, second) => {
    const page = await browser.context.newPage();
    await page.clock.setFixedTime(new Date(2027, 0, 4, hour, minute, second, 370));
    await page.goto(url + 'index.html?automation&assist=0');
    await played(page);
    for (const c of toTheDeal(start)) await command(page, c);
    const picture = await pagePicture(page);
    const args = await arguments_(page);
    await page.close();
    return { picture, args };
  };
  const morning = await visit(9, 15, 20);
  const evening = await visit(17, 42, 5);
  const again = await visit(9, 15, 20);
  await browser.close();
  check(/--clock 09:15:20\.37 /.test(morning.args) && /--clock 17:42:05\.37 /.test(evening.args),
        `the DOS clock starts at the local time of day (${morning.args}; ${evening.args})`);
  check(differences(morning.picture, evening.picture, [0, 0, 640, 300]) !== '' && differences(morning.picture, again.picture) === '',
        'the same commands deal other cards at another time of day, the same cards at the same time');
  const { page } = await open(context, url, `automation&clock=${CLOCK}`);
  const args = await arguments_(page);
  check(args.split(' ').filter((a) => a === '--clock').length === 1 && args.includes(`--clock ${CLOCK}`), `?clock sets the DOS clock (${args})`);
  await page.close();
}

// During a game a switch waits for the next start and says so, offering to start again now; the import asks first.
async function askedDuringAGame(context, url, start) {
  const { page, errors } = await open(context, url, `automation&assist=0&clock=${CLOCK}`);
  for (const c of toTheBoard(start)) await command(page, c);
  await mark(page);
  await page.click('#assist');
  await page.waitForTimeout(500);
  const said = await page.textContent('#status');
  const state = [await marked(page), await page.getAttribute('#assist', 'aria-pressed'), page.url().includes('assist='),
    await page.evaluate(() => window.localStorage.getItem('tavelon-assist'))];
  check(state[0] && state[1] === 'true' && !state[2] && state[3] === '1' && /Assist mode is on from the next start: the game in progress goes on/.test(said),
        `a switch during a game: the game goes on (${state.join(', ')}), "${said.trim()}"`);
  await Promise.all([page.waitForEvent('load'), page.click('#status button:has-text("Start again now")')]);
  await played(page);
  check((await arguments_(page)).includes('--assist'), 'Start again now starts the game with the switch');
  await page.evaluate(() => window.localStorage.clear());

  // The import picked during a game: asked first; kept playing, nothing is imported.
  const game = await open(context, url, `automation&assist=0&clock=${CLOCK}`);
  for (const c of toTheBoard(start)) await command(game.page, c);
  await mark(game.page);
  const pick = async () => {
    const [chooser] = await Promise.all([game.page.waitForEvent('filechooser'), game.page.click('#import')]);
    await chooser.setFiles([join(SAMPLES, 'KITE.ICO')]);
    await game.page.locator('#status button', { hasText: 'Import now' }).waitFor({ timeout: 10000 });
  };
  await pick();
  const asked = await game.page.textContent('#status');
  await game.page.click('#status button:has-text("Keep playing")');
  await game.page.waitForTimeout(300);
  const kept = [await marked(game.page), await game.page.isHidden('#status'),
    await game.page.evaluate(() => window.sessionStorage.getItem('tavelon-import'))];
  check(/Importing one icon file\. The import ends the game in progress\./.test(asked) && kept[0] && kept[1] && kept[2] === null,
        `an import picked during a game asks first ("${asked.trim()}"), and Keep playing keeps the game (${kept.join(', ')})`);
  await pick();
  await Promise.all([game.page.waitForEvent('load'), game.page.click('#status button:has-text("Import now")')]);
  await played(game.page);
  const icons = await game.page.evaluate(() => window.Module.FS.readdir('/tavelon').filter((n) => /\.ICO$/.test(n)).join(' '));
  check(icons === 'KITE.ICO' && (await arguments_(game.page)).endsWith('-- !ICO'), `Import now runs the import (${icons})`);
  check(errors.length === 0 && game.errors.length === 0, `no script errors ${[...errors, ...game.errors].join('; ')}`);
  await game.page.close();
  await page.close();
}

// Files dropped on the page (outside a game: no question).
const drop = (page, files) => page.evaluate((list) => {
  const data = new DataTransfer();
  for (const [name, bytes, size] of list) data.items.add(new File([bytes ? new Uint8Array(bytes) : new Uint8Array(size)], name));
  document.getElementById('page').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
}, files);

// Unique DOS names, each refusal with its reason, a file that is no icon refused before it is copied.
async function importNamesAndReasons(context, url) {
  const png = [...readFileSync(join(ROOT, 'packaging', 'icons', '256x256', 'tavelon.png'))];
  const { page, errors } = await open(context, url, `automation&clock=${CLOCK}`);
  await mark(page);
  await drop(page, [['photo.ico', png], ['notes.txt', sample('KITE.ICO')], ['tiny.ico', sample('KITE.ICO').slice(0, 300)]]);
  await page.waitForTimeout(500);
  const refused = await page.textContent('#status');
  check(await marked(page) && /^Nothing to import\. Left out: photo\.ico is not an icon file; notes\.txt is not an \.ICO file; tiny\.ico is too small for a 32 x 32 icon\.$/.test(refused.trim()),
        `files that are no icons are refused by name, nothing copied: "${refused.trim()}"`);
  await Promise.all([page.waitForEvent('load', { timeout: 60000 }), drop(page, [['longname_one.ico', sample('KITE.ICO')], ['longname_two.ico', sample('PARROT.ICO')],
    ['big.ico', null, 50 * 1024 * 1024], ['\u{1F99C}\u{1F680}.ico', sample('ROCKET.ICO')], ['photo.ico', png]])]);
  await played(page);
  const files = await page.evaluate(() => {
    const FS = window.Module.FS;
    return Object.fromEntries(FS.readdir('/tavelon').filter((n) => /\.ICO$/.test(n)).map((n) => [n, Array.from(FS.readFile('/tavelon/' + n))]));
  });
  const same = (name, bytes) => JSON.stringify(files[name]) === JSON.stringify(bytes);
  check(Object.keys(files).sort().join(' ') === 'ICON~1.ICO LONGNA~1.ICO LONGNA~2.ICO' && same('LONGNA~1.ICO', sample('KITE.ICO')) &&
        same('LONGNA~2.ICO', sample('PARROT.ICO')) && same('ICON~1.ICO', sample('ROCKET.ICO')),
        `each icon under a DOS name of its own (${Object.keys(files).join(' ')})`);
  const said = (await page.textContent('#status')).trim();
  check(said === 'Importing 3 icon files: longname_one.ico as LONGNA~1.ICO, longname_two.ico as LONGNA~2.ICO, \u{1F99C}\u{1F680}.ico as ICON~1.ICO. ' +
        'Left out: big.ico is too large (50.0 MB; an icon file has at most 64 KB); photo.ico is not an icon file.',
        `the import says what became of each file: "${said}"`);
  await command(page, 'wait 2000');
  const records = await page.evaluate(() => window.Module.FS.stat('/tavelon/TAVELON.USR').size);
  check(records > 0 && records % 512 === 0, `the import runs with them (${records} bytes)`);
  check(errors.length === 0, `no script errors in the import ${errors.join('; ')}`);
  await page.close();
}

// "Clear my icons" during the slideshow of them ends it, clears them and offers the game.
async function clearDuringTheirSlideshow(context, url) {
  let { page } = await open(context, url, '');
  await page.evaluate(async () => {
    window.Module.FS.writeFile('/tavelon/TAVELON.USR', new Uint8Array(2048).fill(0x4e));
    await window.Module.tavelonPage.save();
  });
  await page.close();
  ({ page } = await open(context, url, 'args=/USER'));
  await page.waitForTimeout(500);
  await mark(page);
  page.once('dialog', (d) => d.accept());
  await page.click('#clear');
  const link = page.locator('#status a', { hasText: 'Play the game' });
  const offered = await link.waitFor({ timeout: 20000 }).then(() => true, () => false);
  const state = offered ? [await marked(page), await page.evaluate(() => window.tavelon.endStatus),
    await page.evaluate(() => window.Module.FS.stat('/tavelon/TAVELON.USR').size), await link.getAttribute('href')] : [];
  check(offered && state[0] && state[1] === 0 && state[2] === 0 && state[3] === '/index.html',
        `the slideshow ends, the icons are cleared and the game is offered (${state.join(', ')})`);
  await page.close();
  ({ page } = await open(context, url, ''));
  const kept = await page.evaluate(() => window.Module.FS.stat('/tavelon/TAVELON.USR').size);
  check(kept === 0, `the next visit finds them cleared (${kept} bytes)`);
  await page.close();
}

// The names and states a screen reader is told, and the language it reads the game in.
async function forScreenReaders(context, url, start) {
  const { page } = await open(context, url, '');
  const sound = () => page.getByRole('button', { name: 'Sound', exact: true });
  const before = [await sound().count(), await sound().getAttribute('aria-pressed')];
  await sound().click();
  const after = [await sound().count(), await sound().getAttribute('aria-pressed')];
  const tree = await page.locator('#settings').ariaSnapshot();
  check(before.join() === '1,true' && after.join() === '1,false' && /button "Sound"/.test(tree) && !/Sound o/.test(tree),
        `the sound switch keeps its name, its state in aria-pressed (${before.join(' ')}; ${after.join(' ')})`);
  await sound().click();
  const controls = [await page.getAttribute('#side', 'lang'), await page.getAttribute('#loader', 'lang')];
  await page.close();
  const languages = [];
  for (const [args, lang, words] of [['', 'fr', /^TAVELON, l'image de départ/], ['/EN', 'en', /^TAVELON, the start picture/],
    ['/GR', 'el', /^TAVELON, η αρχική εικόνα/], ['/GR+/fr', 'fr', /^TAVELON, l'image de départ/], ['/gr', 'el', /εικόνα/]]) {
    const visit = await open(context, url, `automation&clock=${CLOCK}&args=${args}`);
    await command(visit.page, 'wait 300');
    const seen = [await visit.page.getAttribute('html', 'lang'), await visit.page.getAttribute('#canvas', 'aria-label')];
    languages.push(seen[0] === lang && words.test(seen[1]) ? null : `${args}: ${seen.join(', ')}`);
    await visit.page.close();
  }
  check(languages.every((l) => l === null) && controls.join() === 'en,en',
        `<html lang> and the picture's words follow the game's language, the page's own words are English (${languages.filter(Boolean).join('; ')})`);
  for (const [args, words] of [['', /^TAVELON, l'image du jeu : partie 1\.1, tour 1, 0 groupes trouvés sur 8$/],
    ['/GR', /^TAVELON, η εικόνα του παιχνιδιού: παρτίδα 1\.1, γύρος 1, 0 από 8 ομάδες βρέθηκαν$/]]) {
    const game = await open(context, url, `automation&assist=0&clock=${CLOCK}&args=${args}`);
    for (const c of toTheBoard(start)) await command(game.page, c);
    const label = await game.page.getAttribute('#canvas', 'aria-label');
    check(words.test(label), `a game in the game's language: "${label}"`);
    await game.page.close();
  }
}

// From 320 x 256 CSS pixels up nothing is cut off: every control inside the window and inside whatever clips it,
// its text inside it; what does not fit scrolls.
async function smallScreens(context, url) {
  const { page } = await open(context, url, '');
  for (const [width, height] of [[320, 256], [360, 256], [400, 300], [480, 256], [480, 320], [568, 320], [640, 256], [320, 480],
    [700, 560], [1280, 256], [1280, 1024]]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(200);
    const m = await page.evaluate(() => {
      const shown = [...document.querySelectorAll('#page button, #page a, #page p, #canvas')].filter((e) => e.offsetParent !== null);
      const cut = [];
      for (const e of shown) {
        const r = e.getBoundingClientRect();
        const name = e.id || e.textContent.trim().slice(0, 20);
        if (r.left < -0.5 || r.right > innerWidth + 0.5) cut.push(`${name} outside the window`);
        if (e.tagName === 'BUTTON' && e.scrollWidth > e.clientWidth + 1) cut.push(`${name}'s text`);
        for (let up = e.parentElement; up && up !== document.body; up = up.parentElement) {
          const style = getComputedStyle(up);
          const u = up.getBoundingClientRect();
          if (style.overflowX !== 'visible' && (r.left < u.left - 0.5 || r.right > u.right + 0.5)) cut.push(`${name} by ${up.id}`);
          if (/hidden|clip/.test(style.overflowY) && (r.top < u.top - 0.5 || r.bottom > u.bottom + 0.5)) cut.push(`${name} by ${up.id}`);
        }
      }
      const c = document.getElementById('canvas').getBoundingClientRect();
      return { cut, scroll: document.documentElement.scrollWidth, w: c.width, h: c.height };
    });
    check(m.cut.length === 0 && m.scroll <= width && m.w >= 0.6 * Math.min(width, height * 4 / 3) && Math.abs(m.w / m.h - 4 / 3) < 0.02,
          `${width}x${height}: nothing cut off (${m.cut.join(', ')}), the picture ${m.w.toFixed(0)}x${m.h.toFixed(0)}`);
  }
  await page.close();
}

// While the game loads its progress shows where the picture will be, and the page's buttons wait for the game.
async function theLoader(context, url) {
  const page = await context.newPage();
  let release;
  const held = new Promise((r) => { release = r; });
  await page.route('**/tavelon.wasm', async (route) => { await held; return route.continue(); });
  // The page's layout shifts, as the browser counts them for a visit.
  await page.addInitScript(() => {
    window.shifted = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!e.hadRecentInput) window.shifted.push(e.value);
    }).observe({ type: 'layout-shift', buffered: true });
  });
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => document.getElementById('loading').value >= 0 && !document.getElementById('loader').hidden);
  const loading = await page.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect();
    const bar = rect('loading'), canvas = rect('canvas');
    return {
      inPicture: bar.top >= canvas.top && bar.bottom <= canvas.bottom && bar.left >= canvas.left && bar.right <= canvas.right,
      enabled: [...document.querySelectorAll('#controls button')].filter((b) => !b.disabled && !b.hidden).map((b) => b.textContent),
      said: document.getElementById('loader').textContent.trim(),
      canvas: [canvas.left, canvas.top, canvas.width, canvas.height].map(Math.round).join(),
      status: document.getElementById('status').hidden,
    };
  });
  release();
  await played(page);
  const running = await page.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    return {
      loader: document.getElementById('loader').hidden,
      disabled: [...document.querySelectorAll('#controls button')].filter((b) => b.disabled && !b.hidden).map((b) => b.textContent),
      canvas: [canvas.left, canvas.top, canvas.width, canvas.height].map(Math.round).join(),
    };
  });
  check(loading.inPicture && loading.enabled.length === 0 && /^Loading…/.test(loading.said) && loading.status,
        `while loading: "${loading.said}" inside the picture's place (${loading.inPicture}), no button usable (${loading.enabled.join(', ')})`);
  await page.waitForTimeout(1000);
  const shifted = await page.evaluate(() => window.shifted.reduce((sum, v) => sum + v, 0));
  check(shifted < 0.01, `the page's layout does not shift while it loads and starts (${shifted.toFixed(4)})`);
  check(running.loader && running.disabled.length === 0 && running.canvas === loading.canvas,
        `once the game runs: the loader gone, every button usable (${running.disabled.join(', ')}), the picture where it was (${loading.canvas}; ${running.canvas})`);
  await page.close();
}

// Upright on a phone, once: turning the phone gives the larger picture.
async function uprightHint(context, url) {
  await context.pages()[0]?.evaluate(() => window.localStorage.removeItem('tavelon-turn-hint')).catch(() => {});
  const visit = async (width, height) => {
    const page = await context.newPage();
    await page.setViewportSize({ width, height });
    await page.goto(url + 'index.html');
    await played(page);
    const shown = await page.isVisible('#hint') ? await page.textContent('#hint') : '';
    return { page, shown };
  };
  const sideways = await visit(844, 390);
  await sideways.page.evaluate(() => window.localStorage.removeItem('tavelon-turn-hint'));
  await sideways.page.close();
  const first = await visit(390, 844);
  await first.page.setViewportSize({ width: 844, height: 390 });
  await first.page.waitForTimeout(200);
  const turned = await first.page.isVisible('#hint');
  await first.page.close();
  const second = await visit(390, 844);
  await second.page.close();
  check(sideways.shown === '' && /Turn the phone sideways for a larger picture/.test(first.shown) && !turned && second.shown === '',
        `the hint shows once, upright only ("${sideways.shown}", "${first.shown}", turned ${turned}, "${second.shown}")`);
}

runPageTests('player_test.mjs', async (context, url, work, start) => {
  await aNewDealEachVisit(context, url, start);
  await askedDuringAGame(context, url, start);
  await importNamesAndReasons(context, url);
  await clearDuringTheirSlideshow(context, url);
  await forScreenReaders(context, url, start);
  await smallScreens(context, url);
  await theLoader(context, url);
  await uprightHint(context, url);
});
