// The run's journal kept in the browser (IndexedDB), one record a flush, and the game left unfinished offered again from it.

const DB_NAME = 'tavelon-journal';
const STORE = 'flushes';
const SET_ASIDE = 'tavelon-journal-set-aside';

let opening = null;
function database() {
  if (!opening) {
    opening = new Promise((resolve) => {
      let request;
      try {
        request = window.indexedDB.open(DB_NAME, 1);
      } catch {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(STORE, {autoIncrement: true});
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
  }
  return opening;
}

// Each change is one transaction, run after the one before: a flush is stored whole or not at all, in order.
let chain = Promise.resolve(true);
function change(work) {
  chain = chain.then(async () => {
    const db = await database();
    if (!db) return false;
    return new Promise((resolve) => {
      let tx;
      try {
        tx = db.transaction(STORE, 'readwrite');
        work(tx.objectStore(STORE));
      } catch {
        resolve(false);
        return;
      }
      tx.oncomplete = () => resolve(true);
      tx.onerror = () => resolve(false);
      tx.onabort = () => resolve(false);
    });
  });
  return chain;
}

// The store the program writes its journal to (its calls return at once; the changes follow in order).
export const journal = {
  replace(text) {
    change((s) => {
      s.clear();
      s.add(text);
    });
    return true;
  },
  append(text) {
    change((s) => s.add(text));
    return true;
  },
  clear() {
    change((s) => s.clear());
    return true;
  },
  // The journal does not replay as it was kept: forgotten, and the page starts again, saying why.
  setAside() {
    try {
      window.sessionStorage.setItem(SET_ASIDE, '1');
    } catch { /* the page then just starts again */
    }
    change((s) => s.clear()).then(() => window.location.reload());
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
export async function readJournal() {
  await chain;
  const db = await database();
  if (!db) return null;
  return new Promise((resolve) => {
    try {
      const request = db.transaction(STORE, 'readonly').objectStore(STORE).getAll();
      request.onsuccess = () => resolve(request.result.length > 0 ? request.result.join('') : null);
      request.onerror = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

export const forgetJournal = () => change((s) => s.clear());

// Once every change asked for so far is stored (for tests).
export const journalStored = () => chain.then(() => undefined);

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
