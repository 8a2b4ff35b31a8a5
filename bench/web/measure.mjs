// The web page's figures in Chromium: navigation to the about screen's first frame (headless),
// and in a headed Chromium on the X display of $DISPLAY the processor time of the browser's
// processes, split by kind, on a blank page (silent, and sounding a short tone now and then), on
// the about screen and in a world at its start speed and at its fastest speed with the delay on
// (with WebAudio and without), the same in an app window (--app, as the page runs installed),
// and the pace of the world's passes at four speeds beside the desktop's. Prints one table row
// per figure; --cpu leaves out the navigation and the pace.
//   node bench/web/measure.mjs [--short] [--cpu] [--desktop-pace COUNT=PASSES_PER_S ...]
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { serveSite, chromiumPath, chromiumArgs, launchBrowserServer, noAudio,
         paceBetweenTunes, sleep } from '../../tests/web/support.mjs';

// playwright-core as the tests install it, in tests/web/node_modules.
const { chromium } = createRequire(new URL('../../tests/web/package.json', import.meta.url))(
  'playwright-core');

const short = process.argv.includes('--short');
// Only the processor time figures (no navigation, no pace).
const cpuOnly = process.argv.includes('--cpu');
const loads = short ? 3 : 10;
const blankSeconds = short ? 3 : 15;
const aboutSeconds = short ? 3 : 15;
const worldSeconds = short ? 4 : 60;
const toneSeconds = short ? 6 : 30;
const paceSeconds = short ? 3 : 20;
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// The desktop's pace at each delayCount, as scripts/measure-web.sh measured it.
const desktopPace = new Map();
process.argv.forEach((arg, i) => {
  if (arg !== '--desktop-pace') return;
  const [count, rate] = process.argv[i + 1].split('=');
  desktopPace.set(Number(count), Number(rate));
});

// What kind of Chromium process `pid` is, from its command line.
function processKind(pid) {
  let args;
  try {
    args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  } catch {
    return 'gone';
  }
  const type = (args.find((a) => a.startsWith('--type=')) ?? '--type=browser').slice(7);
  if (type === 'utility') {
    const sub = args.find((a) => a.startsWith('--utility-sub-type=')) ?? '';
    return sub.includes('audio') ? 'audio' : 'utility';
  }
  return { 'gpu-process': 'GPU', renderer: 'renderer', browser: 'browser' }[type] ?? type;
}

// User and system time, in clock ticks, of `root` and every process below it, by kind.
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
  const byPid = new Map();
  for (const [pid, t] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) {
      if (p === root) {
        byPid.set(pid, t);
        break;
      }
    }
  }
  return byPid;
}

// The share of one core the browser's processes used over `seconds`: { total, kinds } with the
// shares of the browser process, the renderers, the GPU process (the display compositor) and
// the audio service.
async function cpuShare(pid, seconds) {
  const before = treeTicks(pid);
  const start = performance.now();
  await sleep(seconds * 1000);
  const after = treeTicks(pid);
  const wall = (performance.now() - start) / 1000;
  const kinds = {};
  let total = 0;
  for (const [p, t] of after) {
    const share = (t - (before.get(p) ?? 0)) / ticksPerSecond / wall;
    const kind = processKind(p);
    kinds[kind] = (kinds[kind] ?? 0) + share;
    total += share;
  }
  return { total, kinds };
}

const percent = (share) => `${(share * 100).toFixed(1)} %`;
const split = ({ kinds }) => ['renderer', 'GPU', 'browser', 'audio']
  .filter((k) => kinds[k] !== undefined)
  .map((k) => `${k} ${(kinds[k] * 100).toFixed(1)}`).join(', ');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (figure, measured, goal) => console.log(`| ${figure} | ${measured} | ${goal} |`);

// A page of the English build whose trace keeps every line but POLL, and the time of each
// POLL: the main cycle polls the keys once a pass. In `page` (loaded again) where given.
async function openTracedPage(context, url, page = null) {
  await context.addInitScript(() => {
    globalThis.drelsLines = [];
    globalThis.drelsPolls = [];
    globalThis.drelsTrace = (line) => {
      if (line === 'POLL') {
        drelsPolls.push(performance.now());
      } else {
        drelsLines.push([performance.now(), line]);
      }
    };
  });
  page ??= await context.newPage();
  await page.goto(url);
  return page;
}

// The trace followed the program to where it is measured; from there it runs untraced, as
// users have it.
const untrace = (page) => page.evaluate(() => { globalThis.drelsTrace = null; });

const lineCount = (page) => page.evaluate(() => drelsLines.length);
const linesFrom = (page, from) => page.evaluate((n) => drelsLines.slice(n), from);

// Waits up to `seconds` for a trace line from `from` on that `test` accepts.
async function waitForLine(page, from, test, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    const found = (await linesFrom(page, from)).find(([, line]) => test(line));
    if (found) return found;
    await sleep(100);
  }
  throw new Error(`measure: waited ${seconds} s for a trace line in vain`);
}

// From the about screen into a world with sound and panel: a key at each countdown.
async function startWorld(page) {
  const countdown = (line) => /^PRINT 28 5 \d+ "-> /.test(line);
  await waitForLine(page, 0, countdown);
  await page.keyboard.press('Space');
  const second = await lineCount(page);
  await waitForLine(page, second, (l) => l.startsWith('PRINT 21 1 7 ') && l.includes('ENTER'));
  await waitForLine(page, await lineCount(page), countdown);
  const world = await lineCount(page);
  await page.keyboard.press('Space');
  await waitForLine(page, world, (l) => l === 'PRINT 1 1 7 "DRELs               "');
}

// Presses '+' ('NumpadAdd') or '-' ('Minus') until the program took it: it shows the new
// delayCount, rounded, on row 1, in the pass that read the key. A worm eating makes the pass
// read the key and drop it, so a press that two passes went by without taking is pressed again.
async function press(page, key) {
  const word = key === 'Minus' ? 'faster' : 'slower';
  const shown = new RegExp(`^PRINT 1 1 \\d+ "DRELs ${word} +\\d+"$`);
  const deadline = Date.now() + 60000;
  while (Date.now() < deadline) {
    const from = await lineCount(page);
    await page.keyboard.press(key);
    const polled = await page.evaluate(() => drelsPolls.length);
    for (;;) {
      // The lines and the polls read together, so that a pass's line is there with its poll.
      const [lines, polls] = await page.evaluate(
        (n) => [drelsLines.slice(n).map(([, line]) => line), drelsPolls.length], from);
      if (lines.some((line) => shown.test(line))) return;
      if (polls >= polled + 2 || Date.now() > deadline) break;  // dropped: press again
      await sleep(50);
    }
  }
  throw new Error(`measure: the program never took ${key}`);
}

// Passes per second over `seconds`, between tunes: the pass delay and the work of a pass,
// presents included (see paceBetweenTunes).
async function pace(page, seconds) {
  const from = await page.evaluate(() => [drelsPolls.length, drelsLines.length]);
  await sleep(seconds * 1000);
  const [polls, lines] = await page.evaluate(([p, l]) => [drelsPolls.slice(p), drelsLines.slice(l)],
                                             from);
  const tunes = lines.filter(([, line]) => line.startsWith('PLAY ')).map(([t]) => t);
  return paceBetweenTunes(polls, tunes).perSecond;
}

// In a blank page, after a key (the gesture that lets a page sound): a quarter of a second of a
// square wave every `period` seconds through WebAudio, the context suspended between them, as
// the program's tunes are played. What the browser does around sound, without the program.
async function soundTones(page, period) {
  await page.setContent('<title>blank</title><body tabindex="0">');
  await page.focus('body');
  await page.keyboard.press('Space');
  await page.evaluate((seconds) => {
    const context = new AudioContext({ latencyHint: 'playback' });
    const tone = () => {
      context.resume().catch(() => {});
      const count = Math.round(context.sampleRate / 4);
      const buffer = context.createBuffer(1, count, context.sampleRate);
      const samples = buffer.getChannelData(0);
      const half = context.sampleRate / 880 / 2;
      for (let i = 0; i < count; ++i) samples[i] = Math.floor(i / half) % 2 ? 0.3 : -0.3;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(context.destination);
      source.start();
      setTimeout(() => context.suspend().catch(() => {}), 550);
    };
    tone();
    setInterval(tone, seconds * 1000);
  }, period);
  await sleep(2000);
}

// From the about screen's first frame into a world at its start speed, untraced: a key at each
// countdown, then the fanfare and the start's speed measurement.
async function enterWorld(page) {
  await page.keyboard.press('Space');
  await sleep(1500);
  await page.keyboard.press('Space');
  await sleep(3000);
}

// The browser process of the Chromium that runs on profile `dir`: the one of its command line
// that has no --type.
function browserPid(dir) {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let args;
    try {
      args = readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0');
    } catch {
      continue;
    }
    if (args.includes(`--user-data-dir=${dir}`) && !args.some((a) => a.startsWith('--type='))) {
      return Number(name);
    }
  }
  throw new Error(`measure: no browser process on ${dir}`);
}

// `url` as an installed app shows it: Chromium's --app window, without tab strip and toolbar,
// on a profile of its own. Resolves to { context, page, pid, close }.
async function openAppWindow(url, size) {
  const dir = mkdtempSync(join(tmpdir(), 'drels-measure-app-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath(), headless: false, viewport: null,
    args: [...chromiumArgs, `--app=${url}`, `--window-size=${size.width},${size.height}`],
    ignoreDefaultArgs: ['about:blank'],  // the app's window the only one
  });
  try {
    const page = context.pages()[0] ?? await context.waitForEvent('page');
    const pid = browserPid(dir);
    return {
      context, page, pid,
      close: async () => {
        await context.close();
        rmSync(dir, { recursive: true, force: true });
      },
    };
  } catch (e) {
    await context.close();
    rmSync(dir, { recursive: true, force: true });
    throw e;
  }
}

const site = await serveSite();
try {
  // Navigation to the first frame of the about screen, each load in a fresh context, headless
  // as the other tests run.
  if (!cpuOnly) {
    const server = await launchBrowserServer();
    try {
      const frames = [];
      for (let i = 0; i < loads; ++i) {
        const context = await server.browser.newContext();
        const page = await context.newPage();
        await page.goto(`${site.url}index.html`);
        await page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0, null,
                                   { timeout: 10000 });
        frames.push(await page.evaluate(() => globalThis.drelsFirstFrameMs));
        await context.close();
      }
      row('web page: navigation to the first frame (headless)',
          `${Math.round(median(frames))} ms (median of ${loads})`, '≤ 1 s');
    } finally {
      await server.close();
    }
  }

  // Headed: a window on the X display as a user has it, with its tab strip and toolbar, and
  // software compositing (the virtual display has no GPU).
  const server = await chromium.launchServer({ executablePath: chromiumPath(), headless: false,
                                               args: chromiumArgs });
  const browser = await chromium.connect(server.wsEndpoint());
  const pid = server.process().pid;
  const viewport = { width: 1280, height: 900 };
  let blank;
  const above = (share, base = blank) => `${percent(share.total)} of a core, ` +
                                         `${percent(share.total - base.total)} above the ` +
                                         `blank page (${split(share)})`;
  try {
    {
      const context = await browser.newContext({ viewport });
      const page = await context.newPage();
      await page.goto('about:blank');
      await sleep(2000);
      blank = await cpuShare(pid, blankSeconds);
      row(`web page: browser CPU, blank page (headed, ${blankSeconds} s)`,
          `${percent(blank.total)} of a core (${split(blank)})`, 'reported');
      await context.close();
    }

    // What sound itself costs the browser: a tone every 5 s shows and hides the tab's "playing
    // audio" indicator at each one (Chromium holds it 2 s after the sound), a tone every 1.5 s
    // keeps it shown.
    for (const period of [5, 1.5]) {
      const context = await browser.newContext({ viewport });
      const page = await context.newPage();
      await soundTones(page, period);
      const tones = await cpuShare(pid, toneSeconds);
      row(`web page: browser CPU, blank page, a 0.25 s tone every ${period} s ` +
          `(headed, ${toneSeconds} s)`, above(tones), 'reported');
      await context.close();
    }

    // The about screen and a world at its start speed, without an observer in the page.
    {
      const context = await browser.newContext({ viewport });
      const page = await context.newPage();
      await page.goto(`${site.url}index.html`);
      await page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0);
      await sleep(500);
      const about = await cpuShare(pid, aboutSeconds);
      row(`web page: browser CPU, about (headed, ${aboutSeconds} s)`, above(about), '≤ 5 %');
      await enterWorld(page);
      const world = await cpuShare(pid, worldSeconds);
      row(`web page: browser CPU, world at start speed (headed, ${worldSeconds} s)`, above(world),
          '≤ 3 % above the blank page');
      await context.close();
    }

    // The same world without WebAudio: the page's own work, without what the browser does
    // around each tune it hears (its tab's audio indicator, the audio service).
    {
      const context = await browser.newContext({ viewport });
      await context.addInitScript(noAudio);
      const page = await context.newPage();
      await page.goto(`${site.url}index.html`);
      await page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0);
      await sleep(500);
      await enterWorld(page);
      const world = await cpuShare(pid, worldSeconds);
      row(`web page: browser CPU, world at start speed, no WebAudio (headed, ${worldSeconds} s)`,
          above(world), 'reported');
      await context.close();
    }

    // The fastest world that still waits: five presses of '-' taken make delayCount 1.5625,
    // one iteration a pass (a sixth switches the delay off, and the world computes flat out
    // between its tunes, on the desktop too). The page's trace follows the presses.
    for (const audio of [true, false]) {
      const context = await browser.newContext({ viewport });
      if (!audio) await context.addInitScript(noAudio);
      const page = await openTracedPage(context, `${site.url}index.html`);
      await startWorld(page);
      for (let i = 0; i < 5; ++i) await press(page, 'Minus');
      await untrace(page);
      await sleep(1000);
      const fast = await cpuShare(pid, worldSeconds);
      if (audio) {
        row(`web page: browser CPU, world at delayCount 1.5625 (headed, ${worldSeconds} s)`,
            above(fast), '≤ 6 % above the blank page');
      } else {
        row('web page: browser CPU, world at delayCount 1.5625, no WebAudio ' +
            `(headed, ${worldSeconds} s)`, above(fast), 'reported');
      }
      await context.close();
    }

    // The pace at delayCount 50 and 1.5625 (whole part 1) in one world; 2 and 4 in another,
    // from 1 (the delay off after six presses of '-') by '+'.
    if (!cpuOnly) {
      const measured = new Map();
      const context = await browser.newContext({ viewport });
      const page = await openTracedPage(context, `${site.url}index.html`);
      await startWorld(page);
      await sleep(1000);
      measured.set(50, await pace(page, paceSeconds));
      for (let i = 0; i < 5; ++i) await press(page, 'Minus');
      measured.set(1.5625, await pace(page, paceSeconds));
      await context.close();
      const again = await browser.newContext({ viewport });
      const other = await openTracedPage(again, `${site.url}index.html`);
      await startWorld(other);
      for (let i = 0; i < 6; ++i) await press(other, 'Minus');
      for (const count of [2, 4]) {
        await press(other, 'NumpadAdd');
        measured.set(count, await pace(other, paceSeconds));
      }
      await again.close();
      for (const c of [1.5625, 2, 4, 50]) {
        const web = measured.get(c);
        const desktop = desktopPace.get(c);
        const beside = desktop ? ` (desktop ${desktop.toFixed(2)}, ` +
                                 `${((web / desktop - 1) * 100).toFixed(1)} %)` : '';
        // A short run may see a worm eat throughout: a tune each pass, no pass between tunes.
        const measuredPace = Number.isFinite(web) ? `${web.toFixed(2)} passes/s${beside}`
                                                  : 'none (a worm ate throughout: a tune a pass)';
        row(`web page: pace at delayCount ${c} (headed)`, measuredPace,
            'within 5 % of the desktop\'s');
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }

  // The page as it runs once installed as an app: a window of its own without tab strip or
  // toolbar (Chromium's --app), each figure from a browser of its own beside a blank app
  // window's. Reported beside the tab's figures above, which are the ones judged.
  {
    let appBlank;
    {
      const app = await openAppWindow('data:text/html,<title>blank</title>', viewport);
      try {
        await sleep(2000);
        appBlank = await cpuShare(app.pid, blankSeconds);
        row(`web page: browser CPU, blank app window (headed, ${blankSeconds} s)`,
            `${percent(appBlank.total)} of a core (${split(appBlank)})`, 'reported');
        await soundTones(app.page, 5);
        const tones = await cpuShare(app.pid, toneSeconds);
        row(`web page: browser CPU, blank app window, a 0.25 s tone every 5 s ` +
            `(headed, ${toneSeconds} s)`,
            above(tones, appBlank).replace('blank page', 'blank app window'), 'reported');
      } finally {
        await app.close();
      }
    }
    const aboveApp = (share) => above(share, appBlank).replace('blank page', 'blank app window');
    {
      const app = await openAppWindow(`${site.url}index.html`, viewport);
      try {
        await app.page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0);
        await sleep(500);
        await enterWorld(app.page);
        const world = await cpuShare(app.pid, worldSeconds);
        row(`web page: browser CPU, world at start speed, app window (headed, ${worldSeconds} s)`,
            aboveApp(world), 'reported');
      } finally {
        await app.close();
      }
    }
    {
      const app = await openAppWindow(`${site.url}index.html`, viewport);
      try {
        // Loaded again with the trace, which the presses follow.
        await app.page.waitForFunction(() => globalThis.drelsFirstFrameMs > 0);
        const page = await openTracedPage(app.context, `${site.url}index.html`, app.page);
        await startWorld(page);
        for (let i = 0; i < 5; ++i) await press(page, 'Minus');
        await untrace(page);
        await sleep(1000);
        const fast = await cpuShare(app.pid, worldSeconds);
        row('web page: browser CPU, world at delayCount 1.5625, app window ' +
            `(headed, ${worldSeconds} s)`, aboveApp(fast), 'reported');
      } finally {
        await app.close();
      }
    }
  }
} finally {
  await site.close();
}
