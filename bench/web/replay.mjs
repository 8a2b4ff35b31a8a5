// The page's processor time judged against its floor, in a headed Chromium on the X display of
// $DISPLAY: in each of three conditions (a world at its start speed; at its fastest with the
// delay on, delayCount 1.5625, with the world's sound on; the same with its sound off, '.') the
// page runs a fixed window while its own putImageData rectangles and tones are recorded (and
// those of the seconds before it), and then a reference page of a few lines replays exactly
// those rectangles (onto a canvas of the same size and options, from an image of the page's
// buffer's size) and those tones (the same samples, at the same moments, through WebAudio as the
// page plays them) and is measured over a window of the same length. Three rounds, each begun
// with a blank page's window, the conditions interleaved, each a world of its own whose start
// its trace shows. Prints a row per window (processor time, frames/s and tones/min of page and
// reference) and per condition the ratio page/reference of the processor time above the blank
// page, summed over the rounds, with whether it meets its goal.
//   node bench/web/replay.mjs [--short]
import { readFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { serveSite, chromiumPath, chromiumArgs, sleep } from '../../tests/web/support.mjs';

const { chromium } = createRequire(new URL('../../tests/web/package.json', import.meta.url))(
  'playwright-core');

const short = process.argv.includes('--short');
const windowSeconds = short ? 5 : 20;
const rounds = short ? 1 : 3;
const settleMs = 3000;
const setUpMs = 500;  // the reference's canvas, images and audio made
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
const viewport = { width: 1280, height: 900 };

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

// User and system time, in clock ticks, of `root` and every process below it, by process.
function treeTicks(root) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;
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

// The browser's processor time over `seconds`, as a share of one core: { total, kinds }.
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
const split = ({ kinds }) => ['renderer', 'GPU', 'browser', 'audio']
  .filter((k) => kinds[k] !== undefined).map((k) => `${k} ${(kinds[k] * 100).toFixed(1)}`)
  .join(', ');

// In the page before its own scripts: its putImageData calls and the tones it starts are noted
// in globalThis.drelsRecord while that is an array, and its trace (every line but POLL) in
// globalThis.drelsLines while drelsTrace is set.
function recorder() {
  globalThis.drelsRecord = null;
  globalThis.drelsLines = [];
  globalThis.drelsPolls = 0;
  globalThis.drelsTrace = (line) => {
    if (line === 'POLL') ++globalThis.drelsPolls;
    else drelsLines.push(line);
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    globalThis.drelsRecord?.push({ at: performance.now(), put: [image.width, image.height, ...rest] });
    return put.call(this, image, ...rest);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    // The buffer itself: its samples are copied out after the window, which copying them here
    // would charge to the page.
    globalThis.drelsRecord?.push({ at: performance.now(), tone: this.buffer });
    return start.apply(this, args);
  };
}

// The reference: a canvas of the page's size and options, and the recorded events replayed at
// their moments, each run of rectangles of one moment in one task, as the page's frames come.
// Set up at once; the replay begins `delay` ms later, with what the page did in the seconds
// before its window.
function replay({ width, height, events, seconds, delay }) {
  document.body.style.margin = '0';
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = `${width / devicePixelRatio}px`;
  document.body.appendChild(canvas);
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const images = new Map();
  const imageOf = (w, h) => {
    const key = `${w}x${h}`;
    if (!images.has(key)) {
      const image = new ImageData(w, h);
      for (let i = 0; i < image.data.length; i += 4) {
        image.data[i] = (i >> 6) & 0xaa;
        image.data[i + 2] = 0xaa;
        image.data[i + 3] = 255;
      }
      images.set(key, image);
    }
    return images.get(key);
  };
  // Suspended until its first tone, as the page's is between tunes.
  const audio = new AudioContext({ latencyHint: 'playback' });
  audio.suspend().catch(() => {});
  let end = 0;
  let idle = null;
  const tone = ({ rate, samples }) => {
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    clearTimeout(idle);
    const buffer = audio.createBuffer(1, samples.length, rate);
    buffer.getChannelData(0).set(samples);
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    const start = Math.max(audio.currentTime, end);
    end = start + buffer.duration;
    source.start(start);
    const latency = (audio.baseLatency || 0) + (audio.outputLatency || 0);
    idle = setTimeout(() => { end = 0; audio.suspend().catch(() => {}); },
                      (end - audio.currentTime + latency + 0.25) * 1000);
  };
  const origin = performance.now() + delay;
  let next = 0;
  const run = () => {
    const now = performance.now() - origin;
    while (next < events.length && events[next].at <= now + 0.5) {
      const e = events[next++];
      if (e.put) {
        const [w, h, ...rest] = e.put;
        context.putImageData(imageOf(w, h), ...rest);
      } else {
        tone(e.tone);
      }
    }
    if (next < events.length) setTimeout(run, Math.max(0, events[next].at - (performance.now() - origin)));
  };
  setTimeout(run, delay);
  return new Promise((ok) => setTimeout(ok, delay + seconds * 1000));
}

// Frames (runs of rectangles a millisecond apart at most) a second and tones a minute, of the
// window that begins `from` ms into the events.
function counts(events, from, seconds) {
  let frames = 0;
  let last = -Infinity;
  let tones = 0;
  for (const e of events.filter((event) => event.at >= from && event.at < from + seconds * 1000)) {
    if (e.put) {
      if (e.at - last > 1) ++frames;
      last = e.at;
    } else {
      ++tones;
    }
  }
  return { fps: frames / seconds, tpm: tones / seconds * 60 };
}

async function waitForLine(page, test, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    if (await page.evaluate((source) => drelsLines.some(new Function('l', source)),
                            `return ${test};`)) return;
    await sleep(100);
  }
  throw new Error(`replay: waited ${seconds} s for a trace line matching ${test}`);
}

// Presses `key` until the program shows `shown` (a pattern) on row 1, in the pass that read
// the key; a press that two passes and half a second went by without is pressed again (a worm
// eating drops keys), so that no key is taken twice (a fast world makes two passes long before
// a key reaches the page).
async function pressUntil(page, key, shown) {
  const deadline = Date.now() + 60000;
  while (Date.now() < deadline) {
    const [from, polled] = await page.evaluate(() => [drelsLines.length, drelsPolls]);
    const pressed = Date.now();
    await page.keyboard.press(key);
    for (;;) {
      const [taken, polls] = await page.evaluate(([n, s]) => [
        drelsLines.slice(n).some((l) => new RegExp(s).test(l)), drelsPolls], [from, shown]);
      if (taken) return;
      if ((polls >= polled + 2 && Date.now() - pressed > 500) || Date.now() > deadline) break;
      await sleep(50);
    }
  }
  throw new Error(`replay: the program never took ${key}`);
}

// Five presses of '-' taken make delayCount 1.5625 (shown rounded, 2), the fastest world that
// still waits (a sixth switches the delay off: the world computes flat out).
async function fastest(page) {
  for (let i = 0; i < 5; ++i) await pressUntil(page, 'Minus', '^PRINT 1 1 \\d+ "DRELs faster +\\d+"$');
  await sleep(1000);  // a press taken twice would show by now
  const shown = await page.evaluate(() => drelsLines.filter((l) => / "DRELs (faster|slower) +\d+"$/.test(l)));
  if (shown.length !== 5 || !/ 2"$/.test(shown[4])) {
    throw new Error(`replay: after five presses of '-': ${shown.join(' / ')}`);
  }
}

const conditions = [
  { name: 'world at start speed', setUp: async () => {} },
  { name: 'world at delayCount 1.5625, sound on', setUp: fastest },
  { name: 'world at delayCount 1.5625, sound off', setUp: async (page) => {
    await fastest(page);
    await pressUntil(page, 'Period', '^PRINT 1 1 \\d+ "DRELs sound OFF');
  } },
];

const site = await serveSite();
const server = await chromium.launchServer({ executablePath: chromiumPath(), headless: false,
                                             args: chromiumArgs });
const browser = await chromium.connect(server.wsEndpoint());
const pid = server.process().pid;
const sums = conditions.map(() => ({ page: 0, reference: 0 }));
const row = (figure, measured, goal) => console.log(`| ${figure} | ${measured} | ${goal} |`);
try {
  for (let round = 1; round <= rounds; ++round) {
    // What the browser takes with a blank page, in this round: the figures are above it.
    const blankContext = await browser.newContext({ viewport });
    await (await blankContext.newPage()).setContent('<title>blank</title><body>');
    await sleep(settleMs);
    const blank = await cpuShare(pid, windowSeconds);
    await blankContext.close();
    row(`round ${round}, blank page (${windowSeconds} s)`,
        `${(blank.total * 100).toFixed(1)} % (${split(blank)}) of a core`, 'reported');
    for (const [i, condition] of conditions.entries()) {
      // The page: a world of its own, its start seen in its trace, then the window recorded.
      const context = await browser.newContext({ viewport });
      await context.addInitScript(recorder);
      const page = await context.newPage();
      await page.goto(`${site.url}index.html`);
      await waitForLine(page, '/^PRINT 28 5 \\d+ "-> /.test(l)');
      await page.keyboard.press('Space');
      await waitForLine(page, 'l.startsWith("PRINT 21 1 7 ") && l.includes("ENTER")');
      await sleep(300);
      await pressUntil(page, 'Space', '^PRINT 1 1 7 "DRELs               "$');
      await condition.setUp(page);
      await page.evaluate(() => { globalThis.drelsTrace = null; });
      // Chromium shows the tab's "playing audio" icon for 2 s after a sound and repaints its
      // window when it goes: the keys' signals stay out of the window. What the page does in
      // those seconds is recorded too and replayed before the reference's window, so that a
      // tone just before the window has its icon's change in both windows.
      await page.evaluate(() => { globalThis.drelsRecord = []; globalThis.drelsRecordFrom = performance.now(); });
      await sleep(settleMs);
      const windowFrom = await page.evaluate(() => performance.now() - drelsRecordFrom);
      const pageShare = await cpuShare(pid, windowSeconds);
      const recorded = await page.evaluate(() => {
        const events = globalThis.drelsRecord.map((e) => ({ ...e, at: e.at - drelsRecordFrom,
          ...(e.tone && { tone: { rate: e.tone.sampleRate,
                                  samples: Array.from(e.tone.getChannelData(0)) } }) }));
        globalThis.drelsRecord = null;
        const screen = document.getElementById('screen');
        return { width: screen.width, height: screen.height, events };
      });
      await context.close();
      // The reference, replaying that window.
      const again = await browser.newContext({ viewport });
      const reference = await again.newPage();
      await reference.setContent('<title>reference</title><body tabindex="0">');
      await reference.focus('body');
      await reference.keyboard.press('Space');  // the gesture that lets a page sound
      // Its canvas, images and audio made before the replay, as the page's were.
      const replaying = reference.evaluate(replay, { ...recorded, delay: setUpMs,
                                                     seconds: (windowFrom / 1000) + windowSeconds + 0.5 });
      await sleep(setUpMs + windowFrom);
      const referenceShare = await cpuShare(pid, windowSeconds);
      await replaying;
      await again.close();
      const seen = counts(recorded.events, windowFrom, windowSeconds);
      sums[i].page += pageShare.total - blank.total;
      sums[i].reference += referenceShare.total - blank.total;
      row(`round ${round}, ${condition.name} (${windowSeconds} s, canvas ${recorded.width} x ${recorded.height})`,
          `page ${(pageShare.total * 100).toFixed(1)} % (${split(pageShare)}), reference ` +
          `${(referenceShare.total * 100).toFixed(1)} % (${split(referenceShare)}) of a core; ` +
          `${seen.fps.toFixed(1)} frames/s, ${seen.tpm.toFixed(0)} tones/min`, 'reported');
    }
  }
  for (const [i, condition] of conditions.entries()) {
    const ratio = sums[i].page / sums[i].reference;
    row(`page/reference above the blank page, ${condition.name} (${rounds} rounds)`,
        `${ratio.toFixed(2)} (${ratio <= 1.1 ? 'met' : 'not met'})`, '≤ 1.1');
  }
} finally {
  await browser.close();
  await server.close();
  await site.close();
}
