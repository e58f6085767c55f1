// The game in words for a screen reader: with "Speak the game" on, each sentence the game says goes to one polite
// live region, a log, so that the reader queues them and finishes each before the next.
import {switchValue} from './settings.js';

const region = document.getElementById('said');
// Sentences kept in the region: the reader has spoken the older ones long before.
const KEPT = 24;
export const speaking = switchValue('speak') === '1';

// Said in the page's log, oldest first (for the player who reads it back with the reader's cursor).
export function say(text) {
  if (!speaking || !region) return;
  const line = document.createElement('p');
  line.textContent = text;
  region.append(line);
  while (region.childElementCount > KEPT) region.firstElementChild.remove();
}
