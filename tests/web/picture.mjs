// The picture as the user sees it, against the headless runner's: a PNG reader (the runner's
// 4-bit palette images and the browser's 8-bit RGB and RGBA screenshots), the runner started at
// the moment the page shows, and a pixel-by-pixel comparison of the page's screenshot in device
// pixels.
import { inflateSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// A decoded image: width, height and rgb (3 bytes a pixel, rows top to bottom).
export function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0;
  let height = 0;
  let depth = 0;
  let type = 0;
  let palette = null;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      if (body[12] !== 0) throw new Error('interlaced PNG');
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 6: 4 }[type];
  if (!channels || (type !== 3 && depth !== 8)) throw new Error(`PNG type ${type}/${depth}`);
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const step = Math.max(1, bitsPerPixel / 8);
  const raw = inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? out[i - step] : 0;
      const b = up[i];
      const c = i >= step ? up[i - step] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = rows.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 3;
      if (type === 3) {
        const bit = x * depth;
        const index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(rgb, o, index * 3, index * 3 + 3);
      } else if (type === 0) {
        rgb[o] = rgb[o + 1] = rgb[o + 2] = row[x];
      } else {
        row.copy(rgb, o, x * channels, x * channels + 3);
      }
    }
  }
  return { width, height, rgb };
}

// The headless runner of the tree: $DRELS_HEADLESS, else the one scripts/test-web.sh builds.
export function headlessRunner() {
  const candidates = [process.env.DRELS_HEADLESS,
                      resolve(here, '../../build-web/native/app/drels_headless'),
                      resolve(here, '../../build/app/drels_headless')].filter(Boolean);
  const found = candidates.find((p) => existsSync(p));
  if (!found) throw new Error(`no drels_headless at ${candidates.join(' or ')}`);
  return found;
}

// The runner's trace of the first `seconds` of the program: [{ at, line }].
export async function headlessTrace(seconds, build = 'en') {
  const dir = await mkdtemp(join(tmpdir(), 'drels-web-'));
  try {
    execFileSync(headlessRunner(), ['--build', build, '--until', String(seconds), '--dir', dir,
                                    '--trace', join(dir, 'trace')]);
    const text = await readFile(join(dir, 'trace'), 'utf8');
    return text.split('\n').filter(Boolean).map((l) => {
      const space = l.indexOf(' ');
      return { at: Number(l.slice(0, space)), line: l.slice(space + 1) };
    });
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The runner's picture at `seconds`.
export async function headlessPicture(seconds, build = 'en') {
  const dir = await mkdtemp(join(tmpdir(), 'drels-web-'));
  try {
    const shot = join(dir, 'shot.png');
    execFileSync(headlessRunner(), ['--build', build, '--until', String(seconds), '--dir', dir,
                                    '--screenshot', shot]);
    return readPng(await readFile(shot));
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// Where `picture`, each pixel a `factor` x `factor` square, lies in `shot` exactly: the
// device-pixel offset { x, y } nearest to `near` within `slack` pixels, or null; with
// `mismatch`, the fewest differing pixels seen, for a failure message.
export function findPicture(shot, picture, factor, near, slack = 3) {
  let fewest = Infinity;
  const w = picture.width * factor;
  const h = picture.height * factor;
  for (let dy = -slack; dy <= slack; ++dy) {
    for (let dx = -slack; dx <= slack; ++dx) {
      const ox = Math.round(near.x) + dx;
      const oy = Math.round(near.y) + dy;
      if (ox < 0 || oy < 0 || ox + w > shot.width || oy + h > shot.height) continue;
      let differ = 0;
      for (let y = 0; y < h && differ < fewest; ++y) {
        const from = ((y / factor) | 0) * picture.width;
        for (let x = 0; x < w; ++x) {
          const p = (from + ((x / factor) | 0)) * 3;
          const s = ((oy + y) * shot.width + ox + x) * 3;
          if (shot.rgb[s] !== picture.rgb[p] || shot.rgb[s + 1] !== picture.rgb[p + 1] ||
              shot.rgb[s + 2] !== picture.rgb[p + 2]) ++differ;
        }
      }
      if (differ === 0) return { x: ox, y: oy, mismatch: 0 };
      fewest = Math.min(fewest, differ);
    }
  }
  return { x: null, y: null, mismatch: fewest };
}
