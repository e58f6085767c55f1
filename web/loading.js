// The program's files fetched before it starts, their progress shown; a file that cannot be had is reported by name so that the page can offer to try again.

// A fetch that receives nothing for this long has failed (a link that stalls never ends by itself).
const STALL_MS = 30000;
const fetched = new Map();  // name -> ArrayBuffer, kept across a retry

export class LoadError extends Error {
  constructor(name) {
    super(name);
    this.file = name;
  }
}

// Sizes of the files as the build made them (the page's meta "tavelon-files": "name size name size ...").
function knownSizes() {
  const meta = document.querySelector('meta[name="tavelon-files"]');
  const words = meta ? meta.content.trim().split(/\s+/) : [];
  const sizes = new Map();
  for (let i = 0; i + 1 < words.length; i += 2) sizes.set(words[i], Number(words[i + 1]));
  return sizes;
}

async function fetchOne(name, onBytes) {
  const controller = new AbortController();
  let stall = setTimeout(() => controller.abort(), STALL_MS);
  const alive = () => { clearTimeout(stall); stall = setTimeout(() => controller.abort(), STALL_MS); };
  try {
    const response = await fetch(name, { signal: controller.signal });
    if (!response.ok) throw new LoadError(name);
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      onBytes(buffer.byteLength);
      return buffer;
    }
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      alive();
      parts.push(value);
      length += value.length;
      onBytes(value.length);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    return bytes.buffer;
  } catch (e) {
    throw e instanceof LoadError ? e : new LoadError(name);
  } finally {
    clearTimeout(stall);
  }
}

// Fetches names (those not fetched before), calling progress(share) as bytes arrive; resolves with name -> ArrayBuffer.
export async function fetchFiles(names, progress) {
  const sizes = knownSizes();
  const total = names.reduce((sum, n) => sum + (sizes.get(n) || 0), 0);
  let loaded = names.filter((n) => fetched.has(n)).reduce((sum, n) => sum + (sizes.get(n) || 0), 0);
  const onBytes = (n) => { loaded += n; if (total > 0) progress(Math.min(1, loaded / total)); };
  const results = await Promise.allSettled(names.map(async (name) => {
    if (!fetched.has(name)) fetched.set(name, await fetchOne(name, onBytes));
  }));
  const failed = results.find((r) => r.status === 'rejected');
  if (failed) throw failed.reason;
  return fetched;
}
