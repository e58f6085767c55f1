// The browser build in headless Chromium: the page's picture against the headless build's for the same commands, the page as the browser scales it, keys and pointer from the page, games in assist mode.
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { CLOCK, check, command, differences, gameDirectory, open, pagePicture, probeLines, released, runPageTests } from './page_support.mjs';
import { readPng, readPngFile } from './web_support.mjs';

const nativeBinary = process.argv[2];
// The page without the assist mode a touch screen turns on by default: the program as headless runs it.
const openFaithful = (context, url, query) => open(context, url, query + '&assist=0');

// The headless build's answers and shots for commands (a "shot" line takes a picture), with the program's parameters
// and more host options.
function headlessRun(commands, work, parameters = [], options = []) {
  mkdirSync(work, { recursive: true });
  const dir = gameDirectory(join(work, 'dir'));
  const lines = commands.map((c, i) => (c === 'shot' ? `shot ${join(work, `shot${i}.png`)}` : c));
  const r = spawnSync(nativeBinary, ['--headless', '--clock', CLOCK, '--dir', dir, ...options, '--', ...parameters],
                      { input: lines.join('\n') + '\n', encoding: 'utf8' });
  const answers = r.stdout.split('\n');
  return { answers, shot: (i) => readPngFile(join(work, `shot${i}.png`)) };
}

function colours(picture, x0 = 0, y0 = 0, w = picture.width, h = picture.height) {
  const set = new Set();
  for (let y = y0; y < y0 + h; y++) for (let x = x0; x < x0 + w; x++) set.add(picture.rgb(x, y));
  return set;
}

// The game: the same commands on the page and headless give the same answers and the same pictures.
async function sameAsHeadless(context, url, work, start) {
  // Mid-deal; the title screen waiting; the main menu; its first box clicked (a submenu), and the submenu's first
  // box clicked: the first variant's cards shown, then turned down for the first pick.
  const commands = [...start, 'wait 300', 'shot', 'mouse 10 10', 'x'.repeat(70000), 'wait 3000', 'shot', 'time',
    'key space', 'idle', 'shot', 'click 320 116', 'idle', 'shot', 'click 320 116', 'wait 1000', 'shot', 'idle', 'shot',
    'screen', 'quit'];
  const reference = headlessRun(commands, work);
  const { page, errors } = await openFaithful(context, url, `automation&clock=${CLOCK}`);
  let answerLine = 0;
  const pictures = [];
  for (let i = 0; i < commands.length; i++) {
    const c = commands[i];
    const answer = await command(page, c === 'shot' ? 'time' : c);
    const expected = reference.answers.slice(answerLine, answerLine + (c === 'shot' ? 1 : answer.length));
    answerLine += c === 'shot' ? 1 : answer.length;
    if (c === 'shot') {
      const picture = await pagePicture(page);
      pictures.push(picture);
      const diff = differences(picture, reference.shot(i));
      const which = i < start.length ? "the page's start picture"
                                    : `the page's picture after "${commands.slice(start.length, i).join(', ')}"`;
      check(diff === '', `${which} is the headless build's ${diff}`.replace(/x{40,}/, 'a line too long'));
      if (i === start.length + 1) {
        await scaledScreenshot(page, picture);
        // The protocol's own shot on the page, a PNG file in its memory, is the same picture.
        const saved = await command(page, 'shot /tmp/shot.png');
        const png = Buffer.from(await page.evaluate(() => Array.from(window.Module.FS.readFile('/tmp/shot.png'))));
        check(saved[0] === 'ok' && differences(readPng(png), picture) === '', "the page's shot command writes the same picture");
      }
    } else {
      check(JSON.stringify(answer) === JSON.stringify(expected), `"${c.length > 40 ? 'a line too long' : c}" answers ${JSON.stringify(answer.slice(-1))} as headless`);
    }
  }
  // Each step led somewhere: the title screen, the main menu, the submenu, the variant's cards face up, then face down.
  const moved = pictures.slice(1).every((p, k) => differences(p, pictures[k]) !== '');
  check(moved, 'each key and click led on to a new picture');
  // quit ends the run with the program's status once it has ended, 124 while it runs (as headless).
  const status = await page.evaluate(() => window.tavelon.endStatus);
  check(status === (reference.answers.includes('exited 0') ? 0 : 124), `the run's end on the page: status ${status}`);
  check(errors.length === 0, `no script errors ${errors.join('; ')}`);
  await page.close();
}

// The game from the page's own keyboard: the title screen waits for a key, and a key pressed on the page ends the wait.
async function gameTakesThePagesKeys(context, url, work, start) {
  const toTitle = [...start.filter((c) => c !== 'shot'), 'wait 3000'];
  const { page } = await openFaithful(context, url, `automation&clock=${CLOCK}`);
  for (const c of toTitle) await command(page, c);
  const waiting = await pagePicture(page);
  const reference = headlessRun([...toTitle, 'shot'], join(work, 'title'));
  check(differences(waiting, reference.shot(toTitle.length)) === '', 'the title screen waits on the page as headless');
  await page.evaluate(() => window.tavelon.endCommands());
  await page.keyboard.press('Space');
  const moved = await page.waitForFunction((before) => window.tavelon.frames > before, await page.evaluate(() => window.tavelon.frames),
    { timeout: 10000 }).then(() => true, () => false);
  await page.waitForTimeout(500);
  const after = await pagePicture(page);
  check(moved && differences(after, waiting) !== '', 'a key pressed on the page ends the title screen');
  await page.close();

  // A finger held on the picture is a held left button: the title screen ends too.
  const touched = await openFaithful(context, url, `automation&clock=${CLOCK}`);
  for (const c of toTitle) await command(touched.page, c);
  await touched.page.evaluate(() => window.tavelon.endCommands());
  const frames = await touched.page.evaluate(() => window.tavelon.frames);
  const box = await touched.page.locator('#canvas').boundingBox();
  const cdp = await context.newCDPSession(touched.page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }] });
  const left = await touched.page.waitForFunction((before) => window.tavelon.frames > before, frames, { timeout: 10000 })
    .then(() => true, () => false);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check(left, 'a finger held on the picture ends the title screen');
  await touched.page.close();
}

// The menus chosen with the page's own mouse and then a finger, at the same emulated moments as a headless run that
// presses and releases there: the same pictures (the main menu's first box opens a submenu, its first box a game).
async function menusFromThePage(context, url, work, start) {
  const toMenu = [...start.filter((c) => c !== 'shot'), 'wait 3000', 'key space', 'idle'];
  const press = ['mouse 320 116', 'press left', 'wait 200', 'release left'];
  const reference = headlessRun([...toMenu, ...press, 'idle', 'shot', ...press, 'wait 1000', 'shot'], join(work, 'menus'));
  const { page, errors } = await openFaithful(context, url, `automation&clock=${CLOCK}`);
  for (const c of toMenu) await command(page, c);
  const box = await page.locator('#canvas').boundingBox();
  // The middle of driver position (320, 116) of the 640 x 350 mode.
  const x = box.x + (320.5 / 640) * box.width, y = box.y + (116.5 / 350) * box.height;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await command(page, 'wait 200');
  await page.mouse.up();
  await released(page);
  await command(page, 'idle');
  const submenu = await pagePicture(page);
  check(differences(submenu, reference.shot(toMenu.length + press.length + 1)) === '',
        "a click of the page's mouse on the main menu's first box opens the submenu, as headless");
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await command(page, 'wait 200');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await released(page);
  await command(page, 'wait 1000');
  const game = await pagePicture(page);
  check(differences(game, reference.shot(toMenu.length + 2 * press.length + 3)) === '' && differences(game, submenu) !== '',
        "a tap on the submenu's first box starts its game, as headless");
  check(errors.length === 0, `no script errors in the menus ${errors.join('; ')}`);
  await page.close();
}

// The program's parameters from the address: ?args=/EN gives the main menu in English, as "/EN" does headless.
async function parametersFromTheAddress(context, url, work, start) {
  const toMenu = [...start.filter((c) => c !== 'shot'), 'wait 3000', 'key space', 'idle', 'shot'];
  const english = headlessRun(toMenu, join(work, 'english'), ['/EN']);
  const french = headlessRun(toMenu, join(work, 'french'));
  const { page, errors } = await open(context, url, `automation&clock=${CLOCK}&args=/EN`);
  for (const c of toMenu.slice(0, -1)) await command(page, c);
  const menu = await pagePicture(page);
  const last = toMenu.length - 1;
  check(differences(menu, english.shot(last)) === '' && differences(menu, french.shot(last)) !== '',
        '?args=/EN gives the English main menu, as /EN headless');
  check(errors.length === 0, `no script errors with ?args=/EN ${errors.join('; ')}`);
  await page.close();
}

// The page as the browser shows it: the canvas at the monitor's 4:3 shape, every mode pixel a sharp block.
async function scaledScreenshot(page, picture) {
  const box = await page.locator('#canvas').boundingBox();
  check(box && Math.abs(box.width / box.height - 4 / 3) < 0.01 && box.width > picture.width,
        `the picture is shown at 4:3, enlarged (${box && box.width}x${box && box.height})`);
  const shot = readPng(await page.screenshot({ clip: box }));
  const inside = colours(picture);
  const seen = colours(shot);
  const blended = [...seen].filter((c) => !inside.has(c));
  check(blended.length === 0, `the scaled picture has only the picture's colours (${blended.length} others)`);
  // A card's frame: along a row through the first card, black and white and nothing between.
  const y = Math.round(shot.height * (40 / 350));
  const row = colours(shot, 0, y, Math.round(shot.width * 0.16), 1);
  check(row.has(0x000000) && row.has(0xffffff) && [...row].every((c) => inside.has(c)),
        `a card's frame shows its own colours only (${[...row].map((c) => c.toString(16)).join(' ')})`);
}

// Keys from the page (the keyboard and the on-screen buttons) reach the machine as the BIOS words.
async function keysFromThePage(context, url) {
  const { page } = await openFaithful(context, url, 'automation&program=platform_probe&args=KEYS');
  const keys = [['a', '1E61'], ['Shift+A', '1E41'], ['Enter', '1C0D'], ['Alt+q', '1000'], ['F1', '3B00'],
    ['ArrowUp', '4800'], ['Control+Home', '7700'], ['Backspace', '0E08'], ['/', '352F']];
  for (const [key] of keys) await page.keyboard.press(key);
  await page.click('#keys button[data-code="KeyS"]');
  await page.click('#keys button[data-code="KeyQ"]');
  await page.click('#keys button[data-code="Space"]');
  const lines = await probeLines(page);
  const words = lines.map((l) => l.split(' ')[0]);
  const expected = [...keys.map(([, w]) => w), '1F73', '1000', '3920'];
  check(JSON.stringify(words) === JSON.stringify(expected), `keys arrive as BIOS words: ${words.join(' ')}`);
  // The commands end: the program runs on by itself, for the player.
  await page.evaluate(() => window.tavelon.endCommands());
  await page.keyboard.press('Escape');
  const ended = await page.waitForFunction(() => window.tavelon.endStatus === 0, null, { timeout: 10000 }).then(() => true, () => false);
  check(ended, 'once the commands end the player has the keyboard: Escape ends the probe, and the page says so');
  await page.close();
}

// The pointer: mouse and touch positions in driver coordinates, the buttons held.
async function pointerFromThePage(context, url) {
  const { page } = await openFaithful(context, url, 'automation&program=platform_probe&args=MOUSE');
  await command(page, 'wait 100');
  const box = await page.locator('#canvas').boundingBox();
  // Text mode: 640 x 200 driver coordinates, here at the middle of a driver pixel; the probe limits x to 100..600 and y to 50..150.
  const at = (dx, dy) => ({ x: box.x + ((dx + 0.5) / 640) * box.width, y: box.y + ((dy + 0.5) / 200) * box.height });
  const report = async () => { await page.keyboard.press('a'); await command(page, 'wait 50'); };
  let p = at(320, 100);
  await page.mouse.move(p.x, p.y);
  await report();
  p = at(576, 60);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await report();
  await page.mouse.up();
  p = at(3, 198);
  await page.mouse.move(p.x, p.y);
  await released(page);  // a press is held a little while at least
  await report();
  const cdp = await context.newCDPSession(page);
  p = at(160, 100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
  await released(page);  // the buttons were up a little while at least
  await report();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await released(page);
  await report();
  const lines = (await probeLines(page)).slice(1);
  const expected = ['320 100 0', '576 60 1', '100 150 0', '160 100 1', '160 100 0'];
  check(JSON.stringify(lines) === JSON.stringify(expected), `pointer and touch in driver coordinates: ${lines.join(' / ')}`);
  await page.close();
}

// An import's records are kept in the browser: each one is saved when the file is closed again, and a later visit finds them.
async function filesKeptAcrossVisits(context, url) {
  let { page } = await openFaithful(context, url, 'automation&program=platform_probe&args=APPEND');
  for (let i = 0; i < 3; i++) {
    await page.keyboard.press('a');
    await command(page, 'idle');  // the record is written and the probe waits for the next key
  }
  const first = await probeLines(page);
  check(first.join(' / ') === 'appended 512 / appended 1024 / appended 1536', `three records appended: ${first.join(' / ')}`);
  // A second tab meanwhile neither sees nor disturbs the first one's directory.
  const second = await openFaithful(context, url, 'automation&program=platform_probe&args=APPEND');
  await second.page.keyboard.press('a');
  const aside = await probeLines(second.page);
  const notice = await second.page.textContent('#notice');
  check(aside.join(' / ') === 'appended 512' && /another tab/.test(notice), `a second tab keeps nothing: ${aside.join(' / ')}; ${notice}`);
  // Its run ended, the second tab still says so; once the first tab closes it offers to take the files over.
  await second.page.evaluate(() => window.tavelon.endCommands());
  await second.page.keyboard.press('Escape');
  await second.page.waitForFunction(() => window.tavelon.endStatus !== null, null, { timeout: 10000 });
  const stays = /another tab/.test(await second.page.textContent('#notice'));
  await page.close();  // closed at once, as a player may
  const offer = second.page.locator('#notice button', { hasText: 'Take over' });
  const offered = await offer.waitFor({ timeout: 10000 }).then(() => true, () => false);
  check(stays && offered, `the second tab's warning stays after its run, and it offers to take over once the first closes (${stays}, ${offered})`);
  if (offered) {
    await offer.click();
    await second.page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
    await second.page.keyboard.press('a');
    const taken = await probeLines(second.page);
    const quiet = await second.page.textContent('#notice');
    check(taken.join(' / ') === 'appended 2048' && quiet === '', `taken over, it goes on from the first tab's three: ${taken.join(' / ')}; "${quiet}"`);
  }
  await second.page.close();
  ({ page } = await openFaithful(context, url, 'automation&program=platform_probe&args=APPEND'));
  await page.keyboard.press('a');
  const again = await probeLines(page);
  check(again.join(' / ') === (offered ? 'appended 2560' : 'appended 2048'), `the next visit goes on from there: ${again.join(' / ')}`);
  await page.close();
}

// The speaker through Web Audio, started by the player's first gesture.
async function soundAfterAGesture(context, url) {
  const { page, errors } = await openFaithful(context, url, 'automation&program=platform_probe&args=TONES');
  await page.click('#canvas');
  await command(page, 'wait 400');
  await page.waitForFunction(() => window.tavelon.soundPeak > 0.05, null, { timeout: 10000 }).catch(() => {});
  const peak = await page.evaluate(() => window.tavelon.soundPeak);
  check(peak > 0.05 && peak <= 1, `the tone is rendered for the page's sound (peak ${peak.toFixed(3)})`);
  check(errors.length === 0, `no script errors with sound ${errors.join('; ')}`);
  await page.close();

  // After a silence the page lets the sound device rest; the next tone wakes it.
  const beeps = await openFaithful(context, url, 'automation&program=platform_probe&args=BEEPS');
  await beeps.page.click('#canvas');
  await beeps.page.keyboard.press('a');
  await command(beeps.page, 'wait 300');
  const rested = await beeps.page.waitForFunction(() => window.tavelon.soundState === 'suspended', null, { timeout: 10000 })
    .then(() => true, () => false);
  const before = await beeps.page.evaluate(() => window.tavelon.soundBlocks);
  await beeps.page.keyboard.press('a');
  await command(beeps.page, 'wait 300');
  const woke = await beeps.page.waitForFunction((n) => window.tavelon.soundBlocks > n && window.tavelon.soundState === 'running',
    before, { timeout: 10000 }).then(() => true, () => false);
  check(before > 0 && rested && woke, `the sound device rests in silence and wakes for the next tone (${before} blocks before)`);
  await beeps.page.close();
}

// The game's progress in the line under the picture, and each finished game kept in IndexedDB for the next visit.
async function resultsUnderThePicture(context, url, start) {
  const toPlay = [...start, 'wait 3000', 'key space', 'idle', 'key 1', 'idle', 'key 1', 'idle'];
  let { page, errors } = await openFaithful(context, url, `automation&clock=${CLOCK}`);
  for (const c of toPlay) await command(page, c);
  const during = await page.textContent('#progress');
  check(during === '1.1 pairs, identical - turn 1 - 0 of 8 groups - no win yet', `the line under the picture during a game: ${during}`);
  for (const c of ['click 56 51', 'idle', 'key esc', 'idle']) await command(page, c);
  await page.evaluate(() => window.tavelonResults.stored());
  const after = await page.textContent('#progress');
  check(after === '1.1 pairs, identical - abandoned after 0 turns - no win yet', `the line after the abandon: ${after}`);
  check(errors.length === 0, `no script errors with the results ${errors.join('; ')}`);
  await page.close();
  ({ page } = await openFaithful(context, url, `automation&clock=${CLOCK}`));
  const kept = await page.evaluate(() => window.tavelonResults.load());
  check(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\t1\.1\tFR\tabandoned\t0\t0\t\d+\n$/.test(kept), `the next visit finds the game kept: ${JSON.stringify(kept)}`);
  await page.close();
}

// The slots of the 16-card board as driver coordinates: each card's top-left corner.
const cardCorner = (s) => ({ x: 24 + 88 * ((s - 1) % 4), y: 21 + 83 * Math.floor((s - 1) / 4) });

// The pairs of a 16-card deal shown in a picture: slots of identical faces.
function pairsShown(picture) {
  const byFace = new Map();
  for (let s = 1; s <= 16; s++) {
    const { x, y } = cardCorner(s);
    const face = [];
    for (let dy = 0; dy < 64; dy++) for (let dx = 0; dx < 64; dx++) face.push(picture.rgb(x + dx, y + dy));
    const key = face.join(',');
    byFace.set(key, [...(byFace.get(key) || []), s]);
  }
  return [...byFace.values()];
}

// With the assist (a touch screen's default), games of pairs from the page: one by the page's keys 30 ms apart, one by
// taps, the first pair tapped while the cards turn down. Each is won in as many turns as it has pairs.
async function assistGames(context, url, work, start) {
  const toGame = [...start.filter((c) => c !== 'shot'), 'wait 3000', 'key space', 'idle', 'key 1', 'idle', 'key 1'];
  const reference = headlessRun([...toGame, 'time', 'wait 1000', 'shot', 'idle', 'time'], join(work, 'assist'), [], ['--assist']);
  const pairs = pairsShown(reference.shot(toGame.length + 2));
  check(pairs.length === 8 && pairs.every((p) => p.length === 2), `the deal read off the show time: ${JSON.stringify(pairs)}`);
  // The answers end with those of the two "time" commands, four apart ("screen" answers have many lines).
  const times = reference.answers.filter((a) => /^ok \d+$/.test(a)).map((a) => Number(a.slice(3)));
  const [chosenAt, pickAt] = [times[times.length - 3], times[times.length - 1]];

  // By keys: Home, then Down and Right to the card, Enter; each turn typed once the game waits for it.
  const keys = await open(context, url, `automation&clock=${CLOCK}&assist=1`);
  for (const c of [...toGame, 'idle']) await command(keys.page, c);
  for (const pair of pairs) {
    for (const s of pair) {
      const path = ['Home', ...Array(Math.floor((s - 1) / 4)).fill('ArrowDown'), ...Array((s - 1) % 4).fill('ArrowRight'), 'Enter'];
      for (const k of path) {
        await keys.page.keyboard.press(k);
        await command(keys.page, 'wait 30');
      }
    }
    await command(keys.page, 'idle');
  }
  const byKeys = await keys.page.textContent('#progress');
  check(/ - won in 8 turns, /.test(byKeys), `a game by the page's keys 30 ms apart: ${byKeys}`);
  check(keys.errors.length === 0, `no script errors in the game by keys ${keys.errors.join('; ')}`);
  await keys.page.close();

  // By taps: the first pair while the cards turn down (the last of them goes down just before the first pick).
  const taps = await open(context, url, `automation&clock=${CLOCK}&assist=1`);
  const box = await taps.page.locator('#canvas').boundingBox();
  const cdp = await context.newCDPSession(taps.page);
  const tap = async (s) => {
    const { x, y } = cardCorner(s);
    const at = { x: box.x + ((x + 32.5) / 640) * box.width, y: box.y + ((y + 32.5) / 350) * box.height };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await released(taps.page);
  };
  for (const c of toGame) await command(taps.page, c);
  await command(taps.page, `wait ${pickAt - chosenAt - 1500}`);
  await tap(pairs[0][0]);
  await command(taps.page, 'wait 700');
  await tap(pairs[0][1]);
  await command(taps.page, 'idle');
  for (const pair of pairs.slice(1)) {
    for (const s of pair) {
      await tap(s);
      await command(taps.page, 'idle');
    }
  }
  const byTaps = await taps.page.textContent('#progress');
  check(/ - won in 8 turns, /.test(byTaps), `a game by taps, the first pair tapped while the cards turn down: ${byTaps}`);
  check(taps.errors.length === 0, `no script errors in the game by taps ${taps.errors.join('; ')}`);
  await taps.page.close();
}

// A reload in the middle of a game: the page offers the game left before the start picture, and after "Resume"
// the board and the turn are as before the reload; "Start again" starts the game from its beginning.
async function resumedAfterAReload(context, url, start) {
  const toPlay = [...start.filter((c) => c !== 'shot'), 'wait 3000', 'key space', 'idle', 'key 1', 'idle', 'key 1', 'idle',
    'click 56 51', 'idle', 'click 144 51', 'idle', 'click 232 51', 'idle'];
  const { page, errors } = await openFaithful(context, url, `automation&journal&clock=${CLOCK}`);
  for (const c of toPlay) await command(page, c);
  const time = await command(page, 'time');
  const before = await pagePicture(page);
  const line = await page.textContent('#progress');
  check(/ - turn 2 - /.test(line), `the game is in its second turn before the reload: ${line}`);
  await page.evaluate(() => window.tavelon.journalStored());
  await page.reload();
  const offer = page.getByRole('button', { name: 'Resume the game you left (1.1, turn 2)' });
  await offer.waitFor({ timeout: 30000 });
  check(await page.getByRole('button', { name: 'Start again' }).isVisible(), 'the page offers to start again too');
  check(await page.evaluate(() => window.tavelon.frames) === 0, 'the offer comes before the start picture');
  await offer.click();
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  const resumedTime = await command(page, 'time');
  const after = await pagePicture(page);
  check(JSON.stringify(resumedTime) === JSON.stringify(time), `the resumed game is at the same emulated time: ${resumedTime} and ${time}`);
  const diff = differences(after, before);
  check(diff === '', `the resumed board is the board before the reload ${diff}`);
  const resumedLine = await page.textContent('#progress');
  check(resumedLine === line, `the line under the picture is as before the reload: ${resumedLine}`);
  // Once more, and this time started again: the game from its beginning, and no offer on the next visit.
  await page.evaluate(() => window.tavelon.journalStored());
  await page.reload();
  const again = page.getByRole('button', { name: 'Start again' });
  await again.waitFor({ timeout: 30000 });
  await again.click();
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  const fresh = await command(page, 'time');
  check(Number(fresh[0].split(' ')[1]) < 1000, `"Start again" starts the game from its beginning: ${fresh}`);
  check(errors.length === 0, `no script errors with the journal ${errors.join('; ')}`);
  await page.close();
}

// A game of two chosen with the page's control, played by taps: the line under the picture says whose turn it is and
// each one's groups, the turn passes on a miss, and the finished game is kept with its players.
async function gameOfTwoByTaps(context, url, start) {
  let { page, errors } = await openFaithful(context, url, `automation&clock=${CLOCK}&names=Ann,Bob`);
  await Promise.all([page.waitForNavigation(), page.selectOption('#players', '2')]);
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0 && window.tavelon.command, null, { timeout: 30000 });
  check(await page.inputValue('#players') === '2', 'the control keeps the choice for the next visit');
  for (const c of [...start, 'wait 3000', 'key space', 'idle', 'key 1', 'idle', 'key 1', 'idle']) await command(page, c);
  const places = [], seen = new Map(), taken = new Set();
  let turn = [], misses = 0, line = '';
  const follow = async () => {
    for (const l of await command(page, 'reports')) {
      const w = l.split(' ');
      if (w[0] === 'started') for (const p of w.slice(5)) places.push(p.split(',').map(Number));
      if (w[0] === 'turned') { seen.set(Number(w[2]), w[3]); turn.push(Number(w[2])); }
      if (w[0] === 'turn-ended') {
        if (w[2] === 'matched') for (const s of turn) { taken.add(s); seen.delete(s); } else misses++;
        turn = [];
      }
    }
  };
  // The next card of a player with a perfect memory: the known mate, or the first card not seen yet.
  const choose = () => {
    const open = places.map((_, i) => i + 1).filter((s) => !taken.has(s) && !turn.includes(s));
    const want = turn.length > 0 ? seen.get(turn[0]) : null;
    const byRecord = (s) => open.filter((t) => t !== s && seen.get(t) === seen.get(s));
    return open.find((s) => want !== null && seen.get(s) === want) ||
           (turn.length === 0 && open.find((s) => seen.has(s) && byRecord(s).length > 0)) ||
           open.find((s) => !seen.has(s)) || open[0];
  };
  const cdp = await context.newCDPSession(page);
  const box = await page.locator('#canvas').boundingBox();
  await follow();
  const lines = [];
  for (let taps = 0; taps < 60; taps++) {
    line = await page.textContent('#progress');
    lines.push(line);
    if (/ won by \d+$| a draw$/.test(line)) break;
    const [x, y] = places[choose() - 1];
    const at = { x: box.x + ((x + 32.5) / 640) * box.width, y: box.y + ((y - 31.5) / 350) * box.height };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await command(page, 'wait 200');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await released(page);
    await command(page, 'idle');
    await follow();
  }
  check(lines[0] === "1.1 pairs, identical - Ann 0 - Bob 0 - Ann's turn", `the line at the start, the address's names: ${lines[0]}`);
  check(misses > 0 && lines.some((l) => l.endsWith("Bob's turn")), `a miss passes the turn: ${lines.join(' / ')}`);
  const score = /Ann (\d+) - Bob (\d+) - ((Ann|Bob) won by \d+|a draw)$/.exec(line);
  check(score && Number(score[1]) + Number(score[2]) === 8, `the game of two ends with its winner: ${line}`);
  await page.evaluate(() => window.tavelonResults.stored());
  const kept = await page.evaluate(() => window.tavelonResults.load());
  const last = kept.trimEnd().split('\n').pop().split('\t');
  check(score && last[3] === 'won' && Number(last[5]) === misses && last[7] === `players=Ann:${score[1]},Bob:${score[2]}`,
        `the game kept with its players: ${JSON.stringify(kept)}`);
  check(errors.length === 0, `no script errors in a game of two ${errors.join('; ')}`);
  await page.close();
}

runPageTests('page_test.mjs', async (context, url, work, start) => {
  await sameAsHeadless(context, url, work, start);
  await gameTakesThePagesKeys(context, url, work, start);
  await menusFromThePage(context, url, work, start);
  await parametersFromTheAddress(context, url, work, start);
  await keysFromThePage(context, url);
  await pointerFromThePage(context, url);
  await filesKeptAcrossVisits(context, url);
  await soundAfterAGesture(context, url);
  await resultsUnderThePicture(context, url, start);
  await assistGames(context, url, work, start);
  await resumedAfterAReload(context, url, start);
  await gameOfTwoByTaps(context, url, start);
});
