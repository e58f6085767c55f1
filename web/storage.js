// The game directory kept in the browser (IndexedDB): filled before the run, saved as the program writes, one tab at a time; the player's own icons in and out of it.

export const GAME_DIRECTORY = '/tavelon';
const USER_LIBRARY = GAME_DIRECTORY + '/TAVELON.USR';
const LOCK = 'tavelon-game-directory';
// A save that has not ended by then has failed (a store that aborts may never say so).
const SAVE_TIMEOUT_MS = 15000;
// Icon files picked for an import wait here across the reload that runs it.
const PENDING_IMPORT = 'tavelon-import';
const TAKING_OVER = 'tavelon-taking-over';

const NOT_KEPT = {
  none: 'This browser keeps no files for this page: what you import lasts until the page is closed.',
  full: 'The browser has no room left to keep this page\'s files: what you import now lasts until the page is closed.',
  refused: 'The browser would not keep the game\'s files: what you import now lasts until the page is closed.',
  otherTab: 'TAVELON is open in another tab of this browser: what this one imports is not kept.',
};

let machine = null;   // the Module
let stored = false;   // the game directory is kept in the browser's storage
let say = () => {};   // shows a lasting notice under the picture (text, or null to clear; a button to add)

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function readSession(name) {
  try { return window.sessionStorage.getItem(name); } catch { return null; }
}
function writeSession(name, value) {
  try {
    if (value === null) window.sessionStorage.removeItem(name); else window.sessionStorage.setItem(name, value);
    return true;
  } catch {
    return false;
  }
}

const isIcon = (name) => /\.ico$/i.test(name);

// The bundled files as this version has them (the player cannot change them here);
// TAVELON.USR is the player's and stays as it is. The .ICO files are the samples,
// or for an import run only the player's picked files.
function fill(picked) {
  const FS = machine.FS;
  const bundled = FS.analyzePath('/data').exists ? FS.readdir('/data').filter((n) => n !== '.' && n !== '..') : [];
  for (const name of FS.readdir(GAME_DIRECTORY)) {
    if (isIcon(name) && (picked || !bundled.includes(name))) FS.unlink(GAME_DIRECTORY + '/' + name);
  }
  for (const name of bundled) {
    if (picked && isIcon(name)) continue;
    const target = GAME_DIRECTORY + '/' + name;
    const data = FS.readFile('/data/' + name);
    if (FS.analyzePath(target).exists && sameBytes(FS.readFile(target), data)) continue;
    FS.writeFile(target, data);
  }
  if (picked) for (const [name, bytes] of picked) FS.writeFile(GAME_DIRECTORY + '/' + name, bytes);
}

// The files picked for an import, taken from where they waited across the reload.
function takePendingImport() {
  const text = readSession(PENDING_IMPORT);
  writeSession(PENDING_IMPORT, null);
  if (!text) return null;
  try {
    return JSON.parse(text).map(([name, base64]) => [name, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]);
  } catch {
    return null;
  }
}

// The player picked icons to import: this run is the import.
const picked = takePendingImport();
export const importAsked = picked !== null;

// The other tab that keeps the files has closed: this one may take them over.
function offerTakeOver() {
  say(NOT_KEPT.otherTab + ' The other tab has closed now.', 'Take over its files', () => {
    writeSession(TAKING_OVER, '1');
    window.location.reload();
  });
}

// One page at a time keeps the game directory: two would each save their own copy over the other's.
function withDirectoryLock(begin) {
  let begun = false;
  const start = (owner) => { if (!begun) { begun = true; begin(owner); } };
  if (!navigator.locks) { start(true); return; }
  const takingOver = readSession(TAKING_OVER) === '1';
  writeSession(TAKING_OVER, null);
  const held = () => new Promise(() => {});  // held while the page is open
  // Taking over, the other page may still be letting its lock go.
  const options = takingOver && window.AbortSignal && AbortSignal.timeout ? { signal: AbortSignal.timeout(3000) } : { ifAvailable: true };
  // Not the keeper: once the keeping tab lets go, this one may take over.
  const second = () => {
    start(false);
    navigator.locks.request(LOCK, () => { offerTakeOver(); return undefined; }).catch(() => {});
  };
  navigator.locks.request(LOCK, options, (lock) => {
    if (!lock) { second(); return undefined; }
    start(true);
    return held();
  }).catch((e) => { if (e && e.name === 'AbortError') second(); else start(true); });
}

// Before the run: the directory from the browser's storage, brought up to date.
export function prepareGameDirectory(module, notice) {
  machine = module;
  say = notice;
  const FS = machine.FS;
  FS.mkdir(GAME_DIRECTORY);
  machine.addRunDependency('game-directory');
  const ready = (why) => {
    try {
      fill(picked);
    } catch {
      // A directory the browser gave back damaged: the run starts from the bundled files alone.
      stored = false;
      why = 'refused';
    }
    if (!stored) say(NOT_KEPT[why]);
    machine.removeRunDependency('game-directory');
  };
  withDirectoryLock((owner) => {
    if (!owner) { ready('otherTab'); return; }
    try {
      FS.mount(machine.IDBFS, {}, GAME_DIRECTORY);
      stored = true;
    } catch {
      stored = false;
    }
    if (!stored) { ready('none'); return; }
    FS.syncfs(true, (error) => {
      if (error) stored = false;
      ready('none');
    });
  });
}

function theDatabase() {
  const dbs = machine && machine.IDBFS && machine.IDBFS.dbs;
  return dbs ? Object.values(dbs)[0] || null : null;
}

// Saves the game directory; always ends. A failure ends the keeping for this visit, with a notice saying so.
export function save() {
  if (!stored) return Promise.resolve();
  return new Promise((resolve) => {
    const db = theDatabase();
    let timer = null;
    const onAbort = (e) => finish((e.target && e.target.error) || new Error('aborted'));
    function finish(error) {
      if (timer === null) return;
      clearTimeout(timer);
      timer = null;
      if (db) db.removeEventListener('abort', onAbort);
      if (error) {
        stored = false;
        say(NOT_KEPT[error && error.name === 'QuotaExceededError' ? 'full' : 'refused']);
      }
      resolve();
    }
    timer = setTimeout(() => finish(new Error('no answer')), SAVE_TIMEOUT_MS);
    // A store that aborts (its quota reached) tells only the database, not the file system.
    if (db) db.addEventListener('abort', onAbort);
    try {
      machine.FS.syncfs(false, (error) => finish(error || null));
    } catch (e) {
      finish(e);
    }
  });
}

// ---- The player's icons ------------------------------------------------------
// An icon file's name as the program can open it: 8.3, upper case, DOS characters only.
function dosName(name) {
  const base = name.replace(/^.*[\\/]/, '').replace(/\.ico$/i, '').toUpperCase().replace(/[^A-Z0-9_$~!#%&'(){}@^`-]/g, '');
  return base === '' ? null : base.slice(0, 8) + '.ICO';
}

const MAX_ICON_BYTES = 65536;

function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return btoa(text);
}

// Icon files from the device: kept for the reload that runs the import with them. Returns a message when nothing can be imported.
export async function importIcons(files) {
  const chosen = new Map();
  for (const file of files) {
    const name = dosName(file.name);
    if (!name || !isIcon(file.name) || file.size > MAX_ICON_BYTES) continue;
    chosen.set(name, toBase64(new Uint8Array(await file.arrayBuffer())));
  }
  if (chosen.size === 0) return 'Choose icon files (.ICO) to import.';
  if (!writeSession(PENDING_IMPORT, JSON.stringify([...chosen]))) return 'The browser would not take that many icons at once: choose fewer.';
  window.location.reload();
  return null;
}

// TAVELON.USR for the player to keep; a message when there is none yet.
export function downloadIcons() {
  const FS = machine && machine.FS;
  const bytes = FS && FS.analyzePath(USER_LIBRARY).exists ? FS.readFile(USER_LIBRARY) : new Uint8Array(0);
  if (bytes.length === 0) return 'You have no icons of your own yet: import some first.';
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = 'TAVELON.USR';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  return null;
}

// Empties TAVELON.USR and starts the page again.
export async function clearIcons() {
  const FS = machine && machine.FS;
  if (!FS) return;
  if (FS.analyzePath(USER_LIBRARY).exists) FS.writeFile(USER_LIBRARY, new Uint8Array(0));
  await save();
  window.location.reload();
}
