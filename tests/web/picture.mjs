// The picture as the user sees it, against the headless runner's: the runner started at the
// moment the page shows, and a search for its picture, pixel for pixel, in the page's screenshot
// in device pixels. PNGs are read by png.mjs, the runner is reference.mjs's.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { decodePng } from './image.mjs';
import { headlessRunner } from './reference.mjs';

// The runner's trace of the first `seconds` of the program: [{ at, line }].
export async function headlessTrace(seconds, build = 'en') {
  const dir = await mkdtemp(join(tmpdir(), 'drels-web-'));
  try {
    execFileSync(headlessRunner, ['--build', build, '--until', String(seconds), '--dir', dir,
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
    execFileSync(headlessRunner, ['--build', build, '--until', String(seconds), '--dir', dir,
                                  '--screenshot', shot]);
    return decodePng(await readFile(shot));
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
          const p = (from + ((x / factor) | 0)) * 4;
          const s = ((oy + y) * shot.width + ox + x) * 4;
          if (shot.rgba[s] !== picture.rgba[p] || shot.rgba[s + 1] !== picture.rgba[p + 1] ||
              shot.rgba[s + 2] !== picture.rgba[p + 2]) ++differ;
        }
      }
      if (differ === 0) return { x: ox, y: oy, mismatch: 0 };
      fewest = Math.min(fewest, differ);
    }
  }
  return { x: null, y: null, mismatch: fewest };
}
