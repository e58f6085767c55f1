// What the page's tests share: counting checks, the game directory and the way to the game screen found headless, opening the page, its commands and pictures.
import { spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { ROOT, SKIP, buildWeb, missingTools, serve, startChromium } from './web_support.mjs';

export const CLOCK = '12:00:00.00';
const counts = { passes: 0, failures: 0 };

export function check(ok, what) {
  if (ok) { counts.passes++; console.log(`ok   ${what}`); } else { counts.failures++; console.log(`FAIL ${what}`); }
}

// A page test file's run, given the native build as its argument: skipped where the tools are missing; the page
// built and served, Chromium started (a touch screen, no service worker: the offline test starts its own), and
// run(context, url, work, start) given the commands to the game screen; then the totals, and the exit status.
export async function runPageTests(file, run) {
  const nativeBinary = process.argv[2];
  const missing = await missingTools();
  if (missing) {
    // CI runs every area: there a missing tool is a failure.
    if (process.env.CI === 'true') { console.log(`failed: ${missing}, and CI runs every area`); process.exit(1); }
    console.log(`skipped: ${missing}`);
    process.exit(SKIP);
  }
  if (!nativeBinary) { console.log(`usage: ${file} NATIVE_BINARY`); process.exit(2); }
  buildWeb();
  const work = mkdtempSync(join(tmpdir(), 'tavelon-web-'));
  const { server, url } = await serve();
  const chromium = await startChromium({ hasTouch: true, serviceWorkers: 'block' });
  try {
    await run(chromium.context, url, work, await toTheGameScreen(nativeBinary, work));
  } catch (e) {
    check(false, e.stack || String(e));
  } finally {
    await chromium.close();
    await server.close();
    rmSync(work, { recursive: true, force: true });
  }
  console.log(`${counts.passes} passed, ${counts.failures} failed`);
  process.exit(counts.failures ? 1 : 0);
}

// The game directory as the page has it: the bundled files and the sample icons.
export function gameDirectory(into) {
  mkdirSync(into, { recursive: true });
  for (const name of readdirSync(join(ROOT, 'data'))) if (name.startsWith('TAVELON.')) copyFileSync(join(ROOT, 'data', name), join(into, name));
  for (const name of readdirSync(join(ROOT, 'data', 'samples'))) copyFileSync(join(ROOT, 'data', 'samples', name), join(into, name));
  return into;
}

// The commands that bring the game to its game screen: past the start picture (mode 4 or 13h, which waits
// for Enter) once there is one. Found on the headless build; the same commands do the same on the page.
export async function toTheGameScreen(nativeBinary, work) {
  const dir = gameDirectory(join(work, 'probe-dir'));
  const child = spawn(nativeBinary, ['--headless', '--clock', CLOCK, '--dir', dir], { stdio: ['pipe', 'pipe', 'ignore'] });
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const send = async (line) => {
    child.stdin.write(line + '\n');
    const answer = [];
    for (;;) {
      const { value, done } = await lines.next();
      if (done) return answer;
      answer.push(value);
      if (/^(ok|exited|error)( |$)/.test(value)) return answer;
    }
  };
  const commands = [];
  const run = async (line) => { commands.push(line); return send(line); };
  let sentAt = -1;
  for (let turn = 0; turn < 100; turn++) {
    await run('wait 100');
    const mode = Number(((await run('screen'))[0] || '').split(' ')[1]);
    if (mode === 16 || Number.isNaN(mode)) break;
    if ((mode === 4 || mode === 19) && (sentAt < 0 || turn - sentAt >= 20)) {
      if (sentAt < 0) commands.push('shot');  // the start picture, compared too
      await run('key enter');
      sentAt = turn;
    }
  }
  child.stdin.end();
  child.kill();
  return commands;
}

// The page's picture as drawn, one pixel per mode pixel.
export async function pagePicture(page) {
  const p = await page.evaluate(() => window.tavelon.picture());
  const rgba = Buffer.from(p.rgba, 'base64');
  return { width: p.width, height: p.height, rgb: (x, y) => { const i = (y * p.width + x) * 4; return (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]; } };
}

// '' when two pictures are the same, else how they differ; a region (x, y, w, h) may limit the comparison.
export function differences(a, b, region = null) {
  if (a.width !== b.width || a.height !== b.height) return `sizes ${a.width}x${a.height} and ${b.width}x${b.height}`;
  const [x0, y0, w, h] = region || [0, 0, a.width, a.height];
  let bad = 0, first = '';
  for (let y = y0; y < y0 + h; y++) {
    for (let x = x0; x < x0 + w; x++) {
      if (a.rgb(x, y) !== b.rgb(x, y)) { if (!bad) first = ` first at ${x},${y}`; bad++; }
    }
  }
  return bad ? `${bad} pixels differ,${first}` : '';
}

// The page at query, once its first picture is drawn; script errors are collected.
export async function open(context, url, query) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url + 'index.html?' + query);
  await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
  return { page, errors };
}

export const command = (page, line) => page.evaluate((l) => window.tavelon.command(l), line);

// The probe's text screen rows after its lines.
export async function probeLines(page) {
  await command(page, 'wait 300');
  const rows = (await command(page, 'screen')).filter((l) => l.startsWith('|')).map((l) => l.slice(1, -1).trim());
  return rows.filter((r) => r !== '');
}

// Until the pointer input the page holds back has reached the machine.
export const released = (page) => page.waitForFunction(() => !window.tavelon.releasing, null, { timeout: 10000 });
