// The player's gamepad to the machine: the standard mapping's buttons and left stick, looked at about once a frame only while a pad is connected and the page is in view.
import {wakeUp} from './waiting.js';

// A timer rather than animation frames: looking at a pad asks nothing of the browser's rendering.
const POLL_MS = 16;

let machine = null;  // the running program's Module, or null
let polling = false;
let sent = {buttons: 0, x: 0, y: 0};

// The standard mapping's button numbers in the order the program's table takes them, one bit each:
// A, B, X, Y, Start, Back (Select), then the D-pad's up, down, left and right.
const BUTTONS = [0, 1, 2, 3, 9, 8, 12, 13, 14, 15];

const pads = () => (navigator.getGamepads ? Array.from(navigator.getGamepads()) : []).filter((p) => p && p.connected);

// The first pad connected plays.
function state() {
  const pad = pads()[0];
  if (!pad) return {buttons: 0, x: 0, y: 0};
  let buttons = 0;
  BUTTONS.forEach((n, bit) => {
    if (pad.buttons[n] && pad.buttons[n].pressed) buttons |= 1 << bit;
  });
  const axis = (n) => Math.max(-100, Math.min(100, Math.round((pad.axes[n] || 0) * 100)));
  return {buttons, x: axis(0), y: axis(1)};
}

function send(s) {
  if (s.buttons === sent.buttons && s.x === sent.x && s.y === sent.y) return;
  sent = s;
  if (!machine) return;
  machine._tavelon_pad(s.buttons, s.x, s.y);
  wakeUp();
}

const wanted = () => machine !== null && document.visibilityState === 'visible' && pads().length > 0;

function poll() {
  if (!wanted()) {
    polling = false;
    send({buttons: 0, x: 0, y: 0});  // a pad gone or out of view lets go
    return;
  }
  send(state());
  setTimeout(poll, POLL_MS);
}

// Starts looking at the pads when there is one to look at.
function look() {
  if (polling || !wanted()) {
    if (!polling) send({buttons: 0, x: 0, y: 0});
    return;
  }
  polling = true;
  setTimeout(poll, POLL_MS);
}

window.addEventListener('gamepadconnected', look);
window.addEventListener('gamepaddisconnected', look);
document.addEventListener('visibilitychange', look);

// The program runs (running is its Module) or has ended (null).
export function connectGamepad(running) {
  machine = running;
  sent = {buttons: 0, x: 0, y: 0};
  look();
}
