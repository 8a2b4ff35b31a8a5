// The worlds view in Chromium, on a desktop window and on phones: the stored DRELS.txt as a
// table, newest first, with every line that is not a record listed as such, two charts drawn,
// and a DRELS.txt opened from disk shown the same way.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { siteAndBrowser, openPage, withDiagnosis } from './support.mjs';

const served = siteAndBrowser();

// The lines of a file: the example record of a world, a world of 1000 minutes (its field
// overflows: "%" and the whole number, every later group to the right), a hand edit, a world
// with a negative feed point sum and 100 urges, and a line cut short.
const lines = [
  '12-21-1995,16:12:05,  7      3 12 20  9 13  7 15  0  1 ',
  '01-02-2027,10:00:00,%1000      0  5  5  5  6  6  6  0  0 ',
  'my own note',
  '01-03-2027,11:00:00,  2     -4  1  5  5  6  6  6 %100  0 ',
  '01-04-2027,12:00:00,  2      4  1  5  5  6  6',
];
// The table's rows as they read, newest first.
const expected = [
  ['5', 'not a record: 01-04-2027,12:00:00,  2      4  1  5  5  6  6'],
  ['4', '2027-01-03 11:00:00', '2', '-4', '1 5 5', '6 6 6', '100 0', 'worm 1 dies: length'],
  ['3', 'not a record: my own note'],
  ['2', '2027-01-02 10:00:00', '1000', '0', '5 5 5', '6 6 6', '0 0', 'none (ended by Enter)'],
  // Worm 1's thickness 20 and worm 2's stretch 15 are both at their bound.
  ['1', '1995-12-21 16:12:05', '7', '3', '12 20 9', '13 7 15', '0 1', 'more than one'],
];
const file = lines.join('\r\n') + '\r\n';

// The rows of the table, the summary, whether both charts hold a drawing, and whether the page
// is wider than the window (the table may scroll in its own box, the page may not).
const seen = (page) => page.page.evaluate(() => {
  const drawn = (id) => {
    const canvas = document.getElementById(id);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) return true;
    return false;
  };
  return {
    rows: [...document.querySelectorAll('#worlds tbody tr')].map(
      (tr) => [...tr.cells].map((td) => td.textContent.trim())),
    summary: document.getElementById('summary').textContent,
    charts: drawn('minutes') && drawn('ends'),
    wider: document.documentElement.scrollWidth > document.documentElement.clientWidth,
  };
});

const viewports = [
  { name: '1024 x 768', viewport: { width: 1024, height: 768 }, ratio: 1 },
  { name: '320 x 568 touch at ratio 3', viewport: { width: 320, height: 568 }, ratio: 3,
    touch: true },
];

for (const v of viewports) {
  test(`${v.name}: the stored worlds, and a file from disk, as a table and charts`, async () => {
    const context = await served.browser.newContext({
      viewport: v.viewport, deviceScaleFactor: v.ratio, hasTouch: !!v.touch,
      isMobile: !!v.touch });
    await context.addInitScript((text) => {
      try {
        localStorage.setItem('drels_e/DRELS.txt', text);
      } catch {
        // a document without storage of its own (about:blank)
      }
    }, file);
    const page = await openPage(context, served.site.url);
    await withDiagnosis(`worlds ${v.name}`, page, async () => {
      await page.navigate('worlds.html?program=drels_e');
      await page.page.waitForSelector('#worlds tbody tr');
      let s = await seen(page);
      assert.deepEqual(s.rows, expected);
      assert.match(s.summary, /^3 worlds, 2 lines not a record, from this browser's drels_e\/DRELS.txt/);
      assert.ok(s.charts, 'a chart is blank');
      assert.ok(!s.wider, `${v.name}: the page is wider than the window`);
      // The Dutch build's stored file is empty.
      await page.page.selectOption('#source', 'drels2');
      s = await seen(page);
      assert.deepEqual(s.rows, []);
      assert.match(s.summary, /^No worlds yet/);
      // A file from disk, read in the page: its first line only, with a line end of LF.
      await page.page.setInputFiles('#file', { name: 'DRELS.txt', mimeType: 'text/plain',
                                               buffer: Buffer.from(`${lines[0]}\n`, 'latin1') });
      await page.page.waitForFunction(() =>
        document.getElementById('summary').textContent.includes('the file DRELS.txt'));
      s = await seen(page);
      assert.deepEqual(s.rows, [expected[4]]);
    });
    await context.close();
  });
}
