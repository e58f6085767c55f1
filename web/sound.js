// The speaker through Web Audio: the machine's samples rendered a little ahead, started by the player's first gesture, resting in silence.
import { readSetting, writeSetting } from './settings.js';

const LOOKAHEAD_S = 0.06;   // rendered this far ahead of what plays
const LATENCY_US = 90000;   // a change sounds this long after it was due
const BLOCK = 1024;
const muteButton = document.getElementById('mute');
let machine = null;         // the running program's Module, or null
let audio = null;
let muted = new URLSearchParams(window.location.search).has('mute') || readSetting('muted') === '1';
let nextStart = 0;
let clockOffsetS = 0;  // page clock minus sound clock
let pumpTimer = null;
let quietTimer = null;

export const soundStats = {
  peak: 0,    // the loudest sample rendered so far
  blocks: 0,  // blocks rendered with something in them
  get state() { return audio ? audio.state : 'none'; },
};

// One name; pressed while the sound is on.
function showMute() {
  muteButton.setAttribute('aria-pressed', muted ? 'false' : 'true');
}
showMute();

// Sound may start only with a gesture of the player.
export function startSound() {
  if (audio && audio.state === 'suspended' && !muted && machine) {
    audio.resume();
    if (pumpTimer === null) pump();  // which lets the device rest again after a silence
  }
  if (audio || muted || !machine) return;
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  audio = new AudioContext({ latencyHint: 'interactive' });
  machine._tavelon_sound_start(audio.sampleRate);
  clockOffsetS = performance.now() / 1000 - audio.currentTime;
  audio.resume();
  pump();
}

function pump() {
  pumpTimer = null;
  if (!audio || muted || !machine) return;
  const now = audio.currentTime;
  const offset = performance.now() / 1000 - now;
  if (Math.abs(offset - clockOffsetS) > 0.05) clockOffsetS = offset;  // the clocks drifted apart (a sleep, a stall)
  if (nextStart < now + 0.01) nextStart = now + 0.01;
  while (nextStart < now + LOOKAHEAD_S) {
    const firstUs = (nextStart + clockOffsetS) * 1e6 - LATENCY_US;
    const at = machine._tavelon_sound_render(BLOCK, firstUs) >> 2;
    const buffer = audio.createBuffer(1, BLOCK, audio.sampleRate);
    const samples = machine.HEAPF32.subarray(at, at + BLOCK);
    let peak = 0;
    for (let i = 0; i < BLOCK; i++) peak = Math.max(peak, Math.abs(samples[i]));
    soundStats.peak = Math.max(soundStats.peak, peak);
    if (peak > 0) soundStats.blocks += 1;
    buffer.copyToChannel(samples, 0);
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start(nextStart);
    nextStart += BLOCK / audio.sampleRate;
  }
  // Silence stops the pump, and after a while the sound device too: an idle page does nothing.
  if (machine._tavelon_sound_silent() === 0) {
    pumpTimer = setTimeout(pump, 20);
  } else if (quietTimer === null) {
    quietTimer = setTimeout(() => {
      quietTimer = null;
      if (audio && pumpTimer === null && audio.state === 'running') audio.suspend();
    }, machine._tavelon_sound_rest_ms());  // silence this long suspends the sound device
  }
}

// The speaker has something new to play.
export function wakeSound() {
  if (!audio || muted) return;
  if (quietTimer !== null) { clearTimeout(quietTimer); quietTimer = null; }
  if (audio.state === 'suspended') audio.resume();
  if (pumpTimer === null) pump();
}

// Some browsers count only a release or a click as the gesture that may start sound.
for (const type of ['pointerup', 'touchend', 'click']) window.addEventListener(type, startSound, { passive: true });

muteButton.addEventListener('click', () => {
  muted = !muted;
  writeSetting('muted', muted ? '1' : '0');
  showMute();
  if (!audio) { startSound(); return; }
  if (muted) {
    if (machine) machine._tavelon_sound_stop();  // nothing piles up while the sound is off
    audio.suspend();
  } else if (machine) {
    machine._tavelon_sound_start(audio.sampleRate);
    audio.resume();
    pump();
  }
});

// The program runs (machine is its Module) or has ended (null).
export function connectSound(running) {
  machine = running;
  if (!machine && audio) audio.suspend();
}
