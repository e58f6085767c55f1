// The page's own settings, remembered in the browser when it lets the page keep them; the address may set one for a visit.

export function readSetting(name) {
  try { return window.localStorage.getItem('tavelon-' + name); } catch { return null; }
}

export function writeSetting(name, value) {
  try { window.localStorage.setItem('tavelon-' + name, value); } catch { /* not kept */ }
}

const address = new URLSearchParams(window.location.search);
// The player's finger is the pointer: the assist is on unless asked otherwise.
const touchScreen = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;

// The run's options the page offers as switches: each from the address for this visit, else as the
// player last set it, else its default.
export const SWITCHES = {
  assist: {values: ['0', '1'], fallback: touchScreen ? '1' : '0', option: (v) => (v === '1' ? ['--assist'] : [])},
  flashing:
      {values: ['calm', 'period'], fallback: 'calm', option: (v) => (v === 'period' ? ['--flashing', 'period'] : [])},
  // Spoken, the game is played by keyboard: the assist's arrows and Enter.
  speak: {values: ['0', '1'], fallback: '0', option: (v) => (v === '1' ? ['--assist'] : [])},
  // Who plays: alone, two taking turns, or against the computer at a level; the address's names=Ann,Bob names them.
  players: {
    values: ['1', '2', 'easy', 'fair', 'hard'],
    fallback: '1',
    option: (v) => {
      // As the game takes them: 1 to 20 bytes, no control character, ',', ':' or '='; others are left out.
      const names = (address.get('names') || '').split(',')
        .filter((n) => /^[^,:=\u0000-\u001f\u007f]+$/.test(n) && new TextEncoder().encode(n).length <= 20);
      if (v === '1') return [];
      if (v === '2') return ['--players', names.length === 2 && names[0] !== names[1] ? names.join(',') : '2'];
      return [...(names.length >= 1 ? ['--players', names[0]] : []), '--opponent', v];
    },
  },
};

export function switchValue(name) {
  const { values, fallback } = SWITCHES[name];
  for (const value of [address.get(name), readSetting(name)]) if (values.includes(value)) return value;
  return fallback;
}

// The host options of the switches for the run.
// (--assist once, when two switches ask for it).
export const switchOptions = () => Object.keys(SWITCHES)
                                       .flatMap((name) => SWITCHES[name].option(switchValue(name)))
                                       .filter((option, i, all) => option !== '--assist' || all.indexOf(option) === i);
