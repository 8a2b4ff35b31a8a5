// The world's record in the browser's storage, as on the desktop: its minutes are the world's
// own when the browser's clock is set during the world, and a stored text whose last line has
// no line end gets one before the record.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteAndBrowser, openPage, withDiagnosis } from './support.mjs';

const served = siteAndBrowser();

const key = 'drels_e/DRELS.txt';

// The record's fields: date, time, and the minutes the world ran (the first number after them).
const minutesOf = (record) => Number(record.split(',')[2].slice(0, 3));

test('a clock set forward during the world leaves the record\'s minutes the world\'s own',
     async () => {
       const context = await served.browser.newContext();
       // The page's Date, moved on by drelsSetClockForward(ms) as when the user or NTP sets the
       // clock; performance.now(), the steady clock, goes on as it was.
       await context.addInitScript(() => {
         const SystemDate = Date;
         let offsetMs = 0;
         globalThis.drelsSetClockForward = (ms) => { offsetMs += ms; };
         globalThis.Date = class extends SystemDate {
           constructor(...args) {
             if (args.length === 0) super(SystemDate.now() + offsetMs);
             else super(...args);
           }
           static now() { return SystemDate.now() + offsetMs; }
         };
       });
       const page = await openPage(context, served.site.url);
       await withDiagnosis('record clock set', page, async () => {
         await page.navigate('index.html');
         const world = await page.startWorld();
         const threeHours = 3 * 3600 * 1000;
         const ahead = await page.page.evaluate((ms) => {
           globalThis.drelsSetClockForward(ms);
           return Date.now() - (performance.timeOrigin + performance.now());
         }, threeHours);
         assert.ok(Math.abs(ahead - threeHours) < 1000, `the page's clock is ${ahead} ms ahead`);
         await new Promise((ok) => setTimeout(ok, 1000));  // the world reads the set clock
         const record = await page.pressUntilAppended(world);
         assert.equal(record.length, 55, `record "${record}"`);
         assert.equal(minutesOf(record), 0, `record "${record}": minutes of the set clock`);
       });
       await context.close();
     });

test('a stored text without a final line end gets CR LF before the record', async () => {
  const context = await served.browser.newContext();
  const page = await openPage(context, served.site.url);
  const old = 'old line without line end';
  await page.page.addInitScript(([name, text]) => {
    try {
      localStorage.setItem(name, text);
    } catch {
      // a document without storage of its own (about:blank)
    }
  }, [key, old]);
  await withDiagnosis('record after open line', page, async () => {
    await page.navigate('index.html');
    const record = await page.pressUntilAppended(await page.startWorld());
    const stored = await page.page.evaluate((name) => localStorage.getItem(name), key);
    assert.equal(stored, `${old}\r\n${record}\r\n`);
  });
  await context.close();
});
