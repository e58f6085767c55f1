// What the browser build's test and benchmark share: finding the tools, building the page, serving it, starting Chromium, reading PNG files.
import { spawn, spawnSync } from 'node:child_process';
import { appendFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { createInterface } from 'node:readline';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

export const SKIP = 77;
export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const WEB_BUILD = process.env.TAVELON_WEB_BUILD || join(ROOT, 'build-web');

export function onPath(name) {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, name);
    try {
      if (statSync(candidate).isFile()) return candidate;
    } catch { /* not here */ }
  }
  return null;
}

// Why this machine cannot run the page's tests, or null.
export async function missingTools() {
  if (Number(process.versions.node.split('.')[0]) < 20) return 'node is older than 20';
  if (!onPath('emcc')) return 'no emcc (Debian package emscripten)';
  if (!onPath('chromium')) return 'no chromium (Debian package chromium)';
  try {
    await import('playwright-core');
  } catch {
    return 'no playwright-core (npm ci in tests/web)';
  }
  return null;
}

// Builds the game's page and the platform's test program with Emscripten.
export function buildWeb(targets = ['tavelon', 'tavelon_page', 'platform_probe']) {
  const env = { ...process.env, NODE_PATH: '/usr/share/nodejs' };
  const run = (args) => {
    const r = spawnSync(args[0], args.slice(1), { env, encoding: 'utf8', maxBuffer: 64 << 20 });
    if (r.status !== 0) throw new Error(`${args.join(' ')} failed:\n${(r.stdout || '').slice(-4000)}${(r.stderr || '').slice(-4000)}`);
  };
  if (!existsSync(join(WEB_BUILD, 'CMakeCache.txt'))) {
    run(['emcmake', 'cmake', '-S', ROOT, '-B', WEB_BUILD, '-DCMAKE_BUILD_TYPE=Release',
      ...(process.env.CI === 'true' ? ['-DTAVELON_WERROR=ON'] : [])]);
  }
  run(['cmake', '--build', WEB_BUILD, '-j', process.env.JOBS || '2', '--target', ...targets]);
}

// Serves the page (and the test program beside it) with the site's own server (make serve) on the loopback
// interface; resolves with its address and a close().
// A port may be given (the same origin again after a restart). With log, the server's line per request is kept:
// requests holds { method, path, status } for each answer.
export function serve(dirs = [join(WEB_BUILD, 'site'), join(WEB_BUILD, 'probe')], port = 0, { log = false } = {}) {
  const child = spawn('python3', [join(ROOT, 'tools', 'serve_web.py'), '--port', String(port), ...(log ? [] : ['--quiet']), ...dirs],
    { stdio: ['ignore', 'pipe', log ? 'pipe' : 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const requests = [];
  if (log) {
    createInterface({ input: child.stderr }).on('line', (line) => {
      const m = line.match(/"(GET|HEAD) (\S+) HTTP\/[\d.]+" (\d{3})/);
      if (m) requests.push({ method: m[1], path: m[2], status: Number(m[3]) });
      else process.stderr.write(line + '\n');
    });
  }
  return new Promise((ok, fail) => {
    child.on('exit', (code) => fail(new Error(`serve_web.py ended with ${code}`)));
    lines.once('line', (line) => {
      const url = line.match(/http:\/\/\S+/)[0];
      const closed = new Promise((done) => child.once('exit', done));
      ok({ url, requests, server: { close: () => { child.kill(); return closed; } } });
    });
  });
}

// A relay on the loopback interface in front of a server, counting the bytes the server sends through it (headers
// included: what the network would carry); resolves with its address, bytes() and close().
export function countingRelay(target) {
  const to = new URL(target);
  let sent = 0;
  const sockets = new Set();
  const relay = createServer((client) => {
    const upstream = connect(Number(to.port), to.hostname);
    for (const s of [client, upstream]) {
      sockets.add(s);
      s.on('close', () => sockets.delete(s));
      s.on('error', () => { client.destroy(); upstream.destroy(); });
    }
    upstream.on('data', (chunk) => { sent += chunk.length; });
    client.pipe(upstream);
    upstream.pipe(client);
  });
  return new Promise((ok) => {
    relay.listen(0, '127.0.0.1', () => ok({
      url: `http://127.0.0.1:${relay.address().port}/`,
      bytes: () => sent,
      close: () => { for (const s of sockets) s.destroy(); return new Promise((done) => relay.close(done)); },
    }));
  });
}

// A rebuild of a copy of the site in which the program changed: a custom section appended to tavelon.wasm (the
// module still loads, its bytes differ), then the site finished again as the build does (the page told the new size,
// the worker the new hashes, the copies compressed again).
export function rebuildSite(site) {
  const name = Buffer.from('rebuilt');
  const payload = Buffer.from(String(Date.now()));
  appendFileSync(join(site, 'tavelon.wasm'), Buffer.concat([Buffer.from([0, 1 + name.length + payload.length, name.length]), name, payload]));
  const r = spawnSync('python3', [join(ROOT, 'tools', 'web_site.py'), site], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`web_site.py failed: ${r.stderr}`);
}

// Debian's Chromium, headless, on a fresh profile; never a downloaded browser.
export async function startChromium(options = {}) {
  const { chromium } = await import('playwright-core');
  const profile = mkdtempSync(join(tmpdir(), 'tavelon-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage', '--force-color-profile=srgb', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: onPath('chromium'), headless: true, args, viewport: { width: 1000, height: 800 },
    deviceScaleFactor: 1, ...options,
  });
  const close = async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); };
  return { context, close, profile };
}

// An 8-bit RGB or RGBA PNG as { width, height, rgb(x, y) -> 0xRRGGBB }.
export function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit, not interlaced');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('only RGB or RGBA');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? out[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = v & 0xff;
    }
  }
  return {
    width, height,
    rgb: (x, y) => { const i = (y * width + x) * channels; return (out[i] << 16) | (out[i + 1] << 8) | out[i + 2]; },
  };
}

export function readPngFile(path) { return readPng(readFileSync(path)); }

// CPU seconds used so far by every process of the browser started on profile (Linux: /proc).
export function browserCpuSeconds(profile) {
  let ticks = 0;
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes(profile) &&
          !readFileSync(`/proc/${pid}/environ`, 'latin1').includes(profile)) continue;
      const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch { /* gone, or not ours to read */ }
  }
  return ticks / 100;
}
