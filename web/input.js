// The player's keys and pointer to the machine: keys while the picture has focus, the on-screen keys, and pointer presses queued in order.
import {connectGamepad} from './gamepad.js';
import { canvas, stats } from './picture.js';
import { wakeUp } from './waiting.js';

const encoder = new TextEncoder();
let machine = null;  // the running program's Module, or null
let onGesture = () => {};
let onFullscreenKey = () => {};

function writeString(at, text) {
  const bytes = encoder.encode(text).slice(0, 127);
  machine.HEAPU8.set(bytes, at);
  machine.HEAPU8[at + bytes.length] = 0;
}

function sendKey(code, key, mods) {
  if (!machine) return false;
  const scratch = machine._tavelon_key_scratch();
  writeString(scratch, code);
  writeString(scratch + 128, key);
  const taken = machine._tavelon_key_down(mods) !== 0;
  if (taken) {
    if (stats.keyAt === 0) stats.keyAt = performance.now();
    wakeUp();
  }
  return taken;
}

function modifiers(e) {
  return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
    (e.getModifierState && e.getModifierState('AltGraph') ? 8 : 0) |
    (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0);
}

// A key the page presses for the player (the BIOS word of code and key, with mods); whether the machine took it.
export const pressKey = (code, key, mods) => sendKey(code, key, mods);

// Keys that stay the browser's alone: moving between the page's controls, zooming.
const ZOOM_CODES = new Set(['Minus', 'Equal', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0']);
const browsersOnly = (e) => (e.code === 'Tab' && !e.ctrlKey && !e.altKey) || ((e.ctrlKey || e.metaKey) && ZOOM_CODES.has(e.code));
// Keys the browser keeps as well: reloading, full screen, its tools, its Ctrl+letter shortcuts.
const BROWSER_KEYS = new Set(['F5', 'F11', 'F12']);
const forBrowserToo = (e) => BROWSER_KEYS.has(e.code) || (e.ctrlKey && !e.altKey && /^(Key|Digit)/.test(e.code));

// The game has the keyboard while its picture has the focus.
canvas.addEventListener('keydown', (e) => {
  onGesture();
  if (e.isComposing || e.metaKey || browsersOnly(e)) return;
  if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
    e.preventDefault();
    if (!e.repeat) onFullscreenKey();
    return;
  }
  if (sendKey(e.code, e.key, modifiers(e)) && !forBrowserToo(e)) e.preventDefault();
});

const keyButtons = [...document.querySelectorAll('#keys button[data-code]')];
for (const button of keyButtons) {
  button.addEventListener('click', (e) => {
    onGesture();
    sendKey(button.dataset.code, button.dataset.key, button.dataset.alt ? 4 : 0);
    // Touched or clicked, the keyboard goes back to the game; chosen from the keyboard, the focus stays.
    if (e.detail !== 0) canvas.focus({ preventScroll: true });
  });
}

// ---- Pointer: mouse, pen and touch ---------------------------------------
// Each state of the buttons is held at least this long, so that a program that
// looks at the buttons now and then sees every press and every release.
const MIN_HOLD_MS = 120;
const queue = [];        // { fx, fy, buttons } not yet passed on, in order
let shownButtons = 0;    // the buttons as the machine has them
let changedAt = -Infinity;
let queueTimer = null;
let last = { fx: 0, fy: 0 };

function deliver(state) {
  last = state;
  if (!machine) return;
  const r = canvas.getBoundingClientRect();
  machine._tavelon_pointer(state.fx * r.width, state.fy * r.height, r.width, r.height, state.buttons);
  wakeUp();
}

// Passes on what may go now: moves at once, a change of the buttons once the last one has been held long enough.
function drain() {
  queueTimer = null;
  while (queue.length > 0) {
    const next = queue[0];
    if (next.buttons !== shownButtons) {
      const due = changedAt + MIN_HOLD_MS;
      const now = performance.now();
      if (now < due) {
        queueTimer = setTimeout(drain, due - now);
        return;
      }
      shownButtons = next.buttons;
      changedAt = now;
    }
    queue.shift();
    deliver(next);
  }
}

function enqueue(state) {
  queue.push(state);
  if (queueTimer === null) drain();
}

function pointerButtons(e) {
  if (e.type === 'pointerup' || e.type === 'pointercancel') return e.pointerType === 'mouse' ? e.buttons & 7 : 0;
  // A touch or a pen's tip is the left button.
  return e.pointerType === 'mouse' ? (e.buttons & 7) : (e.buttons !== 0 ? 1 : 0);
}

function onPointer(e) {
  if (e.type === 'pointerdown') {
    onGesture();
    canvas.focus({ preventScroll: true });
    if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
  }
  e.preventDefault();
  const r = canvas.getBoundingClientRect();
  if (r.width < 1 || r.height < 1) return;
  enqueue({ fx: (e.clientX - r.left) / r.width, fy: (e.clientY - r.top) / r.height, buttons: pointerButtons(e) });
}
for (const type of ['pointermove', 'pointerdown', 'pointerup', 'pointercancel']) canvas.addEventListener(type, onPointer);
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
window.addEventListener('blur', () => {
  const pending = queue.length > 0 ? queue[queue.length - 1].buttons : shownButtons;
  if (pending !== 0) enqueue({ ...last, buttons: 0 });
});

// Whether pointer input is still waiting to be passed on (for tests).
export const pointerQueued = () => queue.length > 0;

// The program runs (machine is its Module) or has ended (null); gesture is called for
// each key or press (sound may start then), fullscreenKey for Alt+Enter.
export function connectInput(running, gesture, fullscreenKey) {
  machine = running;
  onGesture = gesture;
  onFullscreenKey = fullscreenKey;
  for (const button of keyButtons) button.disabled = !machine;
  connectGamepad(running);
}
