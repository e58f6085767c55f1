// The page's own settings, remembered in the browser when it lets the page keep them.

export function readSetting(name) {
  try { return window.localStorage.getItem('tavelon-' + name); } catch { return null; }
}

export function writeSetting(name, value) {
  try { window.localStorage.setItem('tavelon-' + name, value); } catch { /* not kept */ }
}
