// The desktop program's picture at a given moment, from the headless runner (drels_headless, of
// the web-headless preset): what a page has to show pixel for pixel.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { decodePng } from './image.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const headlessRunner = resolve(process.env.DRELS_HEADLESS_RUNNER ??
                                      join(here, '../../build-web/headless/app/drels_headless'));

const run = promisify(execFile);

async function inFolder(body) {
  if (!existsSync(headlessRunner)) {
    throw new Error(`no headless runner at ${headlessRunner} (scripts/test-web.sh builds it)`);
  }
  const work = await mkdtemp(join(tmpdir(), 'drels-reference-'));
  try {
    return await body(work);
  } finally {
    await rm(work, { recursive: true, force: true });
  }
}

// The headless run of `build` ("en" or "nl") without keys, for `seconds` of virtual time: its
// trace as [virtual second, line] pairs (the lines as the page traces them), and pictureAt(t),
// which resolves to its picture (decodePng's) at virtual second t.
export async function headlessRun({ build = 'en', seconds = 60 } = {}) {
  const trace = await inFolder(async (work) => {
    const file = join(work, 'trace.txt');
    await run(headlessRunner, ['--build', build, '--until', String(seconds), '--dir', work,
                               '--trace', file]);
    return String(await readFile(file)).split('\n').map((l) => /^(\S+) (.*)$/.exec(l))
      .filter(Boolean).map((m) => [Number(m[1]), m[2]]);
  });
  const pictures = new Map();
  const pictureAt = (t) => {
    if (!pictures.has(t)) {
      pictures.set(t, inFolder(async (work) => {
        const shot = join(work, 'shot.png');
        await run(headlessRunner, ['--build', build, '--until', String(t), '--dir', work,
                                   '--screenshot', shot]);
        return decodePng(await readFile(shot));
      }));
    }
    return pictures.get(t);
  };
  return { trace, pictureAt };
}
