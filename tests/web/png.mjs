// Reads a PNG into RGBA pixels, enough for the pictures the tests compare: the headless runner's
// (a 4-bit palette) and the browsers' screenshots (8-bit RGB or RGBA), not interlaced.
import { deflateSync, inflateSync } from 'node:zlib';

const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

// Resolves to { width, height, rgba } with rgba a Buffer of width * height * 4 bytes.
export function decodePng(png) {
  if (!signature.equals(png.subarray(0, 8))) throw new Error('not a PNG');
  let header = null;
  let palette = null;
  let transparency = null;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                 colour: body[9], interlace: body[12] };
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'tRNS') {
      transparency = body;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (!header) throw new Error('a PNG without its header');
  const { width, height, depth, colour, interlace } = header;
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colour];
  if (!channels || interlace !== 0 || (depth !== 8 && colour !== 3) ||
      (colour === 3 && ![1, 2, 4, 8].includes(depth))) {
    throw new Error(`a PNG of a kind not read here (colour type ${colour}, depth ${depth}, ` +
                    `interlace ${interlace})`);
  }
  const raw = inflateSync(Buffer.concat(data));
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const step = Math.max(1, bitsPerPixel / 8);  // the byte distance the filters look back
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const above = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? out[i - step] : 0;
      const b = above[i];
      const c = i >= step ? above[i - step] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) {
        throw new Error(`a PNG row with the unknown filter ${filter}`);
      }
      out[i] = (line[i] + predicted) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const row = rows.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      if (colour === 3) {
        const perByte = 8 / depth;
        const index = (row[Math.floor(x / perByte)] >> ((perByte - 1 - (x % perByte)) * depth)) &
                      ((1 << depth) - 1);
        palette.copy(rgba, o, index * 3, index * 3 + 3);
        rgba[o + 3] = transparency && index < transparency.length ? transparency[index] : 255;
      } else if (colour === 0 || colour === 4) {
        rgba.fill(row[x * channels], o, o + 3);
        rgba[o + 3] = colour === 4 ? row[x * channels + 1] : 255;
      } else {
        row.copy(rgba, o, x * channels, x * channels + 3);
        rgba[o + 3] = colour === 6 ? row[x * channels + 3] : 255;
      }
    }
  }
  return { width, height, rgba };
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

// A decoded image as a PNG file: 8-bit RGBA, rows unfiltered.
export function encodePng({ width, height, rgba }) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits a channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) {
    rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', deflateSync(rows)),
                        chunk('IEND', Buffer.alloc(0))]);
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
