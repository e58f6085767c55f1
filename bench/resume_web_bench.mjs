// The page's time to resume a 30-minute run: its journal (made by resume_bench on the native build) put in the page's local storage, "Resume" clicked, until the game is shown again.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildWeb, missingTools, serve, startChromium } from '../tests/web/web_support.mjs';

const TRIALS = 3;
const nativeBench = process.argv[2];

async function main() {
  const missing = await missingTools();
  if (missing || !nativeBench) {
    console.log(`page resume: skipped (${missing || 'usage: resume_web_bench.mjs RESUME_BENCH'})`);
    return;
  }
  buildWeb(['tavelon', 'tavelon_page']);
  const work = mkdtempSync(join(tmpdir(), 'tavelon-resume-'));
  const file = join(work, 'journal.txt');
  spawnSync(nativeBench, [], { env: { ...process.env, TAVELON_RESUME_JOURNAL: file }, stdio: 'ignore' });
  // The same run in the page's game directory.
  const lines = readFileSync(file, 'utf8').split('\n');
  const dirAt = lines.indexOf('arg --dir');
  if (dirAt >= 0) lines[dirAt + 1] = 'arg /tavelon';
  const text = lines.join('\n');
  const { server, url } = await serve();
  const chromium = await startChromium({ serviceWorkers: 'block' });
  const times = [];
  const plain = [];  // the same load started again, with no replay: what the replay adds is the difference
  try {
    const page = await chromium.context.newPage();
    await page.goto(url + 'index.html');
    await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 30000 });
    for (let i = 0; i < TRIALS; i++) {
      await page.evaluate((journal) => {
        for (let k = 0; localStorage.getItem('tavelon-journal-' + k) !== null; k++) localStorage.removeItem('tavelon-journal-' + k);
        localStorage.setItem('tavelon-journal-0', journal);
      }, text);
      await page.reload();
      const offer = page.getByRole('button', { name: /^Resume the game you left/ });
      await offer.waitFor({ timeout: 30000 });
      const started = Date.now();
      await offer.click();
      await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 120000 });
      times.push((Date.now() - started) / 1000);
      await page.reload();
      const again = page.getByRole('button', { name: 'Start again' });
      await again.waitFor({ timeout: 30000 });
      const restarted = Date.now();
      await again.click();
      await page.waitForFunction(() => window.tavelon && window.tavelon.frames > 0, null, { timeout: 120000 });
      plain.push((Date.now() - restarted) / 1000);
    }
    await page.close();
  } finally {
    await chromium.close();
    await server.close();
    rmSync(work, { recursive: true, force: true });
  }
  times.sort((a, b) => a - b);
  plain.sort((a, b) => a - b);
  const mid = Math.floor(TRIALS / 2);
  console.log(`page resume: a 30-minute run (${text.length} bytes of journal) replayed and shown in ${times[mid].toFixed(2)} s ` +
              `after "Resume" (median of ${TRIALS}; "Start again" shows its first frame in ${plain[mid].toFixed(2)} s, ` +
              `so the replay takes about ${(times[mid] - plain[mid]).toFixed(2)} s)`);
}
main();
