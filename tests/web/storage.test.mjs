// DRELS.txt when the browser keeps nothing for the page, or writes nothing: said at the start,
// the link explains instead of giving an empty file (or gives what is stored), and the end's
// message is whole on the picture (broken between words) and in the status (one full stop); and
// the download keeps every stored character.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { siteAndBrowser, openPage, withDiagnosis, countdown } from './support.mjs';

const served = siteAndBrowser();

const status = (page) => page.page.textContent('#status');

// Clicks the download link; resolves to the downloaded text (as bytes) or null when none came.
async function download(page) {
  const came = page.page.waitForEvent('download', { timeout: 2000 }).catch(() => null);
  await page.page.click('#statistics');
  const file = await came;
  return file ? readFile(await file.path()) : null;
}

// Chromium's words when a page's site data are blocked.
const denied = "Failed to read the 'localStorage' property from 'Window': " +
               'Access is denied for this document.';

test('storage refused to the page is said at the start, and the end says it once', async () => {
  const context = await served.browser.newContext({ viewport: { width: 1024, height: 768 },
                                             acceptDownloads: true });
  await context.addInitScript((message) => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException(message, 'SecurityError'); },
    });
  }, denied);
  const page = await openPage(context, served.site.url);
  await withDiagnosis('storage refused', page, async () => {
    await page.navigate('index.html');
    await page.waitForLine('the first countdown', (l) => countdown(l) !== null);
    assert.ok((await status(page)).includes(
      `DRELS.txt cannot be written: the end of a world will stop the program (${denied})`),
              await status(page));
    assert.equal(await download(page), null, 'the link gave a file');
    assert.ok((await status(page)).includes('There is no DRELS.txt to download'),
              await status(page));

    await page.startWorld();
    for (let i = 0; i < 30 && !(await status(page)).includes('has ended'); ++i) {
      await page.page.keyboard.press('Enter');
      await new Promise((ok) => setTimeout(ok, 1000));
    }
    const reason = `cannot open DRELS.txt in this browser's storage: ${denied}`;
    const said = await status(page);
    assert.ok(said.includes(`has ended (status 1): ${reason} Reload the page`), said);
    assert.ok(!said.includes('..'), said);
    // On the picture, broken between words.
    const rows = [28, 29, 30].map((row) => page.lines().findLast(
      (l) => l.startsWith(`PRINT ${row} 1 15 `)));
    assert.deepEqual(rows.map((l) => /"(.*)"$/.exec(l ?? '')?.[1].trimEnd()), [
      "cannot open DRELS.txt in this browser's storage: Failed to read the",
      "'localStorage' property from 'Window': Access is denied for this document.",
      '',
    ]);
  });
  await context.close();
});

const key = 'drels_e/DRELS.txt';

// A storage that reads but refuses writes, each case said at the start, and what it holds
// still downloads: a private mode that refuses every write, a full storage, and one with room
// for less than a record (which a write of nothing would not notice).
test('storage that reads but refuses writes is said at the start; what it holds downloads',
     async () => {
       const cases = [
         { name: 'private mode', error: 'SecurityError', room: 0, message: 'The operation is insecure.',
           said: 'This browser keeps nothing for this page, so DRELS.txt cannot be written' },
         { name: 'full', error: 'QuotaExceededError', room: 0,
           message: 'The quota has been exceeded.',
           said: "The storage that this browser keeps for this page is full (or has no room left for a line), so DRELS.txt cannot be written" },
         { name: 'room for less than a line', error: 'QuotaExceededError', room: 40,
           message: 'The quota has been exceeded.',
           said: "The storage that this browser keeps for this page is full (or has no room left for a line), so DRELS.txt cannot be written" },
       ];
       for (const c of cases) {
         const context = await served.browser.newContext({ acceptDownloads: true });
         await context.addInitScript(([name, { error, room, message }]) => {
           try {
             localStorage.setItem(name, 'kept line\r\n');
           } catch {
             // a document without storage of its own (about:blank)
           }
           const setItem = Storage.prototype.setItem;
           Storage.prototype.setItem = function (item, value) {
             if (String(item).length + String(value).length > room) {
               throw new DOMException(message, error);
             }
             return setItem.call(this, item, value);
           };
         }, [key, c]);
         const page = await openPage(context, served.site.url);
         await withDiagnosis(`storage refusing writes: ${c.name}`, page, async () => {
           await page.navigate('index.html');
           await page.waitForLine('the first countdown', (l) => countdown(l) !== null);
           assert.ok((await status(page)).includes(
             `${c.said}: the end of a world will stop the program (${c.message})`),
                     `${c.name}: ${await status(page)}`);
           assert.deepEqual(await download(page), Buffer.from('kept line\r\n', 'latin1'));
         });
         await context.close();
       }
     });

test('the download is the stored text: the program\'s bytes as they are, other characters whole',
     async () => {
       const cases = [
         { name: 'nothing stored yet', stored: null, file: null },
         { name: 'bytes of the program', stored: 'caf\u00e9 line\r\n',
           file: Buffer.from('caf\u00e9 line\r\n', 'latin1') },
         { name: 'characters above U+00FF', stored: 'Zo\u00eb \u2713 \u{1f41b} line\r\n',
           file: Buffer.from('Zo\u00eb \u2713 \u{1f41b} line\r\n', 'utf8') },
       ];
       for (const c of cases) {
         const context = await served.browser.newContext({ acceptDownloads: true });
         if (c.stored !== null) {
           await context.addInitScript(([name, text]) => {
             try {
               localStorage.setItem(name, text);
             } catch {
               // a document without storage of its own (about:blank)
             }
           }, [key, c.stored]);
         }
         const page = await openPage(context, served.site.url);
         await withDiagnosis(`storage download ${c.name}`, page, async () => {
           await page.navigate('index.html');
           await page.waitForLine('the first countdown', (l) => countdown(l) !== null);
           const file = await download(page);
           if (c.file === null) {
             assert.equal(file, null, `${c.name}: the link gave a file`);
             assert.ok((await status(page)).includes('DRELS.txt is still empty'),
                       await status(page));
           } else {
             assert.deepEqual(file, c.file, c.name);
           }
         });
         await context.close();
       }
     });
