// The web page's figures in headless Chromium: navigation to the about screen's first frame,
// the processor time of the browser's processes on the about screen and in a world at its
// start speed, and the pace of the world's passes. Prints one table row per figure.
//   node bench/web/measure.mjs [--short]
import { readFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { serveSite, launchBrowserServer, sleep } from '../../tests/web/support.mjs';

const short = process.argv.includes('--short');
const loads = short ? 3 : 10;
const aboutSeconds = short ? 3 : 15;
const worldSeconds = short ? 4 : 60;
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// User and system time, in clock ticks, of `root` and every process below it.
function treeTicks(root) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let sum = 0;
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) {
      if (p === root) {
        sum += t;
        break;
      }
    }
  }
  return sum;
}

// The share of one core the browser's processes used over `seconds`.
async function cpuShare(pid, seconds) {
  const t0 = treeTicks(pid);
  const start = performance.now();
  await sleep(seconds * 1000);
  const used = (treeTicks(pid) - t0) / ticksPerSecond;
  return used / ((performance.now() - start) / 1000);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (figure, measured, goal) => console.log(`| ${figure} | ${measured} | ${goal} |`);

const site = await serveSite();
const server = await launchBrowserServer();
try {
  // Navigation to the first frame of the about screen, each load in a fresh context.
  const frames = [];
  for (let i = 0; i < loads; ++i) {
    const context = await server.browser.newContext();
    const page = await context.newPage();
    await page.goto(`${site.url}index.html`);
    await page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0, null, { timeout: 10000 });
    frames.push(await page.evaluate(() => globalThis.drelsFirstFrameMs));
    await context.close();
  }
  row('web page: navigation to the first frame',
      `${Math.round(median(frames))} ms (median of ${loads})`, '≤ 1 s');

  // Processor time, without any observer in the page: the about screen, then a world (both
  // countdowns ended by a key, so it runs with sound and panel).
  {
    const context = await server.browser.newContext();
    const page = await context.newPage();
    await page.goto(`${site.url}index.html`);
    await page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0);
    await sleep(500);
    const about = await cpuShare(server.pid, aboutSeconds);
    row(`web page: browser CPU, about (${aboutSeconds} s)`, `${(about * 100).toFixed(1)} % of a core`,
        '≤ 5 %');
    await page.keyboard.press('Space');
    await sleep(1500);
    await page.keyboard.press('Space');
    await sleep(3000);  // the fanfare and the one-second calibration
    const world = await cpuShare(server.pid, worldSeconds);
    row(`web page: browser CPU, world (${worldSeconds} s)`, `${(world * 100).toFixed(1)} % of a core`,
        '≤ 5 %');
    await context.close();
  }

  // The pace: the main cycle polls the keys once a pass. Tunes hold the world still while they
  // play, so the passes are counted between tunes: what is measured is the pass delay and the
  // work of a pass, presents included.
  {
    const context = await server.browser.newContext();
    await context.addInitScript(() => {
      globalThis.drelsMarks = [];
      globalThis.drelsTrace = (line) => {
        if (line === 'POLL' || line.startsWith('PLAY ')) drelsMarks.push([performance.now(), line]);
      };
    });
    const page = await context.newPage();
    await page.goto(`${site.url}index.html`);
    await page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0);
    await sleep(500);
    await page.keyboard.press('Space');
    await sleep(1500);
    await page.keyboard.press('Space');
    await sleep(3000);
    const from = await page.evaluate(() => drelsMarks.length);
    await sleep(worldSeconds * 1000);
    const marks = (await page.evaluate(() => drelsMarks)).slice(from);
    let passes = 0;
    let ms = 0;
    for (let i = 1; i < marks.length; ++i) {
      if (marks[i - 1][1] !== 'POLL' || marks[i][1] !== 'POLL') continue;  // a tune between
      passes += 1;
      ms += marks[i][0] - marks[i - 1][0];
    }
    row('web page: pace at delayCount 50', `${(passes / (ms / 1000)).toFixed(2)} passes/s`,
        'within 5 % of 10');
    await context.close();
  }
} finally {
  await server.close();
  await site.close();
}
