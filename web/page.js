// The page's side of the browser build: the program's parameters from the address, loading it, the run's messages and its end, the page's controls.
import { answer, command, endCommands, nextCommand } from './automation.js';
import { connectInput, pointerQueued } from './input.js';
import { LoadError, fetchFiles } from './loading.js';
import { canvas, describe, draw, picture, showPointer, stats, whenFirstFrame } from './picture.js';
import { SWITCHES, switchOptions, switchValue, writeSetting } from './settings.js';
import { connectSound, soundStats, startSound, wakeSound } from './sound.js';
import { GAME_DIRECTORY, clearIcons, downloadIcons, importAsked, importIcons, prepareGameDirectory, save } from './storage.js';
import { wait } from './waiting.js';

const address = new URLSearchParams(window.location.search);
const page = document.getElementById('page');
const message = document.getElementById('message');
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

function commandLine() {
  const args = ['--dir', GAME_DIRECTORY];
  for (const [name, form] of Object.entries(HOST_OPTIONS)) {
    const value = address.get(name);
    if (value !== null && form.test(value)) args.push('--' + name, value);
  }
  if (address.has('noMouse')) args.push('--no-mouse');
  return [...args, ...switchOptions(), '--', ...programParameters()];
}

// ---- Messages under the picture --------------------------------------------
// A line of text with at most one button (label, action).
function setLine(element, text, label, action) {
  element.textContent = text;
  if (label) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.addEventListener('click', action);
    element.append(' ', button);
  }
}

// The run's state (loading, a failure, its end).
function showMessage(text, label, action) {
  setLine(message, text, label, action);
  loadingBar.hidden = true;
  status.hidden = !text && !label;
}

// A lasting notice (the files are not kept, and why); it stays whatever the run does.
const showNotice = (text, label, action) => setLine(notice, text || '', label, action);

// ---- The run -----------------------------------------------------------------
let running = false;
let endStatus = null;

// The same address without the import: "Play again" always starts the game.
function playAgainAddress() {
  if (!address.getAll('args').some((v) => /(^|\s)!ICO(\s|$)/i.test(v))) return window.location.pathname + window.location.search;
  const again = new URLSearchParams(address);
  const kept = again.getAll('args').map((v) => v.split(/\s+/).filter((w) => w !== '' && w.toUpperCase() !== '!ICO').join(' '))
    .filter((v) => v !== '');
  again.delete('args');
  for (const v of kept) again.append('args', v);
  const query = again.toString();
  return window.location.pathname + (query ? '?' + query : '');
}

function ended(code) {
  endStatus = code;
  running = false;
  connectInput(null);
  connectSound(null);
  showMessage('The game has ended. ');
  const link = document.createElement('a');
  link.href = playAgainAddress();
  link.textContent = 'Play again';
  message.append(link);
}

function started() {
  running = true;
  connectInput(window.Module, startSound, toggleFullscreen);
  connectSound(window.Module);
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
// Each is set for the next run: the page starts again with it, the address's own value for it dropped.
for (const button of document.querySelectorAll('#settings button[data-switch]')) {
  const name = button.dataset.switch;
  const on = switchValue(name) === SWITCHES[name].values[1];
  button.setAttribute('aria-pressed', on ? 'true' : 'false');
  button.addEventListener('click', () => {
    writeSetting(name, SWITCHES[name].values[on ? 0 : 1]);
    const again = new URLSearchParams(address);
    again.delete(name);
    const query = again.toString();
    window.location.assign(window.location.pathname + (query ? '?' + query : ''));
  });
}

// ---- The player's icons ----------------------------------------------------
const picker = document.getElementById('picker');
document.getElementById('import').addEventListener('click', () => picker.click());
async function importFrom(files) {
  const why = await importIcons([...files]);
  if (why) showMessage(why);
}
picker.addEventListener('change', () => { if (picker.files.length > 0) importFrom(picker.files); });
document.getElementById('download').addEventListener('click', () => {
  const why = downloadIcons();
  if (why) showMessage(why);
});
document.getElementById('clear').addEventListener('click', () => {
  if (window.confirm('Clear your own icons (TAVELON.USR)? The page then starts again.')) clearIcons();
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
  picture,
};
const automation = address.has('automation');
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
  if (running) showMessage('');
  keepForOffline();
});

function showProgress(share) {
  showMessage('Loading…');
  loadingBar.hidden = false;
  loadingBar.value = share;
}

function failed(what) {
  showMessage(what, 'Retry', load);
}

window.Module = {
  canvas,
  arguments: commandLine(),
  preRun: [() => prepareGameDirectory(window.Module, showNotice)],
  onRuntimeInitialized: started,
  onAbort() {
    running = false;
    connectInput(null);
    connectSound(null);
    showMessage('The game stopped after a fault in this browser.', 'Reload', () => window.location.reload());
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  tavelonPage: { wait, draw, showPointer, describe, automation, answer, nextCommand, wakeSound, save, ended },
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
load();
