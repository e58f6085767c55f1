// The game directory kept in the browser (IndexedDB): filled before the run, saved as the program writes, one tab at a time; the player's own icons in and out of it.

export const GAME_DIRECTORY = '/tavelon';
const USER_LIBRARY = GAME_DIRECTORY + '/TAVELON.USR';
const LOCK = 'tavelon-game-directory';
// A save that has not ended by then has failed (a store that aborts may never say so).
const SAVE_TIMEOUT_MS = 15000;
// Icon files picked for an import wait here across the reload that runs it.
const PENDING_IMPORT = 'tavelon-import';
const IMPORT_SAID = 'tavelon-import-said';
const TAKING_OVER = 'tavelon-taking-over';

const NOT_KEPT = {
  none: 'This browser keeps no files for this page: what you import lasts until the page is closed.',
  full: 'The browser has no room left to keep this page\'s files: what you import now lasts until the page is closed.',
  refused: 'The browser would not keep the game\'s files: what you import now lasts until the page is closed.',
  otherTab: 'TAVELON is open in another tab of this browser: what this one imports is not kept.',
};

let machine = null;   // the Module
let stored = false;   // the game directory is kept in the browser's storage
let keeper = false;   // this page keeps the game's files (no other tab does)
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

// The player picked icons to import: this run is the import, and what the page said of the files is said again.
const picked = takePendingImport();
export const importAsked = picked !== null;
export const importSaid = importAsked ? readSession(IMPORT_SAID) || '' : '';
writeSession(IMPORT_SAID, null);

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
    keeper = owner;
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

// Whether this page keeps the game's files: what else it keeps for the next visit (the run's journal) goes with them.
export const keepsFiles = () => keeper;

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
const DOS_LETTERS = /[^A-Z0-9_$~!#%&'(){}@^`-]/g;
const MAX_ICON_BYTES = 65536;
// The icon file's directory, its first entry's header and colours (126 bytes), then the 32 x 32 picture.
const MIN_ICON_BYTES = 126 + 512;

// DOS names for the picked files, each unique, in the order picked: upper case, DOS letters only; a name
// that does not fit in 8 letters is cut to 6 (fewer for a longer tail) and numbered, as DOS does
// (longname_one.ico, longname_two.ico: LONGNA~1.ICO, LONGNA~2.ICO), and so is a name that would be taken twice.
export function dosNames(names) {
  const taken = new Set();
  return names.map((name) => {
    const base = name.replace(/^.*[\\/]/, '').replace(/\.ico$/i, '').toUpperCase().replace(DOS_LETTERS, '');
    const whole = base + '.ICO';
    if (base !== '' && base.length <= 8 && !taken.has(whole)) {
      taken.add(whole);
      return whole;
    }
    const stem = base === '' ? 'ICON' : base;
    for (let n = 1; ; n++) {
      const tail = '~' + n;
      const numbered = stem.slice(0, 8 - tail.length) + tail + '.ICO';
      if (!taken.has(numbered)) {
        taken.add(numbered);
        return numbered;
      }
    }
  });
}

const sizeText = (bytes) => (bytes >= 1048576 ? `${(bytes / 1048576).toFixed(1)} MB` : `${Math.ceil(bytes / 1024)} KB`);

// Why a file cannot be imported, or null. The bytes start with an icon file's header: reserved 0, type 1 (an icon,
// not a cursor), at least one image.
function refusal(file, head) {
  if (!isIcon(file.name)) return 'is not an .ICO file';
  if (file.size > MAX_ICON_BYTES) return `is too large (${sizeText(file.size)}; an icon file has at most ${sizeText(MAX_ICON_BYTES)})`;
  if (file.size < MIN_ICON_BYTES) return 'is too small for a 32 x 32 icon';
  const word = (at) => head[at] | (head[at + 1] << 8);
  if (word(0) !== 0 || word(2) !== 1 || word(4) === 0) return 'is not an icon file';
  return null;
}

function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return btoa(text);
}

// Icon files from the device, looked at before anything is copied: { names: [[DOS name, file]], said }, said
// naming each file refused and why, and each name changed; with nothing to import, names is empty.
export async function checkIcons(files) {
  const refused = [];
  const usable = [];
  for (const file of files) {
    const why = refusal(file, isIcon(file.name) && file.size <= MAX_ICON_BYTES ? new Uint8Array(await file.slice(0, 6).arrayBuffer()) : null);
    if (why) refused.push(`${file.name} ${why}`); else usable.push(file);
  }
  const names = dosNames(usable.map((f) => f.name)).map((name, i) => [name, usable[i]]);
  const renamed = names.filter(([name, file]) => name !== file.name.toUpperCase()).map(([name, file]) => `${file.name} as ${name}`);
  const said = [];
  if (names.length > 0) said.push(`Importing ${names.length === 1 ? 'one icon file' : names.length + ' icon files'}${renamed.length ? ': ' + renamed.join(', ') : ''}.`);
  else said.push('Nothing to import.');
  if (refused.length) said.push(`Left out: ${refused.join('; ')}.`);
  if (files.length === 0) said.splice(0, said.length, 'Choose icon files (.ICO) to import.');
  return { names, said: said.join(' ') };
}

// Runs the import with checked files: they wait for the reload that runs it, and what was said about them is said
// again there. Returns a message when the browser will not keep them meanwhile.
export async function importIcons({ names, said }) {
  const chosen = [];
  for (const [name, file] of names) chosen.push([name, toBase64(new Uint8Array(await file.arrayBuffer()))]);
  if (!writeSession(PENDING_IMPORT, JSON.stringify(chosen)) || !writeSession(IMPORT_SAID, said)) {
    writeSession(PENDING_IMPORT, null);
    return 'The browser would not take that many icons at once: choose fewer.';
  }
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

// Empties TAVELON.USR and keeps it so.
export async function clearIcons() {
  const FS = machine && machine.FS;
  if (!FS) return;
  if (FS.analyzePath(USER_LIBRARY).exists) FS.writeFile(USER_LIBRARY, new Uint8Array(0));
  await save();
}
