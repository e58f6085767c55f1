// The page's side of the browser build: the program's parameters from the address, loading it, the run's messages and its end, the page's controls.
import {answer, command, endCommands, nextCommand} from './automation.js';
import {connectInput, pointerQueued, pressKey} from './input.js';
import {forgetJournal, journal, journalSetAside, journalStored, leftGame, readJournal} from './journal.js';
import {fetchFiles, LoadError} from './loading.js';
import {canvas, describe, draw, fit, picture, showPointer, stats, whenFirstFrame} from './picture.js';
import {readSetting, SWITCHES, switchOptions, switchValue, writeSetting} from './settings.js';
import {connectSound, soundStats, startSound, wakeSound} from './sound.js';
import {say} from './speech.js';
import {checkIcons, clearIcons, downloadIcons, GAME_DIRECTORY, importAsked, importIcons, importSaid, prepareGameDirectory, save} from './storage.js';
import {wait} from './waiting.js';

const address = new URLSearchParams(window.location.search);
const page = document.getElementById('page');
const message = document.getElementById('message');
const loader = document.getElementById('loader');
const loadLine = document.getElementById('load-line');
const loadingBar = document.getElementById('loading');
const notice = document.getElementById('notice');
const status = document.getElementById('status');
page.hidden = false;

// The address may pick one of these programs (each with the files it needs); nothing else is ever loaded.
const PROGRAMS = { tavelon: ['tavelon.js', 'tavelon.wasm', 'tavelon.data'], platform_probe: ['platform_probe.js', 'platform_probe.wasm'] };
const program = Object.hasOwn(PROGRAMS, address.get('program')) ? address.get('program') : 'tavelon';
// Host options the address may set, each with the form of its value.
const HOST_OPTIONS = {
  clock: /^\d\d:\d\d:\d\d\.\d\d$/,
  speed: /^[a-z0-9.]{1,12}$/,
  adapter: /^[a-z0-9]{1,12}$/,
};

// The program's parameters from the address; an import the player asked for runs instead.
function programParameters() {
  if (importAsked) return ['!ICO'];
  const words = [];
  for (const value of address.getAll('args')) for (const word of value.split(/\s+/)) if (word !== '') words.push(word);
  return words;
}

// The player's local time of day, as a PC's clock keeps it: the program seeds its deals from it.
function localTimeOfDay() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())}.${two(Math.floor(now.getMilliseconds() / 10))}`;
}

// The language of the game's texts, as its options give it (the last of /FR, /GR, /EN; French by default), for
// the page's lang and what the picture is said to show.
function gameLanguage() {
  let language = 'fr';
  for (const word of programParameters()) {
    const option = word.replace(/[a-z]/g, (c) => c.toUpperCase());
    if (option === '/FR') language = 'fr';
    else if (option === '/GR') language = 'el';
    else if (option === '/EN') language = 'en';
  }
  return language;
}
document.documentElement.lang = gameLanguage();

// The journal of the game left, when the player chose to resume it: given to the program as a file.
const JOURNAL_FILE = '/journal.txt';
let resumed = null;

function commandLine() {
  const args = ['--dir', GAME_DIRECTORY];
  if (resumed !== null) args.push('--resume', '--journal', JOURNAL_FILE);
  for (const [name, form] of Object.entries(HOST_OPTIONS)) {
    const value = address.get(name);
    if (value !== null && form.test(value)) args.push('--' + name, value);
  }
  if (!args.includes('--clock')) args.push('--clock', localTimeOfDay());
  if (address.has('noMouse')) args.push('--no-mouse');
  return [...args, ...switchOptions(), '--', ...programParameters()];
}

// ---- Messages under the picture --------------------------------------------
// A line of text with buttons after it (label, action, label, action...).
function setLine(element, text, ...buttons) {
  element.textContent = text;
  for (let i = 0; i + 1 < buttons.length; i += 2) {
    if (!buttons[i]) continue;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = buttons[i];
    button.addEventListener('click', buttons[i + 1]);
    element.append(' ', button);
  }
}

// The run's state (a failure, its end, what the page did or asks).
function showMessage(text, ...buttons) {
  setLine(message, text, ...buttons);
  status.hidden = !text && buttons.length === 0;
}

// A lasting notice (the files are not kept, and why); it stays whatever the run does.
const showNotice = (text, label, action) => setLine(notice, text || '', label, action);

// ---- The run -----------------------------------------------------------------
let running = false;
let endStatus = null;
let gameInProgress = false;  // between a game's start and its end, as the program reports them
let clearing = null;         // the slideshow of the player's icons is being ended to clear them

// The same address without the import: "Play again" always starts the game (without the slideshow too, when asked).
function playAgainAddress(leaving = ['!ICO']) {
  const now = new URLSearchParams(window.location.search);
  if (!now.getAll('args').some((v) => v.split(/\s+/).some((w) => leaving.includes(w.toUpperCase())))) return window.location.pathname + window.location.search;
  const again = new URLSearchParams(now);
  const kept = again.getAll('args').map((v) => v.split(/\s+/).filter((w) => w !== '' && !leaving.includes(w.toUpperCase())).join(' '))
    .filter((v) => v !== '');
  again.delete('args');
  for (const v of kept) again.append('args', v);
  const query = again.toString();
  return window.location.pathname + (query ? '?' + query : '');
}

function ended(code) {
  endStatus = code;
  running = false;
  gameInProgress = false;
  connectInput(null);
  connectSound(null);
  if (clearing) { clearing(); return; }
  offerLink('The game has ended. ', 'Play again', playAgainAddress());
}

// A message with a link to go on with.
function offerLink(text, label, href) {
  showMessage(text);
  const link = document.createElement('a');
  link.href = href;
  link.textContent = label;
  message.append(link);
}

// The page's controls work once the game runs.
const controls = [...document.querySelectorAll('#settings button, #settings select, #files button')];

function started() {
  running = true;
  connectInput(window.Module, startSound, toggleFullscreen);
  connectSound(window.Module);
  for (const button of controls) button.disabled = false;
  // The game has the keyboard from the start, unless the player has gone to a control meanwhile.
  if (document.activeElement === null || document.activeElement === document.body) canvas.focus({ preventScroll: true });
}

// ---- Full screen -----------------------------------------------------------
const fullscreenButton = document.getElementById('fullscreen');
const game = document.getElementById('game');
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (game.requestFullscreen) game.requestFullscreen().catch(() => {});
}
fullscreenButton.hidden = !(document.fullscreenEnabled && game.requestFullscreen);
fullscreenButton.addEventListener('click', toggleFullscreen);
// In full screen Escape belongs to the game (where the browser allows it, holding it leaves full screen).
document.addEventListener('fullscreenchange', () => {
  const keyboard = navigator.keyboard;
  if (!keyboard || !keyboard.lock) return;
  if (document.fullscreenElement) keyboard.lock(['Escape']).catch(() => {});
  else keyboard.unlock();
});

// ---- The run's switches: assist mode, the period flashing ---------------------
// Each is set for the next run, the address's own value for it dropped. Outside a game the page starts again with
// it at once; during a game it waits for the next start, and the page says so and offers to start again now.
function dropFromAddress(name) {
  const again = new URLSearchParams(window.location.search);
  again.delete(name);
  const query = again.toString();
  window.history.replaceState(null, '', window.location.pathname + (query ? '?' + query : ''));
}

for (const button of document.querySelectorAll('#settings button[data-switch]')) {
  const name = button.dataset.switch;
  const [off, on] = SWITCHES[name].values;
  const thisRun = switchValue(name);
  let value = thisRun;
  button.setAttribute('aria-pressed', value === on ? 'true' : 'false');
  button.addEventListener('click', () => {
    value = value === on ? off : on;
    writeSetting(name, value);
    dropFromAddress(name);
    button.setAttribute('aria-pressed', value === on ? 'true' : 'false');
    if (!running || !gameInProgress) {
      window.location.reload();
      return;
    }
    if (value === thisRun) showMessage(`${button.textContent} stays ${value === on ? 'on' : 'off'}.`);
    else showMessage(`${button.textContent} is ${value === on ? 'on' : 'off'} from the next start: the game in progress goes on.`,
                     'Start again now', () => window.location.reload());
  });
}

// Who plays, chosen before the game: as the switches, for the next run.
const playersChoice = document.getElementById('players');
if (playersChoice) {
  const thisRun = switchValue('players');
  playersChoice.value = thisRun;
  playersChoice.addEventListener('change', () => {
    writeSetting('players', playersChoice.value);
    dropFromAddress('players');
    if (!running || !gameInProgress) {
      window.location.reload();
      return;
    }
    if (playersChoice.value === thisRun) showMessage('The players stay as they are.');
    else showMessage('The players change from the next start: the game in progress goes on.', 'Start again now',
                     () => window.location.reload());
  });
}

// ---- The player's icons ----------------------------------------------------
const picker = document.getElementById('picker');
document.getElementById('import').addEventListener('click', () => picker.click());
// The files are looked at first; the import runs instead of the game, so during a game the page asks.
async function importFrom(files) {
  const checked = await checkIcons([...files]);
  if (checked.names.length === 0) { showMessage(checked.said); return; }
  const go = async () => {
    const why = await importIcons(checked);
    if (why) showMessage(why);
  };
  if (running && gameInProgress) {
    showMessage(`${checked.said} The import ends the game in progress.`, 'Import now', go, 'Keep playing', () => showMessage(''));
  } else {
    await go();
  }
}
picker.addEventListener('change', () => {
  if (picker.files.length > 0) importFrom(picker.files);
  picker.value = '';  // the same files may be picked again
});
document.getElementById('download').addEventListener('click', () => {
  const why = downloadIcons();
  if (why) showMessage(why);
});
// The slideshow of the player's own icons: "/USER" exactly, as the program takes it.
const showingYours = programParameters().includes('/USER');
const ESCAPE_EVERY_MS = 1000;

async function clearThenOffer() {
  await clearIcons();
  offerLink('Your icons are cleared. ', 'Play the game', playAgainAddress(['!ICO', '/USER']));
}

document.getElementById('clear').addEventListener('click', () => {
  if (!showingYours) {
    if (window.confirm('Clear your own icons (TAVELON.USR)? The page then starts again.')) clearIcons().then(() => window.location.reload());
    return;
  }
  if (!window.confirm('Clear your own icons (TAVELON.USR)? Their slideshow ends, and then the game is offered.')) return;
  if (!running) { clearThenOffer(); return; }
  // The show ends with its Escape key (a paused show needs a second one); the file is cleared once the program has let it go.
  showMessage('Ending the slideshow…');
  const escape = setInterval(() => pressKey('Escape', 'Escape', 0), ESCAPE_EVERY_MS);
  pressKey('Escape', 'Escape', 0);
  clearing = () => {
    clearInterval(escape);
    clearing = null;
    clearThenOffer();
  };
});
// Icon files dropped anywhere on the page.
const dropping = (on) => page.classList.toggle('dropping', on);
page.addEventListener('dragover', (e) => {
  if (![...e.dataTransfer.types].includes('Files')) return;
  e.preventDefault();
  dropping(true);
});
page.addEventListener('dragleave', (e) => { if (e.target === page || !page.contains(e.relatedTarget)) dropping(false); });
page.addEventListener('drop', (e) => {
  dropping(false);
  if (e.dataTransfer.files.length === 0) return;
  e.preventDefault();
  importFrom(e.dataTransfer.files);
});

// ---- What tests and scripts may look at --------------------------------------
window.tavelon = {
  get frames() { return stats.frames; },
  get running() { return running; },
  get endStatus() { return endStatus; },
  get soundPeak() { return soundStats.peak; },
  get soundBlocks() { return soundStats.blocks; },
  get soundState() { return soundStats.state; },
  get releasing() { return pointerQueued(); },
  get keyToFrameMs() { return stats.keyToFrameMs; },
  journalStored,
  picture,
};
const automation = address.has('automation');
// The page keeps a journal of its run, to come back to the game after a reload or a closed tab; its automation
// (tests, scripts) only when the address asks for one.
const keepJournal = !automation || address.has('journal');
if (automation) {
  window.tavelon.command = command;
  window.tavelon.endCommands = endCommands;
}

// ---- Loading ----------------------------------------------------------------
// The site kept for offline visits, once the game is up (never competing with its loading).
function keepForOffline() {
  if (navigator.serviceWorker && window.isSecureContext) navigator.serviceWorker.register('sw.js').catch(() => {});
}

whenFirstFrame(() => {
  loader.hidden = true;
  if (running) showMessage(importSaid);
  keepForOffline();
});

// While the game loads, where its picture will be.
function showProgress(share) {
  setLine(loadLine, 'Loading… ');
  loadLine.append(loadingBar);
  loadingBar.hidden = false;
  loadingBar.value = share;
}

function failed(what) {
  loadingBar.hidden = true;
  setLine(loadLine, what, 'Retry', load);
}

// The program reports each game's start and end.
function inGame(on) { gameInProgress = on; }

// ---- An upright phone ----------------------------------------------------------
// Upright, the picture is the phone's width: once, the page says that turning it gives a larger one.
const upright = window.matchMedia('(orientation: portrait) and (max-width: 600px) and (pointer: coarse)');
const hint = document.getElementById('hint');
if (upright.matches && readSetting('turn-hint') !== 'shown') {
  hint.hidden = false;
  writeSetting('turn-hint', 'shown');
  upright.addEventListener('change', () => { if (!upright.matches) hint.hidden = true; });
}

// ---- The focus ring -----------------------------------------------------------
// The picture has the focus from the start: its ring shows only once the keyboard moves the focus.
document.addEventListener('keydown', (e) => { if (e.key === 'Tab') document.documentElement.classList.add('keyboard'); }, true);
document.addEventListener('pointerdown', () => document.documentElement.classList.remove('keyboard'), true);

// The page laid out: the picture's place is known before the first paint.
fit();

window.Module = {
  canvas,
  arguments: commandLine(),
  preRun: [
    () => prepareGameDirectory(window.Module, showNotice),
    () => {
      if (resumed !== null) window.Module.FS.writeFile(JOURNAL_FILE, resumed);
    }
  ],
  onRuntimeInitialized: started,
  onAbort() {
    running = false;
    connectInput(null);
    connectSound(null);
    showMessage('The game stopped after a fault in this browser.', 'Reload', () => window.location.reload());
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  tavelonPage:
      {wait, draw, showPointer, describe, automation, answer, nextCommand, wakeSound, save, ended, inGame, say,
       journal: keepJournal ? journal : null},
};

async function load() {
  showProgress(0);
  const [script, ...files] = PROGRAMS[program];
  let buffers;
  try {
    buffers = await fetchFiles(PROGRAMS[program], showProgress);
  } catch (e) {
    failed(e instanceof LoadError ? `Part of the game (${e.file}) could not be loaded: check the connection and try again.`
                                  : 'The game could not be loaded: check the connection and try again.');
    return;
  }
  const wasm = files.find((n) => n.endsWith('.wasm'));
  window.Module.wasmBinary = buffers.get(wasm);
  window.Module.getPreloadedPackage = (name) => buffers.get(files.find((n) => n.endsWith('.data')));
  const element = document.createElement('script');
  element.src = URL.createObjectURL(new Blob([buffers.get(script)], { type: 'text/javascript' }));
  element.onerror = () => failed('The game could not be started in this browser.');
  document.body.appendChild(element);
}
// ---- The game left unfinished -------------------------------------------------
// Before the start picture: the game a reload, a closed tab or a crash left, offered again.
function offerResume(game) {
  return new Promise((resolve) => {
    showMessage('');
    status.hidden = false;
    const choose = (resume) => () => {
      message.textContent = '';
      resolve(resume);
    };
    for (const [label, resume] of [[`Resume the game you left (${game})`, true], ['Start again', false]]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', choose(resume));
      message.append(button, ' ');
    }
    message.querySelector('button').focus();
  });
}

async function start() {
  if (keepJournal && journalSetAside()) {
    showNotice(
        'The game you left could not be resumed: it did not replay as it was kept (another version of TAVELON, or damaged storage).');
  }
  if (keepJournal && !importAsked && program === 'tavelon') {
    const text = await readJournal();
    const game = leftGame(text);
    if (game !== null) {
      if (await offerResume(game))
        resumed = text;
      else
        await forgetJournal();
    }
  }
  window.Module.arguments = commandLine();
  load();
}
start();
