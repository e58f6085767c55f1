// The program's waits: it hands control to the page for a while, and the player's input ends the wait early.

let wake = null;
const channel = new MessageChannel();
let onMessage = null;
channel.port1.onmessage = () => { const f = onMessage; onMessage = null; if (f) f(); };

export function wait(ms) {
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

// Input arrived: the program's wait ends now.
export function wakeUp() { if (wake) wake(); }
