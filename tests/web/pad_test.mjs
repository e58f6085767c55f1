// The page's gamepad in headless Chromium: a scripted stand-in for navigator.getGamepads() plays a whole game of 1.1 with the assist, from the start picture on.
import { CLOCK, check, command, differences, open, pagePicture, runPageTests } from './page_support.mjs';

// Installed before the page's own scripts: one standard pad, connected when the test says so.
function standIn() {
  const pad = {
    id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })), axes: [0, 0, 0, 0],
  };
  let connected = false;
  let looks = 0;  // how often the page asked
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value() { looks++; return connected ? [pad, null, null, null] : [null, null, null, null]; },
  });
  const event = (type) => { const e = new Event(type); e.gamepad = pad; window.dispatchEvent(e); };
  window.padStandIn = {
    connect() { connected = true; event('gamepadconnected'); },
    disconnect() { connected = false; event('gamepaddisconnected'); },
    button(n, down) { pad.buttons[n] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp++; },
    looks: () => looks,
  };
}

// The standard mapping's buttons.
const A = 0, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;

// Until the page has looked at the pad twice more (it looks about once a frame while one is connected).
async function looked(page) {
  const now = await page.evaluate(() => window.padStandIn.looks());
  await page.waitForFunction((n) => window.padStandIn.looks() >= n + 2, now, { timeout: 10000 });
}
// Two animation frames, for the looks the page does not take without a pad.
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// A press and a release of a button, each seen by the page, the machine running a moment in between and after.
async function tap(page, n, after = 'idle') {
  await page.evaluate((b) => window.padStandIn.button(b, true), n);
  await looked(page);
  await command(page, 'wait 30');
  await page.evaluate((b) => window.padStandIn.button(b, false), n);
  await looked(page);
  if (after) await command(page, after);
}
async function taps(page, n, count) { for (let i = 0; i < count; i++) await tap(page, n); }

// The sixteen cards of 1.1: four rows of four, each card 64 x 64 above its slot's point.
const slot = (s) => ({ x: 24 + 88 * ((s - 1) % 4), y: 83 + 83 * Math.floor((s - 1) / 4) });
function face(picture, s) {
  const { x, y } = slot(s);
  const pixels = [];
  for (let row = 0; row < 64; row++) for (let col = 0; col < 64; col++) pixels.push(picture.rgb(x + col, y - 62 + row));
  return pixels.join(',');
}

// The inner area of the ring, where the menus are drawn.
const inner = [104, 96, 432, 160];

async function gameByPad(context, url) {
  await context.addInitScript(standIn);
  const { page, errors } = await open(context, url, `automation&clock=${CLOCK}&assist=1`);
  // No pad: the page does not look at pads frame after frame.
  await command(page, 'wait 500');
  const before = await page.evaluate(() => window.padStandIn.looks());
  await frames(page);
  await frames(page);
  const idle = await page.evaluate(() => window.padStandIn.looks());
  await page.evaluate(() => window.padStandIn.connect());
  await looked(page);
  await looked(page);
  const looking = await page.evaluate(() => window.padStandIn.looks());
  check(idle - before <= 1 && looking >= idle + 4,
        `the page looks at pads again and again only once one is connected (${before}, ${idle} looks before, ${looking} after)`);

  // Start past the start picture (it waits for Enter) and the title screen.
  for (let turn = 0; turn < 100; turn++) {
    await command(page, 'wait 100');
    const mode = Number(((await command(page, 'screen'))[0] || '').split(' ')[1]);
    if (mode === 16) break;
    if ((mode === 4 || mode === 19) && turn % 20 === 0) await tap(page, START, null);
  }
  await command(page, 'wait 3000');
  await tap(page, START);
  const mainMenu = await pagePicture(page);
  // Up four times reaches the first option from anywhere; A there.
  await taps(page, UP, 4);
  await tap(page, A);
  const submenu = await pagePicture(page);
  check(differences(submenu, mainMenu, inner) !== '', 'the D-pad and A open the first submenu');
  await taps(page, UP, 4);
  await tap(page, A, null);

  // The show time: the faces of the eight pairs.
  let groups = null;
  for (let i = 0; i < 40 && !groups; i++) {
    await command(page, 'wait 100');
    const picture = await pagePicture(page);
    const bySight = new Map();
    for (let s = 1; s <= 16; s++) {
      const f = face(picture, s);
      bySight.set(f, [...(bySight.get(f) || []), s]);
    }
    if (bySight.size === 8 && [...bySight.values()].every((g) => g.length === 2)) groups = [...bySight.values()];
  }
  check(groups !== null, 'A on 1.1 deals eight pairs face up');
  if (!groups) { await page.close(); return; }
  await command(page, 'idle 60000');
  const hidden = await pagePicture(page);

  // The D-pad from card to card (first up and left to the top left one), A on each card of each pair.
  let on = 0;
  for (const group of groups) {
    for (const s of group) {
      if (on === 0) { await taps(page, UP, 4); await taps(page, LEFT, 4); on = 1; }
      const rows = Math.floor((s - 1) / 4) - Math.floor((on - 1) / 4), columns = ((s - 1) % 4) - ((on - 1) % 4);
      await taps(page, rows > 0 ? DOWN : UP, Math.abs(rows));
      await taps(page, columns > 0 ? RIGHT : LEFT, Math.abs(columns));
      await tap(page, A);
      on = s;
    }
  }
  const tones = await command(page, 'tones');
  const won = await pagePicture(page);
  const allUp = Array.from({ length: 16 }, (_, k) => face(won, k + 1) !== face(hidden, k + 1)).every(Boolean);
  check(tones.length === 8 - 1 + 3 + 1 + 1 && /^bell /.test(tones[tones.length - 2]) && allUp,
    `the game is won by the pad alone: ${tones.length - 1} sounds, the last ${tones[tones.length - 2]}, every card face up`);
  await tap(page, START);
  await command(page, 'mouse 320 170');
  await command(page, 'idle 60000');
  check(differences(await pagePicture(page), submenu, inner) === '', 'Start after the win: the same submenu again');

  // The pad unplugged between two looks (in one task): the next look finds none and ends the looking; then none.
  const last = await page.evaluate(() => { const n = window.padStandIn.looks(); window.padStandIn.disconnect(); return n; });
  await page.waitForFunction((n) => window.padStandIn.looks() > n, last, { timeout: 10000 });
  const gone = await page.evaluate(() => window.padStandIn.looks());
  await page.waitForTimeout(200);
  check(await page.evaluate(() => window.padStandIn.looks()) === gone, 'a pad gone: the page stops looking');
  check(errors.length === 0, `no script errors ${errors.join('; ')}`);
  await page.close();
}

runPageTests('pad_test.mjs', async (context, url) => {
  await gameByPad(context, url);
});
