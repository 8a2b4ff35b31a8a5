// What the browser tests share: a static server on the loopback, Debian's Chromium driven by
// playwright-core, and a page whose console output and program trace are kept, so that a
// failing test can print what happened.
import { createServer } from 'node:http';
import { readFile, mkdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, join, normalize, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const siteDir = resolve(process.env.DRELS_WEB_SITE ?? join(here, '../../build-web/site'));
export const artifactsDir = resolve(process.env.DRELS_WEB_ARTIFACTS ??
                                    join(here, '../../build-web/test-artifacts'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Serves `root` on 127.0.0.1 at a free port; resolves to { url, close, setOffline }. With
// `inject`, that text is put at the top of each page's head, before the page's own scripts.
// setOffline(true) makes the site unreachable, as without a network: every connection is cut.
export async function serveSite(root = siteDir, { inject = '' } = {}) {
  let offline = false;
  const server = createServer(async (request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      let body = await readFile(file);
      if (inject && extname(file) === '.html') {
        body = Buffer.from(String(body).replace('<head>', `<head>\n${inject}`));
      }
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  // Closing ends the connections that browsers keep open, so that the site is gone at once.
  const close = () => new Promise((ok) => {
    server.close(ok);
    server.closeAllConnections();
  });
  const setOffline = (on) => {
    offline = on;
    if (on) server.closeAllConnections();
  };
  return { url: `http://127.0.0.1:${port}/`, close, setOffline };
}

// Chromium from the PATH (Debian's /usr/bin/chromium); playwright downloads none.
export function chromiumPath() {
  if (process.env.DRELS_CHROMIUM) return process.env.DRELS_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return '/usr/bin/chromium';
  }
}

// The machine's network is closed: nothing of Chromium's own may try to reach it.
export const chromiumArgs = ['--disable-gpu', '--disable-background-networking',
                             '--disable-component-update', '--disable-sync', '--no-first-run'];

// Chromium's sandbox cannot start as root (as CI runs); for any other user it stays on.
export const chromiumSandbox = process.getuid?.() !== 0;

export async function launchBrowser(options = {}) {
  const executablePath = chromiumPath();
  if (!existsSync(executablePath)) throw new Error(`no Chromium at ${executablePath}`);
  return chromium.launch({ executablePath, headless: true, args: chromiumArgs, chromiumSandbox,
                           ...options });
}

// The same browser as a server of its own, so that its processes can be found (for the
// performance measurement): resolves to { browser, pid, close }.
// The site served and a headless Chromium for the tests of one file, from before its first test
// to after its last: `site` and `browser` of what it returns are there by then.
export function siteAndBrowser() {
  let site;
  let browser;
  before(async () => {
    site = await serveSite();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await site?.close();
  });
  return { get site() { return site; }, get browser() { return browser; } };
}

// For an init script: the page as in a browser without WebAudio.
export function noAudio() {
  delete globalThis.AudioContext;
  delete globalThis.webkitAudioContext;
}

// For an init script after openPage's: every trace line kept in globalThis.drelsStamped with the
// page's steady clock and the audio's time then at the speakers (of a stand-in AudioContext
// that gives globalThis.drelsHeard), as [line, ms, seconds or null].
export function stampLines() {
  globalThis.drelsStamped = [];
  const pass = globalThis.drelsTrace;
  globalThis.drelsTrace = (line) => {
    globalThis.drelsStamped.push([line, performance.now(), globalThis.drelsHeard?.() ?? null]);
    pass(line);
  };
}

// The pace of a world's passes from the times of its polls (one a pass) and of its tunes, in
// milliseconds: passes a second between tunes (a tune holds the world still), and sleeps a
// second. A fast world's passes come in bursts a frame long, each begun in step with the clock
// after a sleep (a poll after a pause of over half a millisecond): they are counted from the
// first burst between two tunes to the last, whole bursts, as the passes of a burst run ahead
// of the clock. `ms` is the time so counted.
export function paceBetweenTunes(polls, tunes) {
  let passes = 0;
  let ms = 0;
  let sleeps = 0;
  let tune = 0;
  let first = -1;  // the first burst's first poll since the last tune
  let last = -1;   // the last burst's
  let bursts = 0;  // since the last tune
  const stretchEnds = () => {
    if (first >= 0 && last > first) {
      passes += last - first;
      ms += polls[last] - polls[first];
      sleeps += bursts - 1;
    }
    first = -1;
    last = -1;
    bursts = 0;
  };
  for (let i = 1; i < polls.length; ++i) {
    let tuneBetween = false;
    while (tune < tunes.length && tunes[tune] < polls[i]) {
      tuneBetween ||= tunes[tune] >= polls[i - 1];
      ++tune;
    }
    if (tuneBetween) stretchEnds();
    if (polls[i] - polls[i - 1] > 0.5) {
      if (first < 0) first = i;
      last = i;
      ++bursts;
    }
  }
  stretchEnds();
  return { perSecond: passes / (ms / 1000), sleepsPerSecond: sleeps / (ms / 1000), ms };
}

export async function launchBrowserServer() {
  const executablePath = chromiumPath();
  const server = await chromium.launchServer({ executablePath, headless: true,
                                               args: chromiumArgs, chromiumSandbox });
  const browser = await chromium.connect(server.wsEndpoint());
  return { browser, pid: server.process().pid, close: () => server.close() };
}

// A page of the site with everything it says kept: `console` (the page's console output),
// `trace` (the program's trace lines, text in UTF-8: WORLD n, PLAY "...", PRINT row column
// colour "...", APPEND "...", END, RUN "...", SOUND n for a tune's n samples handed to WebAudio,
// POLL), and `describe()` for a failure message.
export async function openPage(context, url) {
  const page = await context.newPage();
  const log = { console: [], trace: [] };
  await page.exposeFunction('drelsTraceToNode', (line) => log.trace.push(line));
  // The program looks for drelsTrace when it starts; lines are passed on in batches.
  await page.addInitScript(() => {
    const pending = [];
    let scheduled = false;
    globalThis.drelsTrace = (line) => {
      pending.push(line);
      if (!scheduled) {
        scheduled = true;
        setTimeout(() => {
          scheduled = false;
          globalThis.drelsTraceToNode(pending.splice(0).join('\n'));
        }, 20);
      }
    };
  });
  // Whether the browser was kept from acting on a key: the page's own handler has run by the
  // time the event bubbles up to the window.
  await page.addInitScript(() => {
    addEventListener('keydown', (e) => {
      globalThis.drelsTrace?.(`KEY ${e.code} ${e.defaultPrevented ? 'kept' : 'passed'}`);
    });
  });
  page.on('console', (m) => log.console.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.console.push(`pageerror: ${e.message}`));
  const lines = () => log.trace.flatMap((batch) => batch.split('\n'));
  const helpers = {
    page,
    log,
    lines,
    // Resolves to the first trace line (from `from` on) that matches; fails after `seconds`
    // naming `what` it waited for.
    async waitForLine(what, test, { seconds = 30, from = 0 } = {}) {
      const deadline = Date.now() + seconds * 1000;
      for (;;) {
        const all = lines();
        for (let i = from; i < all.length; ++i) {
          if (test(all[i])) return { line: all[i], index: i };
        }
        if (Date.now() > deadline) throw new Error(`waited ${seconds} s for ${what}`);
        await new Promise((ok) => setTimeout(ok, 50));
      }
    },
    // From the about screen into a world with sound and panel: a key at each countdown.
    async startWorld() {
      await helpers.waitForLine('the first countdown', (l) => countdown(l) !== null);
      const first = lines().length;
      await page.keyboard.press('Space');
      await helpers.waitForLine('the second page', secondPage, { from: first });
      const second = lines().length;
      await page.keyboard.press('Space');
      await helpers.waitForLine('the world', (l) => l === 'PRINT 1 1 7 "DRELs               "',
                                { from: second });
      return second;
    },
    // With Playwright's clock installed before the page was loaded: into a world as startWorld
    // does, on the clock as it runs (the world's start measures the machine's speed by reading
    // the clock flat out); then, once the world has made a pass, the clock stands still but for
    // the steps the test takes.
    async startWorldOnStillClock() {
      await helpers.startWorld();
      await helpers.waitForLine('a pass of the world', (l) => l === 'POLL',
                                { from: lines().length });
      const now = await page.evaluate(() => Date.now());
      await page.clock.pauseAt(now + 100);
    },
    // Presses Enter until the world's line is appended (trace lines from `from` on), and
    // returns the record: Enter is ignored while a worm eats; once it was taken, the next
    // presses only cut the pause before the line short.
    async pressUntilAppended(from) {
      for (let attempt = 0; attempt < 20; ++attempt) {
        await page.keyboard.press('Enter');
        try {
          const { line } = await helpers.waitForLine('the line appended',
                                                     (l) => l.startsWith('APPEND '),
                                                     { from, seconds: 1 });
          return /^APPEND "(.*)"$/.exec(line)[1];
        } catch {
          // not yet
        }
      }
      throw new Error('Enter never wrote the line');
    },
    async navigate(path) {
      log.trace.length = 0;
      await page.goto(url + path);
    },
    // The page's console output, the last trace lines and a screenshot, for a failing test.
    async describe(name) {
      await mkdir(artifactsDir, { recursive: true });
      const shot = join(artifactsDir, `${name.replace(/[^A-Za-z0-9]+/g, '_')}.png`);
      let saved = shot;
      try {
        await page.screenshot({ path: shot });
      } catch (e) {
        saved = `(no screenshot: ${e.message})`;
      }
      const all = lines();
      return [`screenshot: ${saved}`, 'page console:', ...log.console.map((l) => `  ${l}`),
              `last trace lines (${all.length} in all):`,
              ...all.filter((l) => l !== 'POLL').slice(-40).map((l) => `  ${l}`)].join('\n');
    },
  };
  return helpers;
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The about screen's countdown line ("-> Press a key......... 20 s" and the like): the seconds
// left in [1], or null.
export const countdown = (line) => /^PRINT 28 5 \d+ "-> .*\.\.\. ?(\d+) s"$/.exec(line);

// The second page of the about screen (its command list ends with ENTER in row 21).
export const secondPage = (line) => line.startsWith('PRINT 21 1 7 ') && line.includes('ENTER');

// Runs `body` and, when it fails, adds what the page said and showed to the error.
export async function withDiagnosis(name, helpers, body) {
  try {
    await body();
  } catch (error) {
    throw new Error(`${error.message}\n${await helpers.describe(name)}`, { cause: error });
  }
}
