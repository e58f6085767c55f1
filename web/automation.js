// The automation channel (tests and scripts, with ?automation): command lines to the program, its answers back, as from --headless.

const commands = [];       // lines not yet read by the program
let commandWaiter = null;  // the program waits for a line
const answers = [];        // { lines, resolve } in command order
let closed = false;

export function nextCommand() {
  if (commands.length > 0) return Promise.resolve(commands.shift());
  if (closed) return Promise.resolve(null);
  return new Promise((resolve) => { commandWaiter = resolve; });
}

export function answer(line) {
  const pending = answers[0];
  if (!pending) return;
  pending.lines.push(line);
  if (/^(ok|exited|error)( |$)/.test(line)) {
    answers.shift();
    pending.resolve(pending.lines);
  }
}

// One command line; resolves with its answer's lines (the last one final).
export function command(line) {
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
export function endCommands() {
  closed = true;
  if (commandWaiter) { const w = commandWaiter; commandWaiter = null; w(null); }
}
