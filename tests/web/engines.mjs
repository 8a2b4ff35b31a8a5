// One small driver over the three browser engines, so that one test body runs in each:
// Debian's Chromium (playwright-core), Firefox ESR (puppeteer-core over WebDriver BiDi) and
// WebKitGTK's MiniBrowser (its WebDriver, WebKitWebDriver, by plain HTTP calls). Each driver has
//   goto(url), press(key), evaluate(fn, arg), screenshot(selector), download(selector), close()
// with Playwright's key names ("Space", "Enter", "Escape", "F1", "ArrowUp", "Minus"). Each
// browser keeps its profile, caches and downloads in a folder of its own, removed at close.
// The page's trace does not depend on the engine either: the test server puts the script of
// `traceScript` at the top of each page, and `tracePage` reads what it kept.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { chromiumPath, chromiumArgs, chromiumSandbox, sleep } from './support.mjs';
import { cropImage, decodePng, encodePng } from './image.mjs';

export const firefoxPath = process.env.DRELS_FIREFOX ?? '/usr/bin/firefox-esr';
export const webkitDriverPath = process.env.DRELS_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
export const miniBrowserPath = process.env.DRELS_MINIBROWSER ??
                               '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Where an engine cannot run here, the reason (a missing program, no X display), else null.
export function unavailable(engine) {
  const needs = { chromium: [chromiumPath()], firefox: [firefoxPath],
                  webkit: [webkitDriverPath, miniBrowserPath] }[engine];
  const missing = needs.filter((p) => !existsSync(p));
  if (missing.length) return `${missing.join(' and ')} not installed`;
  if (engine === 'webkit' && !process.env.DISPLAY) {
    return 'WebKitGTK\'s MiniBrowser has no headless mode: it needs an X display ' +
           '(scripts/with-display.sh gives it a virtual one, as scripts/test-web.sh does)';
  }
  return null;
}

// Resolves to a driver of `engine` whose page is `width` x `height` CSS pixels (WebKit: its
// window, of which the page gets what the window's frame leaves).
export async function launchEngine(engine, { width = 1400, height = 1100 } = {}) {
  const reason = unavailable(engine);
  if (reason) throw new Error(`cannot run ${engine}: ${reason}`);
  if (engine === 'chromium') return launchChromium(width, height);
  if (engine === 'firefox') return launchFirefox(width, height);
  if (engine === 'webkit') return launchWebKit(width, height);
  throw new Error(`no driver for ${engine}`);
}

// A folder for one browser's own files, with `downloads` in it.
async function browserHome(engine) {
  const home = await mkdtemp(join(tmpdir(), `drels-${engine}-`));
  const downloads = join(home, 'downloads');
  await mkdir(downloads);
  return { home, downloads, remove: () => rm(home, { recursive: true, force: true }) };
}

// Resolves to the file the browser saved in `folder` (once it is complete: browsers write a
// part file first): { name, text } with each byte one character.
async function savedFile(folder, seconds = 10) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const all = await readdir(folder);
    const names = all.filter((n) => !/\.(part|wkdownload)$|^\./.test(n));
    const partial = all.length !== names.length;
    if (names.length === 1 && !partial) {
      return { name: names[0], text: (await readFile(join(folder, names[0]))).toString('latin1') };
    }
    if (names.length > 1) throw new Error(`more than one download: ${names}`);
    if (Date.now() > deadline) throw new Error(`no download saved within ${seconds} s`);
    await sleep(50);
  }
}

async function launchChromium(width, height) {
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true,
                                          args: chromiumArgs, chromiumSandbox });
  const page = await browser.newPage({ viewport: { width, height } });
  return {
    engine: 'chromium',
    version: browser.version(),
    goto: (url) => page.goto(url).then(() => {}),
    press: (key) => page.keyboard.press(key),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    screenshot: (selector) => page.locator(selector).screenshot(),
    download: async (selector) => {
      const [saved] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
      return { name: saved.suggestedFilename(),
               text: (await readFile(await saved.path())).toString('latin1') };
    },
    close: () => browser.close(),
  };
}

async function launchFirefox(width, height) {
  // Headless Firefox needs nothing else as root. Its profile is puppeteer's, a new one, with
  // Firefox's own traffic (updates, telemetry, suggestions) turned off; what it keeps beside the
  // profile goes to the folder of its own, and downloads are saved there without a question.
  const own = await browserHome('firefox');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath,
    headless: true,
    env: { ...process.env, XDG_CONFIG_HOME: join(own.home, 'config'),
           XDG_CACHE_HOME: join(own.home, 'cache'), XDG_DATA_HOME: join(own.home, 'data') },
    extraPrefsFirefox: { 'browser.shell.checkDefaultBrowser': false,
                         'browser.download.folderList': 2,
                         'browser.download.dir': own.downloads,
                         'browser.download.useDownloadDir': true,
                         'browser.download.always_ask_before_handling_new_types': false },
  }).catch(async (error) => {
    await own.remove();
    throw error;
  });
  let page;
  try {
    page = (await browser.pages())[0] ?? (await browser.newPage());
    await page.setViewport({ width, height }).catch(async (error) => {
      // Beside the viewport's own command puppeteer sends the screen orientation's, which
      // Firefox ESR 140 does not know: the viewport is set all the same, once that command is
      // through.
      if (!/unknown command emulation\.setScreenOrientationOverride/.test(error.message)) {
        throw error;
      }
      await page.waitForFunction((w, h) => innerWidth === w && innerHeight === h, {}, width,
                                 height);
    });
  } catch (error) {
    // A browser left running would keep the test's process, and so the whole run, going.
    await browser.close().catch(() => {});
    await own.remove();
    throw error;
  }
  return {
    engine: 'firefox',
    version: await browser.version(),
    goto: (url) => page.goto(url).then(() => {}),
    // puppeteer's WebDriver BiDi keyboard knows the space bar only by its character.
    press: (key) => page.keyboard.press(key === 'Space' ? ' ' : key),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    screenshot: async (selector) => Buffer.from(await (await page.$(selector)).screenshot()),
    download: async (selector) => {
      await page.click(selector);
      return savedFile(own.downloads);
    },
    close: async () => {
      try {
        await browser.close();
      } finally {
        await own.remove();
      }
    },
  };
}

// A free TCP port on the loopback, for the WebDriver server.
async function freePort() {
  const server = createServer();
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

// WebDriver's codes for the keys that have no character of their own.
const webDriverKeys = {
  Enter: '\uE007', Escape: '\uE00C', Space: ' ', Tab: '\uE004', Backspace: '\uE003',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Minus: '-', Equal: '=', Period: '.', Control: '\uE009', Alt: '\uE00A', Shift: '\uE008',
};
for (let i = 1; i <= 12; ++i) webDriverKeys[`F${i}`] = String.fromCharCode(0xe031 + i - 1);

function webDriverKey(name) {
  const code = webDriverKeys[name] ?? (name.length === 1 ? name : null);
  if (code === null) throw new Error(`no WebDriver key for ${name}`);
  return code;
}

async function launchWebKit(width, height) {
  const port = await freePort();
  const driverLog = [];
  // MiniBrowser needs nothing else as root (its sandbox is off unless asked for). It keeps its
  // data, caches and downloads where the XDG folders say: here, the folder of its own.
  const own = await browserHome('webkit');
  const config = join(own.home, 'config');
  await mkdir(config);
  await writeFile(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${own.downloads}"\n`);
  const env = { ...process.env, XDG_CONFIG_HOME: config, XDG_CACHE_HOME: join(own.home, 'cache'),
                XDG_DATA_HOME: join(own.home, 'data') };
  const driver = spawn(webkitDriverPath, [`--port=${port}`],
                       { stdio: ['ignore', 'pipe', 'pipe'], env });
  for (const stream of [driver.stdout, driver.stderr]) {
    stream.on('data', (d) => driverLog.push(String(d)));
  }
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) {
      const { error, message } = reply.value ?? {};
      throw new Error(`WebDriver ${method} ${path}: ${error}: ${message}`);
    }
    return reply.value;
  };
  // The driver takes connections a moment after it starts.
  let session = null;
  for (let attempt = 0; !session; ++attempt) {
    try {
      session = await call('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
          binary: miniBrowserPath, args: ['--automation'] } } },
      });
    } catch (error) {
      if (attempt >= 100 || driver.exitCode !== null) {
        driver.kill();
        await own.remove();
        throw new Error(`WebKitWebDriver gave no session: ${error.message}\n${driverLog.join('')}`);
      }
      await sleep(100);
    }
  }
  const s = `/session/${session.sessionId}`;
  await call('POST', `${s}/window/rect`, { width, height });
  const element = async (selector) => {
    const found = await call('POST', `${s}/element`, { using: 'css selector', value: selector });
    return Object.values(found)[0];
  };
  const keys = (names) => {
    const down = names.map((n) => ({ type: 'keyDown', value: webDriverKey(n) }));
    const up = [...names].reverse().map((n) => ({ type: 'keyUp', value: webDriverKey(n) }));
    return call('POST', `${s}/actions`, { actions: [{ type: 'key', id: 'keyboard',
                                                      actions: [...down, ...up] }] });
  };
  return {
    engine: 'webkit',
    version: session.capabilities.browserVersion,
    goto: (url) => call('POST', `${s}/url`, { url }).then(() => {}),
    // "Control+c" holds Control while c is pressed, as Playwright's names do.
    press: (key) => keys(key.length > 1 ? key.split('+') : [key]),
    // The function runs as an async script: its result (or its promise's) comes back.
    evaluate: async (fn, arg) => {
      const reply = await call('POST', `${s}/execute/async`, {
        script: `const done = arguments[arguments.length - 1];
                 Promise.resolve().then(() => (${fn})(arguments[0]))
                   .then((value) => done({ value }), (e) => done({ error: String(e) }));`,
        args: [arg ?? null],
      });
      if (reply?.error) throw new Error(`in the page: ${reply.error}`);
      return reply?.value;
    },
    // Cut from a screenshot of the whole view: WebKit's screenshot of the canvas element alone
    // showed what the canvas held seconds before (the banner missing from the about screen),
    // where the view showed it whole. The view's pixels are the device's (ratio 1 here).
    screenshot: async (selector) => {
      const box = await call('POST', `${s}/execute/sync`, {
        script: `const r = document.querySelector(arguments[0]).getBoundingClientRect();
                 return [r.left, r.top, r.width, r.height].map(Math.round);`,
        args: [selector],
      });
      const view = decodePng(Buffer.from(await call('GET', `${s}/screenshot`), 'base64'));
      return encodePng(cropImage(view, ...box));
    },
    download: async (selector) => {
      await call('POST', `${s}/element/${await element(selector)}/click`, {});
      return savedFile(own.downloads);
    },
    close: async () => {
      try {
        await call('DELETE', s);
      } finally {
        driver.kill();
        await new Promise((ok) => (driver.exitCode !== null ? ok() : driver.once('exit', ok)));
        await own.remove();
      }
    },
  };
}

// What the test server puts at the top of each page: the program's trace lines kept in the page
// (the program looks for drelsTrace when it starts), each key noted with whether the page kept
// it from the browser (its own handler has run by the time the event bubbles up to the window),
// and, with `silent`, a browser without WebAudio.
export function traceScript({ silent = false } = {}) {
  return `<script>
globalThis.drelsTraceLines = [];
globalThis.drelsTrace = (text) => {
  for (const l of text.split('\\n')) drelsTraceLines.push([l, performance.now()]);
};
addEventListener('keydown', (e) => {
  drelsTrace('KEY ' + e.code + ' ' + (e.defaultPrevented ? 'kept' : 'passed'));
});
${silent ? 'delete globalThis.AudioContext; delete globalThis.webkitAudioContext;' : ''}
</script>`;
}

// The trace of the driver's page: `lines()` resolves to every line since the last goto (read
// from the page on each call), `times` holds when the page noted each (performance.now(), in
// ms), `waitForLine` waits for one as support.mjs's does.
export function tracePage(driver) {
  const seen = [];
  const times = [];
  const helpers = {
    driver,
    times,
    async goto(url) {
      seen.length = 0;
      times.length = 0;
      await driver.goto(url);
    },
    async lines() {
      const fresh = await driver.evaluate(() => globalThis.drelsTraceLines?.splice(0) ?? []);
      for (const [line, time] of fresh) {
        seen.push(line);
        times.push(time);
      }
      return seen;
    },
    async waitForLine(what, test, { seconds = 30, from = 0 } = {}) {
      const deadline = Date.now() + seconds * 1000;
      for (let checked = from; ;) {
        const all = await helpers.lines();
        for (; checked < all.length; ++checked) {
          if (test(all[checked])) return { line: all[checked], index: checked };
        }
        if (Date.now() > deadline) throw new Error(`waited ${seconds} s for ${what}`);
        await sleep(50);
      }
    },
    // Presses `key` until a line that passes `test` follows (a worm eating ignores keys).
    async pressUntil(key, what, test, { seconds = 1.5, attempts = 20 } = {}) {
      for (let attempt = 0; attempt < attempts; ++attempt) {
        const from = (await helpers.lines()).length;
        await driver.press(key);
        try {
          return await helpers.waitForLine(what, test, { seconds, from });
        } catch {
          // ignored meanwhile: press again
        }
      }
      throw new Error(`the program never acted on ${key}: waited for ${what}`);
    },
  };
  return helpers;
}
