// The machine's picture on the page: the canvas at the monitor's 4:3 shape, the rows the program changed, and what the picture shows in words.

export const canvas = document.getElementById('canvas');
const screen = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });

export const stats = {
  frames: 0,
  keyAt: 0,          // when a key reached the machine that no frame has followed yet
  keyToFrameMs: -1,  // from the last such key to the frame after it (for the benchmark)
};
let graphicsShown = false;  // the first picture of a graphics mode (for the benchmark)
let image = null;
let onFirstFrame = () => {};

export function whenFirstFrame(f) { onFirstFrame = f; }

// The canvas holds one pixel per mode pixel; the page shows it as large as
// fits at the monitor's 4:3 shape, each pixel a sharp block. The page calls
// it once it is shown, before its first paint: the picture never moves then.
export function fit() {
  // Inside the room the focus ring takes around the picture (it never draws over it).
  const style = getComputedStyle(screen);
  const w = screen.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const h = screen.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  const width = Math.max(1, Math.floor(Math.min(w, h * 4 / 3)));
  const height = Math.max(1, Math.floor(width * 3 / 4));
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
}
window.addEventListener('resize', fit);
if (window.ResizeObserver) new ResizeObserver(fit).observe(screen);
fit();

// Rows top to bottom of the picture changed (all of them after a change of mode or palette).
export function draw(rgba, width, height, top, bottom) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
  const rowBytes = width * 4;
  image.data.set(rgba.subarray(top * rowBytes, bottom * rowBytes), top * rowBytes);
  context.putImageData(image, 0, 0, 0, top, width, bottom - top);
  if (stats.frames === 0) {
    performance.mark('tavelon-first-frame');
    onFirstFrame();
  }
  if (!graphicsShown && !(width === 640 && height === 400)) {
    graphicsShown = true;
    performance.mark('tavelon-first-graphics-frame');
  }
  stats.frames += 1;
  if (stats.keyAt !== 0) {
    stats.keyToFrameMs = performance.now() - stats.keyAt;
    stats.keyAt = 0;
  }
}

// What the picture shows, in words, for a screen reader.
export function describe(text) {
  canvas.setAttribute('aria-label', text);
}

export function showPointer(shown) { canvas.classList.toggle('no-pointer', !shown); }

// The picture as drawn, one pixel per mode pixel, as base64 RGBA (for tests).
export function picture() {
  const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let text = '';
  for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
  return { width: canvas.width, height: canvas.height, rgba: btoa(text) };
}
