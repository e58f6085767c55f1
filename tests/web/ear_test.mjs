// The game by ear in headless Chromium: with "Speak the game" on, a player who reads nothing but the page's live
// region and its accessibility tree (no picture, no automation, nothing known of the deal) goes through the start
// picture, the title and the menus, starts a game, moves the hand with the arrows and hears each card.
import { check, runPageTests } from './page_support.mjs';

// Installed before the page's scripts: what the live region is told, in order, as a screen reader would hear it.
function listen() {
  window.heard = [];
  const watch = () => {
    const region = document.getElementById('said');
    if (!region) return;
    new MutationObserver((changes) => {
      for (const change of changes) for (const node of change.addedNodes) window.heard.push(node.textContent);
    }).observe(region, { childList: true });
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch);
  else watch();
}

// A listener of one page: what it has heard so far and up to where it has followed.
function ear(page) {
  let next = 0;
  const heard = [];
  return {
    heard,
    // The first sentence from here on that matches pattern (waiting for it); those before it are passed over.
    async until(pattern, what = String(pattern)) {
      for (let tries = 0; tries < 600; tries++) {
        const all = await page.evaluate(() => window.heard);
        while (next < all.length) {
          const sentence = all[next++];
          heard.push(sentence);
          const m = sentence.match(pattern);
          if (m) return m;
        }
        await page.waitForTimeout(50);
      }
      throw new Error(`never heard ${what}; heard: ${heard.slice(-8).join(' | ')}`);
    },
  };
}

const tree = (page) => page.locator('body').ariaSnapshot();
const PLACE = /^(?:row|rangée|σειρά) (\d+), (?:column|colonne|στήλη) (\d+)(?:, (?:face down|face cachée|κλειστή)| ?: (.+))$/;

// Through a menu by its words: Home, then Down until the hand is on the option that starts with prefix, then Enter.
async function choose(page, listener, prefix) {
  await page.keyboard.press('Home');
  for (let moves = 0; moves < 4; moves++) {
    const [option] = await listener.until(/^.+\) .+$/, 'an option');
    if (option.startsWith(prefix)) { await page.keyboard.press('Enter'); return option; }
    await page.keyboard.press('ArrowDown');
  }
  throw new Error(`no option ${prefix}`);
}

async function screensByEar(context, url) {
  await context.addInitScript(listen);
  const page = await context.newPage();
  await page.goto(url + 'index.html?speak=1&args=/EN');
  const listener = ear(page);
  const trees = {};
  await listener.until(/^TAVELON, memory game$/, 'the start picture');
  trees['start picture'] = await tree(page);
  await page.locator('#canvas').focus();
  await page.keyboard.press('Enter');
  await listener.until(/^title screen: press a key$/, 'the title screen');
  trees.title = await tree(page);
  await page.keyboard.press('Space');
  await listener.until(/^main menu$/, 'the main menu');
  trees.menu = await tree(page);
  const pairs = await choose(page, listener, '1)');
  await listener.until(/^1\) Find the pairs \(2 cards\)$/, 'the pairs menu');
  const variant = await choose(page, listener, '1.1)');
  const [, cards, rows, columns] = await listener.until(/^(\d+) cards, (\d+) rows of (\d+)$/, 'the layout');
  let [, row, column] = await listener.until(PLACE, 'the hand on a card');
  trees.game = await tree(page);
  // Right along the row, down a column: each card reached says its place, face down.
  const reached = [];
  for (const key of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) {
    await page.keyboard.press(key);
    const m = await listener.until(PLACE, `the hand after ${key}`);
    reached.push(`${key} ${m[1]},${m[2]}${m[3] ? ' ' + m[3] : ''}`);
  }
  check(pairs.startsWith('1) Find the pairs') && variant === '1.1) Find identical pairs (8)' && `${cards} ${rows} ${columns}` === '16 4 4' &&
        reached.join(';') === `ArrowRight ${row},${+column + 1};ArrowDown ${+row + 1},${+column + 1};ArrowLeft ${+row + 1},${column};ArrowUp ${row},${column}`,
        `the menus, the game's layout and the hand's places heard (${pairs}; ${variant}; ${cards} cards; ${reached.join('; ')})`);
  // Given up: every card left is said, each place once, each picture twice.
  await page.keyboard.press('Escape');
  await listener.until(/^game given up$/);
  await listener.until(/^the cards left$/);
  const places = new Set();
  const names = new Map();
  for (let i = 0; i < 16; i++) {
    const m = await listener.until(PLACE, 'a card left');
    places.add(`${m[1]},${m[2]}`);
    names.set(m[3], (names.get(m[3]) || 0) + 1);
  }
  await listener.until(/^Enter to go on$/);
  trees.reveal = await tree(page);
  check(places.size === 16 && names.size === 8 && [...names.values()].every((n) => n === 2),
        `the cards left heard by place and name: ${[...names.keys()].join(', ')}`);
  // The page's own controls keep their names and order, the switch after them; the canvas keeps its description.
  const settings = await page.locator('#settings button').allTextContents();
  const pressed = await page.getAttribute('#speak', 'aria-pressed');
  const label = await page.getAttribute('#canvas', 'aria-label');
  check(settings.join('|') === 'Sound|Full screen|Assist mode|Period flashing|Speak the game' && pressed === 'true' && /^TAVELON, /.test(label),
        `the controls in their order, the switch on, the picture described (${settings.join(', ')}; ${label})`);
  for (const [screen, snapshot] of Object.entries(trees)) console.log(`accessibility tree, ${screen}:\n${snapshot}`);
  await page.close();
  // Remembered: turned on in a visit without it, the page starts again speaking, and so does the next visit.
  const again = await context.newPage();
  await again.goto(url + 'index.html');
  await again.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  await Promise.all([again.waitForEvent('load'), again.click('#speak')]);
  await ear(again).until(/^TAVELON, jeu de mémoire$/, 'the start picture once the switch is on');
  await again.goto(url + 'index.html');
  await ear(again).until(/^TAVELON, jeu de mémoire$/, 'the start picture on the next visit');
  const args = await again.evaluate(() => window.Module.arguments.join(' '));
  const kept = await again.getAttribute('#speak', 'aria-pressed');
  await Promise.all([again.waitForEvent('load'), again.click('#speak')]);
  const off = await again.getAttribute('#speak', 'aria-pressed');
  check(/--assist/.test(args) && kept === 'true' && off === 'false', `the switch remembered, with the assist's keyboard play (${args})`);
  await again.close();
}

// Without the switch nothing is said in the page.
async function silentWithoutTheSwitch(context, url) {
  const page = await context.newPage();
  await page.goto(url + 'index.html?speak=0&assist=0&args=/EN');
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  await page.waitForTimeout(1000);
  const said = await page.locator('#said p').count();
  const args = await page.evaluate(() => window.Module.arguments.join(' '));
  check(said === 0 && !/--assist/.test(args), `without the switch the region stays empty and the assist off (${said}; ${args})`);
  await page.close();
}

runPageTests('ear_test.mjs', async (context, url) => {
  await silentWithoutTheSwitch(context, url);
  await screensByEar(context, url);
});
