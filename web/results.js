// The page's results: each finished game kept as one line in the browser's IndexedDB, and the game's progress in a line under the picture.
(function () {
  'use strict';

  const DATABASE = 'tavelon-results';
  const STORE = 'games';

  // The line under the picture: the page's own when it has one, else made after the picture.
  function progressElement() {
    let element = document.getElementById('progress');
    if (!element) {
      element = document.createElement('p');
      element.id = 'progress';
      element.setAttribute('aria-live', 'polite');
      const screen = document.getElementById('screen');
      if (screen && screen.parentNode) screen.parentNode.insertBefore(element, screen.nextSibling);
      else document.body.appendChild(element);
    }
    return element;
  }

  // The database, or null where the browser keeps none (private windows, storage refused): then nothing is kept.
  let opened = null;
  function open() {
    if (!opened) {
      opened = new Promise((resolve) => {
        let request;
        try {
          request = window.indexedDB.open(DATABASE, 1);
        } catch (error) {
          resolve(null);
          return;
        }
        request.onupgradeneeded = () => request.result.createObjectStore(STORE, { autoIncrement: true });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      });
    }
    return opened;
  }

  // One request in a transaction of its own; resolves with its result, or fallback when anything fails.
  async function request(mode, make, fallback) {
    const db = await open();
    if (!db) return fallback;
    return new Promise((resolve) => {
      try {
        const transaction = db.transaction(STORE, mode);
        const r = make(transaction.objectStore(STORE));
        transaction.oncomplete = () => resolve(r.result);
        transaction.onerror = () => resolve(fallback);
        transaction.onabort = () => resolve(fallback);
      } catch (error) {
        resolve(fallback);
      }
    });
  }

  // Every line kept, in the order kept, as the results file's text (each line ends with its newline).
  async function load() {
    const lines = await request('readonly', (store) => store.getAll(), []);
    return (lines || []).filter((line) => typeof line === 'string').join('');
  }

  // A line is one record: stored whole by its transaction or not at all.
  let lastAdded = Promise.resolve();
  function add(line) {
    lastAdded = lastAdded.then(() => request('readwrite', (store) => store.add(String(line)), undefined));
    return lastAdded;
  }

  let shown = '';
  function show(line) {
    shown = String(line);
    progressElement().textContent = shown;
  }

  window.tavelonResults = {
    load,
    add,
    show,
    // For the page's tests: the line shown, and the moment every game handed over is kept.
    get line() { return shown; },
    stored() { return lastAdded; },
  };
})();
