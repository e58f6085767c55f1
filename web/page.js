// The page's side of the browser build: the program's parameters from the address, the canvas, keys and pointer, sound, storage, the automation channel.
'use strict';

(function () {
  const address = new URLSearchParams(window.location.search);
  const canvas = document.getElementById('canvas');
  const screen = document.getElementById('screen');
  const status = document.getElementById('status');
  const context = canvas.getContext('2d', { alpha: false });
  const GAME_DIRECTORY = '/tavelon';
  // The address may pick one of these programs; nothing else is ever loaded.
  const PROGRAMS = ['tavelon', 'platform_probe'];
  // Host options the address may set, each with the form of its value.
  const HOST_OPTIONS = {
    clock: /^\d\d:\d\d:\d\d\.\d\d$/,
    speed: /^[a-z0-9.]{1,12}$/,
    adapter: /^[a-z0-9]{1,12}$/,
    flashing: /^(calm|period)$/,
  };

  function commandLine() {
    const args = ['--dir', GAME_DIRECTORY];
    for (const [name, form] of Object.entries(HOST_OPTIONS)) {
      const value = address.get(name);
      if (value !== null && form.test(value)) args.push('--' + name, value);
    }
    if (address.has('noMouse')) args.push('--no-mouse');
    args.push('--');
    for (const value of address.getAll('args')) {
      for (const word of value.split(/\s+/)) if (word !== '') args.push(word);
    }
    return args;
  }

  // ---- The picture ---------------------------------------------------------
  let frames = 0;
  let keyAt = 0;           // when a key reached the machine that no frame has followed yet
  let keyToFrameMs = -1;   // from the last such key to the frame after it (for the benchmark)
  let graphicsShown = false;  // the first picture of a graphics mode (for the benchmark)
  let image = null;

  // The canvas holds one pixel per mode pixel; the page shows it as large as
  // fits at the monitor's 4:3 shape, each pixel a sharp block.
  function fit() {
    const w = screen.clientWidth, h = screen.clientHeight;
    const width = Math.max(1, Math.floor(Math.min(w, h * 4 / 3)));
    const height = Math.max(1, Math.floor(width * 3 / 4));
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
  }
  window.addEventListener('resize', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(screen);
  fit();

  // Rows top to bottom of the picture changed (all of them after a change of mode or palette).
  function draw(rgba, width, height, top, bottom) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
    const rowBytes = width * 4;
    image.data.set(rgba.subarray(top * rowBytes, bottom * rowBytes), top * rowBytes);
    context.putImageData(image, 0, 0, 0, top, width, bottom - top);
    if (frames === 0) {
      status.textContent = storageNotice;
      performance.mark('tavelon-first-frame');
    }
    if (!graphicsShown && !(width === 640 && height === 400)) {
      graphicsShown = true;
      performance.mark('tavelon-first-graphics-frame');
    }
    frames += 1;
    if (keyAt !== 0) {
      keyToFrameMs = performance.now() - keyAt;
      keyAt = 0;
    }
  }

  // ---- Waiting: the program hands control to the page ----------------------
  let wake = null;
  const channel = new MessageChannel();
  let onMessage = null;
  channel.port1.onmessage = () => { const f = onMessage; onMessage = null; if (f) f(); };

  function wait(ms) {
    return new Promise((resolve) => {
      let timer = null;
      const done = () => { if (timer !== null) clearTimeout(timer); wake = null; resolve(); };
      wake = done;
      if (ms <= 0) {
        // A task of its own: the browser paints and delivers events in between, without a timer's delay.
        onMessage = done;
        channel.port2.postMessage(0);
      } else {
        timer = setTimeout(done, ms);
      }
    });
  }
  function wakeUp() { if (wake) wake(); }

  // ---- Keys ----------------------------------------------------------------
  const encoder = new TextEncoder();
  let running = false;

  function writeString(at, text) {
    const bytes = encoder.encode(text).slice(0, 127);
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
  }

  function sendKey(code, key, mods) {
    if (!running) return false;
    const scratch = Module._tavelon_key_scratch();
    writeString(scratch, code);
    writeString(scratch + 128, key);
    const taken = Module._tavelon_key_down(mods) !== 0;
    if (taken) {
      if (keyAt === 0) keyAt = performance.now();
      wakeUp();
    }
    return taken;
  }

  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('AltGraph') ? 8 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0);
  }

  // Keys the browser keeps as well: reloading, full screen, its tools, its Ctrl+letter shortcuts.
  const BROWSER_KEYS = new Set(['F5', 'F11', 'F12']);
  const forBrowserToo = (e) => BROWSER_KEYS.has(e.code) || (e.ctrlKey && !e.altKey && /^(Key|Digit)/.test(e.code));

  window.addEventListener('keydown', (e) => {
    startSound();
    if (e.isComposing || e.metaKey) return;
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (sendKey(e.code, e.key, modifiers(e)) && !forBrowserToo(e)) e.preventDefault();
  });

  for (const button of document.querySelectorAll('#keys button[data-code]')) {
    button.addEventListener('click', (e) => {
      e.preventDefault();
      startSound();
      sendKey(button.dataset.code, button.dataset.key, button.dataset.alt ? 4 : 0);
      // The keyboard goes on to the game, not to the button (Space or Enter would press it again).
      canvas.focus({ preventScroll: true });
    });
  }

  // ---- Pointer: mouse, pen and touch ---------------------------------------
  // A press is held at least this long, so that a quick tap is seen by a program that looks at the buttons now and then.
  const MIN_PRESS_MS = 120;
  let pressedAt = 0;
  let releaseTimer = null;
  let lastPointer = { x: 0, y: 0, buttons: 0 };

  function sendPointer(x, y, buttons) {
    lastPointer = { x, y, buttons };
    if (!running) return;
    const r = canvas.getBoundingClientRect();
    Module._tavelon_pointer(x - r.left, y - r.top, r.width, r.height, buttons);
    wakeUp();
  }

  function pointerButtons(e) {
    // A touch or a pen's tip is the left button.
    return e.pointerType === 'mouse' ? (e.buttons & 7) : (e.buttons !== 0 ? 1 : 0);
  }

  function onPointer(e) {
    const buttons = e.type === 'pointerup' || e.type === 'pointercancel' ? (e.pointerType === 'mouse' ? e.buttons & 7 : 0)
                                                                           : pointerButtons(e);
    if (e.type === 'pointerdown') {
      startSound();
      canvas.focus({ preventScroll: true });
      if (releaseTimer !== null) { clearTimeout(releaseTimer); releaseTimer = null; }
      pressedAt = performance.now();
      if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
    }
    e.preventDefault();
    const held = performance.now() - pressedAt;
    if (releaseTimer !== null) {
      // The release is on its way: the press holds until then, wherever the pointer goes.
      sendPointer(e.clientX, e.clientY, lastPointer.buttons);
      return;
    }
    if (buttons === 0 && lastPointer.buttons !== 0 && held < MIN_PRESS_MS) {
      sendPointer(e.clientX, e.clientY, lastPointer.buttons);
      releaseTimer = setTimeout(() => {
        releaseTimer = null;
        sendPointer(lastPointer.x, lastPointer.y, 0);
      }, MIN_PRESS_MS - held);
      return;
    }
    sendPointer(e.clientX, e.clientY, buttons);
  }
  for (const type of ['pointermove', 'pointerdown', 'pointerup', 'pointercancel']) {
    canvas.addEventListener(type, onPointer);
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', () => { if (lastPointer.buttons !== 0) sendPointer(lastPointer.x, lastPointer.y, 0); });

  function showPointer(shown) { canvas.classList.toggle('no-pointer', !shown); }

  // ---- Full screen -----------------------------------------------------------
  const game = document.getElementById('game');
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (game.requestFullscreen) game.requestFullscreen().catch(() => {});
  }
  // In full screen Escape belongs to the game (where the browser allows it, holding it leaves full screen).
  document.addEventListener('fullscreenchange', () => {
    const keyboard = navigator.keyboard;
    if (!keyboard || !keyboard.lock) return;
    if (document.fullscreenElement) keyboard.lock(['Escape']).catch(() => {});
    else keyboard.unlock();
  });
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // ---- Sound: the speaker's samples, rendered a little ahead ----------------
  const LOOKAHEAD_S = 0.06;   // rendered this far ahead of what plays
  const LATENCY_US = 90000;   // a change sounds this long after it was due
  const BLOCK = 1024;
  const muteButton = document.getElementById('mute');
  let audio = null;
  let muted = address.has('mute') || readSetting('muted') === '1';
  let nextStart = 0;
  let clockOffsetS = 0;  // page clock minus sound clock
  let pumpTimer = null;
  const QUIET_MS = 2000;  // silence this long suspends the sound device
  let quietTimer = null;
  let soundPeak = 0;     // the loudest sample rendered so far
  let soundBlocks = 0;   // blocks rendered with something in them

  function readSetting(name) {
    try { return window.localStorage.getItem('tavelon-' + name); } catch { return null; }
  }
  function writeSetting(name, value) {
    try { window.localStorage.setItem('tavelon-' + name, value); } catch { /* not kept */ }
  }

  function showMute() {
    muteButton.textContent = muted ? 'Sound off' : 'Sound on';
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }
  showMute();

  // Sound may start only with a gesture of the player.
  function startSound() {
    if (audio && audio.state === 'suspended' && !muted && running) audio.resume();
    if (audio || muted || !running) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    audio = new AudioContext({ latencyHint: 'interactive' });
    Module._tavelon_sound_start(audio.sampleRate);
    clockOffsetS = performance.now() / 1000 - audio.currentTime;
    audio.resume();
    pump();
  }

  function pump() {
    pumpTimer = null;
    if (!audio || muted) return;
    const now = audio.currentTime;
    const offset = performance.now() / 1000 - now;
    if (Math.abs(offset - clockOffsetS) > 0.05) clockOffsetS = offset;  // the clocks drifted apart (a sleep, a stall)
    if (nextStart < now + 0.01) nextStart = now + 0.01;
    while (nextStart < now + LOOKAHEAD_S) {
      const firstUs = (nextStart + clockOffsetS) * 1e6 - LATENCY_US;
      const at = Module._tavelon_sound_render(BLOCK, firstUs) >> 2;
      const buffer = audio.createBuffer(1, BLOCK, audio.sampleRate);
      const samples = Module.HEAPF32.subarray(at, at + BLOCK);
      let peak = 0;
      for (let i = 0; i < BLOCK; i++) peak = Math.max(peak, Math.abs(samples[i]));
      soundPeak = Math.max(soundPeak, peak);
      if (peak > 0) soundBlocks += 1;
      buffer.copyToChannel(samples, 0);
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.start(nextStart);
      nextStart += BLOCK / audio.sampleRate;
    }
    // Silence stops the pump, and after a while the sound device too: an idle page does nothing.
    if (Module._tavelon_sound_silent() === 0) {
      pumpTimer = setTimeout(pump, 20);
    } else if (quietTimer === null) {
      quietTimer = setTimeout(() => {
        quietTimer = null;
        if (audio && pumpTimer === null && audio.state === 'running') audio.suspend();
      }, QUIET_MS);
    }
  }

  function wakeSound() {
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
      Module._tavelon_sound_stop();  // nothing piles up while the sound is off
      audio.suspend();
    } else {
      Module._tavelon_sound_start(audio.sampleRate);
      audio.resume();
      pump();
    }
  });

  // ---- The game directory, kept in the browser ------------------------------
  let stored = false;
  let storageNotice = '';  // shown under the picture when the files are not kept

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // One page at a time keeps the game directory: two would each save their own copy over the other's.
  function withDirectoryLock(start) {
    if (!navigator.locks) { start(true); return; }
    navigator.locks.request('tavelon-game-directory', { ifAvailable: true }, (lock) => {
      start(lock !== null);
      return lock ? new Promise(() => {}) : undefined;  // held while the page is open
    }).catch(() => start(true));
  }

  function prepareGameDirectory() {
    const FS = Module.FS;
    FS.mkdir(GAME_DIRECTORY);
    Module.addRunDependency('game-directory');
    let notice = 'This browser keeps no files for this page: an icon import lasts until the page is closed.';
    const fill = (error) => {
      if (error) stored = false;
      // The bundled files, as this version has them (the player cannot change them here);
      // the files the program wrote, TAVELON.USR, are the player's and stay as they are.
      const bundled = FS.analyzePath('/data').exists ? FS.readdir('/data') : [];
      for (const name of bundled) {
        if (name === '.' || name === '..') continue;
        const target = GAME_DIRECTORY + '/' + name;
        const data = FS.readFile('/data/' + name);
        if (FS.analyzePath(target).exists && sameBytes(FS.readFile(target), data)) continue;
        FS.writeFile(target, data);
      }
      if (!stored) storageNotice = notice;
      Module.removeRunDependency('game-directory');
    };
    withDirectoryLock((owner) => {
      if (!owner) {
        notice = 'TAVELON is open in another tab of this browser: what this one imports is not kept.';
        fill(null);
        return;
      }
      try {
        FS.mount(Module.IDBFS, {}, GAME_DIRECTORY);
        stored = true;
      } catch (e) {
        stored = false;
      }
      if (stored) FS.syncfs(true, fill); else fill(null);
    });
  }

  function save() {
    if (!stored) return Promise.resolve();
    return new Promise((resolve) => Module.FS.syncfs(false, (error) => {
      if (error) status.textContent = 'The browser refused to keep the game\'s files.';
      resolve();
    }));
  }

  // ---- The automation channel (tests and scripts: ?automation) ---------------
  const automation = address.has('automation');
  const commands = [];       // lines not yet read by the program
  let commandWaiter = null;  // the program waits for a line
  const answers = [];        // { lines, resolve } in command order
  let closed = false;

  function nextCommand() {
    if (commands.length > 0) return Promise.resolve(commands.shift());
    if (closed) return Promise.resolve(null);
    return new Promise((resolve) => { commandWaiter = resolve; });
  }

  function answer(line) {
    const pending = answers[0];
    if (!pending) return;
    pending.lines.push(line);
    if (/^(ok|exited|error)( |$)/.test(line)) {
      answers.shift();
      pending.resolve(pending.lines);
    }
  }

  // One command line; resolves with its answer's lines (the last one final).
  function command(line) {
    return new Promise((resolve) => {
      const text = String(line).replace(/[\r\n]/g, ' ');
      const blank = text.trim() === '' || text.trim().startsWith('#');
      if (blank) { resolve([]); return; }
      answers.push({ lines: [], resolve });
      if (commandWaiter) { const w = commandWaiter; commandWaiter = null; w(text); }
      else commands.push(text);
    });
  }

  // The script is over: the player takes over.
  function endCommands() {
    closed = true;
    if (commandWaiter) { const w = commandWaiter; commandWaiter = null; w(null); }
  }

  // ---- The run ---------------------------------------------------------------
  let endStatus = null;
  function ended(code) {
    endStatus = code;
    running = false;
    if (audio) audio.suspend();
    status.innerHTML = 'The game has ended. <a href="">Play again</a>';
  }

  // What tests and scripts may look at: the frames drawn and the picture as drawn, one pixel per mode pixel.
  window.tavelon = {
    get frames() { return frames; },
    get running() { return running; },
    get endStatus() { return endStatus; },
    get soundPeak() { return soundPeak; },
    get soundBlocks() { return soundBlocks; },
    get soundState() { return audio ? audio.state : 'none'; },
    get releasing() { return releaseTimer !== null; },
    get keyToFrameMs() { return keyToFrameMs; },
    picture() {
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
      return { width: canvas.width, height: canvas.height, rgba: btoa(text) };
    },
  };
  if (automation) {
    window.tavelon.command = command;
    window.tavelon.endCommands = endCommands;
  }

  window.Module = {
    canvas,
    arguments: commandLine(),
    preRun: [prepareGameDirectory],
    onRuntimeInitialized() { running = true; },
    onAbort(what) {
      running = false;
      status.textContent = 'The game stopped: ' + what;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    tavelonPage: { wait, draw, showPointer, automation, answer, nextCommand, wakeSound, save, ended },
  };

  const program = PROGRAMS.includes(address.get('program')) ? address.get('program') : 'tavelon';
  const script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = () => { status.textContent = 'The game could not be loaded.'; };
  document.body.appendChild(script);
})();
