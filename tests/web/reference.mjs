// The desktop program's picture at a given moment, from the headless runner (drels_headless, of
// the web-headless preset): what a page has to show pixel for pixel.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const headlessRunner = resolve(process.env.DRELS_HEADLESS_RUNNER ??
                                      join(here, '../../build-web/headless/app/drels_headless'));

const run = promisify(execFile);

// The picture (decodePng's) of the headless run of `build` ("en" or "nl") without keys, taken
// just after it printed `line` (a trace line, for example the about screen's countdown) for
// the first time; null when the run never printed it within `within` seconds.
export async function headlessPictureAfter(line, { build = 'en', within = 60 } = {}) {
  if (!existsSync(headlessRunner)) {
    throw new Error(`no headless runner at ${headlessRunner} (scripts/test-web.sh builds it)`);
  }
  const work = await mkdtemp(join(tmpdir(), 'drels-reference-'));
  try {
    const trace = join(work, 'trace.txt');
    await run(headlessRunner, ['--build', build, '--until', String(within), '--dir', work,
                               '--trace', trace]);
    // Lines of the runner's trace: the virtual second, a space, the line as the page traces it.
    const found = String(await readFile(trace)).split('\n').map((l) => /^(\S+) (.*)$/.exec(l))
      .find((m) => m && m[2] === line);
    if (!found) return null;
    // A moment later, within the same tick of the countdown (half a second).
    const shot = join(work, 'shot.png');
    await run(headlessRunner, ['--build', build, '--until', String(Number(found[1]) + 0.1),
                               '--dir', work, '--screenshot', shot]);
    return decodePng(await readFile(shot));
  } finally {
    await rm(work, { recursive: true, force: true });
  }
}
