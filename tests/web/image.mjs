// The pictures the tests compare, as RGBA pixels: the headless runner's PNG files and the
// browsers' screenshots, read and written by pngjs.
import pngjs from 'pngjs';

const { PNG } = pngjs;

// Resolves to { width, height, rgba } with rgba a Buffer of width * height * 4 bytes.
export function decodePng(png) {
  const { width, height, data } = PNG.sync.read(png);
  return { width, height, rgba: data };
}

// A decoded image as a PNG file, 8-bit RGBA.
export function encodePng({ width, height, rgba }) {
  const png = new PNG({ width, height });
  rgba.copy(png.data);
  return PNG.sync.write(png);
}

// The part (x, y, width, height) of a decoded image, as a new one.
export function cropImage(image, x, y, width, height) {
  const rgba = Buffer.alloc(width * height * 4);
  for (let row = 0; row < height; ++row) {
    const from = ((y + row) * image.width + x) * 4;
    image.rgba.copy(rgba, row * width * 4, from, from + width * 4);
  }
  return { width, height, rgba };
}

// How `shot` (a screenshot of the picture scaled by a whole factor) differs from `picture` (the
// picture itself, one pixel a cell): null when every screen pixel is the colour of the picture's
// pixel under it, else a description of the first differences.
export function compareScaled(shot, picture) {
  const factor = shot.width / picture.width;
  if (!Number.isInteger(factor) || factor < 1 || shot.height !== picture.height * factor) {
    return `the screenshot is ${shot.width} x ${shot.height}, not a whole multiple of ` +
           `${picture.width} x ${picture.height}`;
  }
  let differing = 0;
  const first = [];
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const s = (y * shot.width + x) * 4;
      const p = (Math.floor(y / factor) * picture.width + Math.floor(x / factor)) * 4;
      if (shot.rgba[s] !== picture.rgba[p] || shot.rgba[s + 1] !== picture.rgba[p + 1] ||
          shot.rgba[s + 2] !== picture.rgba[p + 2]) {
        ++differing;
        if (first.length < 5) {
          const rgb = (b, i) => `#${b.subarray(i, i + 3).toString('hex')}`;
          first.push(`(${x}, ${y}) is ${rgb(shot.rgba, s)}, not ${rgb(picture.rgba, p)}`);
        }
      }
    }
  }
  return differing === 0 ? null
                         : `${differing} of ${shot.width * shot.height} screen pixels differ ` +
                           `(scaled by ${factor}): ${first.join('; ')}`;
}
