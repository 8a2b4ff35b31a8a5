// Real keys in WebKitGTK's MiniBrowser, pressed with xdotool (XTEST) into its window, made the
// active one on the X display, as a keyboard's reach it (WebDriver's keys go to the page
// straight). The function keys the page keeps reach the program; those the browser acts on
// first (F5 reloads, F11 is its full screen) never reach it, and the page says so and shows the
// keys of the screen, which have them. It runs on an X display of its own, with a window manager
// of its own: the other engines' tests run beside it, and a key pressed on a shared display
// could reach another browser's window (and theirs this one).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { serveSite, countdown } from './support.mjs';
import { launchEngine, traceScript, tracePage, unavailable } from './engines.mjs';

const missing = unavailable('webkit') ?? (() => {
  try {
    execFileSync('sh', ['-c', 'command -v xdotool'], { stdio: 'ignore' });
    return null;
  } catch {
    return 'xdotool not installed';
  }
})();

let site;
let driver;
let display;
after(async () => {
  await driver?.close();
  await site?.close();
  display?.close();
});

// A private Xvfb and openbox on it, made this process's DISPLAY (the browser the driver starts
// and xdotool take it from there).
async function privateDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with status ${code}`)));
  });
  process.env.DISPLAY = `:${number}`;
  delete process.env.XAUTHORITY;
  const wm = spawn('openbox', [], { stdio: 'ignore' });
  await sleep(1000);
  return { close: () => { wm.kill(); xvfb.kill(); } };
}

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

test('webkit: real function keys reach the program, or the page says the browser keeps them',
     { skip: missing && !process.env.DRELS_ALL_ENGINES ? missing : false }, async () => {
       assert.equal(missing, null, `cannot press real keys in MiniBrowser: ${missing}`);
       display = await privateDisplay();
       site = await serveSite(undefined, { inject: traceScript() });
       driver = await launchEngine('webkit');
       const page = tracePage(driver);
       await page.goto(`${site.url}index.html`);
       await page.waitForLine('the countdown', (l) => countdown(l) !== null);
       const window = xdotool('search', '--onlyvisible', '--class', 'MiniBrowser')
         .split('\n').at(-1);
       xdotool('windowactivate', '--sync', window);
       const said = await driver.evaluate(() => ({
         kept: document.getElementById('app').dataset.keptKeys.split(' ').filter(Boolean),
         status: document.getElementById('status').textContent,
         keys: document.getElementById('keys').classList.contains('shown'),
         onScreen: [...document.querySelectorAll('#keys button')].map((b) => b.dataset.key),
       }));
       // Each key pressed once (F5 last: it reloads), and whether the page then saw it.
       const reached = new Map();
       for (const key of ['F1', 'F2', 'F3', 'F4', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F5']) {
         await driver.evaluate(() => { globalThis.drelsNotReloaded = true; });
         const from = (await page.lines()).length;
         xdotool('key', '--clearmodifiers', key);
         await sleep(700);
         const still = await driver.evaluate(() => globalThis.drelsNotReloaded === true);
         const lines = await page.lines();
         reached.set(key, still && lines.slice(from).includes(`KEY ${key} kept`));
         if (key === 'F11' && !reached.get(key)) {
           xdotool('key', 'F11');  // the browser's full screen, left again
           await sleep(700);
         }
       }
       const notReached = [...reached].filter(([, r]) => !r).map(([k]) => k).sort();
       assert.deepEqual(notReached, [...said.kept].sort(),
                        `keys that never reached the page: ${notReached}; the page says ` +
                        `the browser keeps: ${said.kept}`);
       assert.ok(said.status.includes('This browser keeps F5'), said.status);
       assert.ok(said.keys, 'the keys of the screen are not shown');
       for (const key of said.kept) {
         assert.ok(said.onScreen.includes(key), `no ${key} among the keys of the screen`);
       }
     });
