// The run's journal kept in the browser's local storage, a few flushes a piece, and the game left unfinished offered again from it.

import {keepsFiles} from './storage.js';

// The pieces are tavelon-journal-0, -1, ... in order; a flush is added to the last one until it is this long.
const PIECE = 'tavelon-journal-';
const PIECE_CHARS = 16384;
const SET_ASIDE = 'tavelon-journal-set-aside';

function storage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

// The pieces kept, in order.
function pieces(store) {
  const kept = [];
  for (let i = 0;; i++) {
    const piece = store.getItem(PIECE + i);
    if (piece === null) return kept;
    kept.push(piece);
  }
}

function clearPieces(store) {
  for (let i = 0; store.getItem(PIECE + i) !== null; i++) store.removeItem(PIECE + i);
}

// Each call is stored when it returns, whole or not at all (setItem either takes the piece or throws).
let count = null;  // pieces kept, once known
function append(text) {
  const store = storage();
  if (!store) return false;
  try {
    if (count === null) count = pieces(store).length;
    const last = count > 0 ? store.getItem(PIECE + (count - 1)) : null;
    if (last !== null && last.length + text.length <= PIECE_CHARS) {
      store.setItem(PIECE + (count - 1), last + text);
    } else {
      store.setItem(PIECE + count, text);
      count++;
    }
    return true;
  } catch {
    return false;  // the storage is full or refused: the program says the run cannot be resumed
  }
}

// The store the program writes its journal to; kept only by the page that keeps the game's files (a second tab
// keeps none, as it keeps no files).
export const journal = {
  kept: () => keepsFiles(),
  replace(text) {
    const store = storage();
    if (!store) return false;
    try {
      clearPieces(store);
    } catch {
      return false;
    }
    count = 0;
    return append(text);
  },
  append,
  clear() {
    const store = storage();
    if (!store) return true;
    try {
      clearPieces(store);
    } catch { /* nothing kept to clear */
    }
    count = 0;
    return true;
  },
  // The journal does not replay as it was kept: forgotten, and the page starts again, saying why.
  setAside() {
    journal.clear();
    try {
      window.sessionStorage.setItem(SET_ASIDE, '1');
    } catch { /* the page then just starts again */
    }
    window.location.reload();
  },
};

// Whether the page started again after a journal was set aside (told once).
export function journalSetAside() {
  try {
    const was = window.sessionStorage.getItem(SET_ASIDE) === '1';
    window.sessionStorage.removeItem(SET_ASIDE);
    return was;
  } catch {
    return false;
  }
}

// The journal kept, as one text (null when there is none).
export function readJournal() {
  const store = storage();
  if (!store) return null;
  try {
    const kept = pieces(store);
    return kept.length > 0 ? kept.join('') : null;
  } catch {
    return null;
  }
}

export const forgetJournal = () => journal.clear();

// Every flush is stored when its call returns (for tests, which wait for it as for the other stores).
export const journalStored = () => Promise.resolve();

// The game a journal left unfinished, as the offer names it ("1.1, turn 6"); null when there is none to resume
// (no game in progress, or a run that wrote to the game directory).
export function leftGame(text) {
  if (!text || !text.startsWith('# TAVELON journal')) return null;
  const lines = text.split('\n');
  if (lines.includes('resumable no') || lines.includes('unresumable')) return null;
  let game = null;
  for (const line of lines) {
    const m = /^game (\d+) (\d+)$/.exec(line);
    if (m) game = m;
  }
  if (!game || Number(game[1]) < 11) return null;
  const variant = Number(game[1]);
  return `${Math.floor(variant / 10)}.${variant % 10}, turn ${game[2]}`;
}
