// How the program ends in a page: Ctrl+C at once, and a statistics line that the browser's
// storage refuses with the message a file that cannot be written gives, the line not kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteAndBrowser, openPage, withDiagnosis, countdown } from './support.mjs';

const served = siteAndBrowser();

const status = (page) => page.page.evaluate(() => document.getElementById('status').textContent);

test('Ctrl+C ends the program at once, and the page says so', async () => {
  const context = await served.browser.newContext();
  const page = await openPage(context, served.site.url);
  await withDiagnosis('ending ctrl-c', page, async () => {
    await page.navigate('index.html');
    await page.waitForLine('the first countdown', (l) => countdown(l) !== null);
    await page.page.keyboard.press('Control+c');
    await page.page.waitForFunction(
      () => document.getElementById('status').textContent.includes('status 130'));
    assert.match(await status(page),
                 /^drels_e has ended \(status 130\): interrupted\. Reload the page/);
    const polls = page.lines().length;
    await new Promise((ok) => setTimeout(ok, 700));
    assert.equal(page.lines().length, polls, 'the program went on after Ctrl+C');
  });
  await context.close();
});

test('a line the browser\'s storage refuses ends the program with a message', async () => {
  const context = await served.browser.newContext();
  await context.addInitScript(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
    };
  });
  const page = await openPage(context, served.site.url);
  await withDiagnosis('ending storage refused', page, async () => {
    await page.navigate('index.html');
    await page.startWorld();
    // Enter is ignored while a worm eats: press it until the program ends.
    for (let i = 0; i < 30 && !(await status(page)).includes('has ended'); ++i) {
      await page.page.keyboard.press('Enter');
      await new Promise((ok) => setTimeout(ok, 1000));
    }
    const reason =
      "cannot write to DRELS.txt in this browser's storage: the quota has been exceeded";
    assert.ok((await status(page)).includes(`has ended (status 1): ${reason}.`),
              await status(page));
    assert.ok(page.log.console.some((l) => l.includes(reason)), 'no message in the console');
    assert.ok(!page.lines().some((l) => l.startsWith('APPEND ')), 'the line counted as kept');
  });
  await context.close();
});
