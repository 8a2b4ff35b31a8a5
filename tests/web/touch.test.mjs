// The page on a touch phone held upright (390 x 844 CSS pixels at device pixel ratio 3, in
// Chromium's device emulation): the picture the full width, the keys of the screen below it,
// finger-sized; a tap on the picture ends a countdown, the keys of the screen steer a worm and
// stop the program, and the status says so in view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, launchBrowser, openPage, withDiagnosis, countdown,
         secondPage } from './support.mjs';

let site;
let browser;
let page;

before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
                                             deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true });
  page = await openPage(context, site.url);
});

after(async () => {
  await browser?.close();
  await site?.close();
});

const step = (name, body) => test(name, () => withDiagnosis(`touch ${name}`, page, body));

// Taps the key of the screen labelled `key` until the program shows it acted (a worm eating
// ignores keys), and returns the trace line that showed it.
async function tapUntil(key, what, test) {
  const button = page.page.locator('#keys button', { has: page.page.locator(`kbd:text-is("${key}")`) });
  for (let attempt = 0; attempt < 20; ++attempt) {
    const from = page.lines().length;
    await button.tap();
    try {
      return await page.waitForLine(what, test, { seconds: 1.5, from });
    } catch {
      // ignored while a worm ate: tap again
    }
  }
  throw new Error(`the program never acted on the key ${key} of the screen: waited for ${what}`);
}

const boxOf = (selector) => page.page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
}, selector);

step('the picture is the full width, the keys below it and big enough for a finger', async () => {
  await page.navigate('index.html');
  await page.waitForLine('the first countdown', (l) => countdown(l) !== null);
  const picture = await boxOf('#screen');
  assert.ok(picture.left <= 0.5 && picture.right >= 389.5, `picture ${JSON.stringify(picture)}`);
  const keys = await page.page.evaluate(() => [...document.querySelectorAll('#keys button')]
    .map((b) => { const r = b.getBoundingClientRect(); return [b.textContent.trim(), r.top, r.bottom, r.width, r.height]; }));
  assert.equal(keys.length, 20, keys.map((k) => k[0]).join(', '));
  for (const [label, top, bottom, width, height] of keys) {
    assert.ok(top >= picture.bottom, `${label} lies over the picture`);
    assert.ok(bottom <= 844, `${label} is below the screen's edge`);
    assert.ok(width >= 44 && height >= 44, `${label} is ${width} x ${height}`);
  }
  const status = await boxOf('#bar');
  assert.ok(status.top >= picture.bottom && status.bottom <= 844, 'the bar is out of view');
  const hint = await boxOf('#hint');
  assert.match(await page.page.textContent('#hint'), /tap the picture/);
  assert.ok(hint.top >= picture.bottom && hint.bottom <= 844, 'the hint is out of view');
});

step('a tap on the picture ends each countdown, and lets the page sound', async () => {
  let from = page.lines().length;
  await page.page.tap('#screen');
  await page.waitForLine('the second page', secondPage, { from });
  from = page.lines().length;
  await page.page.tap('#screen');
  // A key at the second countdown: a world with the panel.
  await page.waitForLine('the world', (l) => l === 'PRINT 1 1 7 "DRELs               "',
                         { from });
  await page.waitForLine('the panel', (l) => l.startsWith('PRINT 1 42 7 "Len Rad Spd:"'),
                         { from });
  assert.equal(await page.page.textContent('#hint'), '', 'the hint stays after the taps');
  // A tap is the gesture after which the browser lets the page sound.
  await page.waitForLine('the closing fanfare through WebAudio', (l) => l.startsWith('SOUND '),
                         { from });
});

step('the keys of the screen steer a worm', async () => {
  const selected = await tapUntil('F5', 'worm 1 selected', (l) => /^PRINT 1 1 \d+ "DRELs 1\./.test(l));
  await tapUntil('F1', 'worm 1 longer', (l) => l.startsWith('PRINT 1 1 3 "DRELs longer'));
  await tapUntil('→', 'a larger feed point', (l) => l.startsWith('PRINT 1 1 ') && l.includes('"DRELs feedpoint R21'));
  assert.ok(!page.lines().slice(selected.index).some((l) => l.startsWith('WORLD ')));
});

step('the Enter key of the screen stops the program, and the status says so in view',
     async () => {
       const from = page.lines().length;
       await tapUntil('Enter', 'the line appended', (l) => l.startsWith('APPEND '));
       await page.waitForLine('the end', (l) => l === 'END', { from, seconds: 15 });
       await page.page.waitForFunction(
         () => document.getElementById('status').textContent.includes('has ended'));
       const status = await boxOf('#status');
       assert.ok(status.top >= 0 && status.bottom <= 844, `status at ${JSON.stringify(status)}`);
       assert.match(await page.page.textContent('#status'),
                    /drels_e has ended\. Reload the page to start it again\./);
     });

step('the Dutch page labels its keys in Dutch, and a tap ends its countdown', async () => {
  await page.navigate('drels2.html');
  await page.waitForLine('the first countdown', (l) => countdown(l) !== null);
  const labels = await page.page.evaluate(() => Object.fromEntries(
    [...document.querySelectorAll('#keys button')].map((b) => [b.dataset.key,
                                                             b.lastChild.textContent.trim()])));
  assert.deepEqual([labels.F1, labels.F9, labels['0'], labels[' '], labels.Escape],
                   ['verlengen', 'verkorten', 'koppelen', 'wissen, info', 'omtrent'],
                   JSON.stringify(labels));
  const from = page.lines().length;
  await page.page.tap('#screen');
  await page.waitForLine('the second page', secondPage, { from });
});
