// Installed and offline, in Debian's Chromium: each page can be installed as an app, after one
// visit both pages load and run with the site out of reach, and a new build that the site then
// serves replaces the kept one, its cache and the old one's gone.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cp, mkdtemp, readdir, readFile, rm, appendFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveSite, siteDir, launchBrowser, openPage, withDiagnosis, countdown, chromiumPath,
         chromiumArgs, chromiumSandbox } from './support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const webSources = join(here, '../../app/web');

let copy;  // the served site, a copy that the test builds anew
let site;
let browser;
let page;

before(async () => {
  copy = await mkdtemp(join(tmpdir(), 'drels-site-'));
  await cp(siteDir, copy, { recursive: true });
  site = await serveSite(copy);
  browser = await launchBrowser();
  page = await openPage(await browser.newContext(), site.url);
});

after(async () => {
  await browser?.close();
  await site?.close();
  if (copy) await rm(copy, { recursive: true, force: true });
});

const step = (name, body) => test(name, () => withDiagnosis(`offline ${name}`, page, body));

// The version in the served sw.js, and its list of files.
async function servedWorker() {
  const text = String(await readFile(join(copy, 'sw.js')));
  return { version: /const version = '([0-9a-f]+)'/.exec(text)[1],
           files: JSON.parse(/const files = (\[.*\]);/.exec(text)[1].replaceAll('\'', '"')) };
}

// The caches of the site, each with the files it holds (paths below the site).
const caches = () => page.page.evaluate(async () => {
  const kept = {};
  for (const name of await globalThis.caches.keys()) {
    const cache = await globalThis.caches.open(name);
    kept[name] = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
  }
  return kept;
});

async function waitForCaches(what, expected) {
  for (let i = 0; i < 300; ++i) {
    const kept = await caches();
    if (JSON.stringify(kept) === JSON.stringify(expected)) return;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  assert.deepEqual(await caches(), expected, what);
}

// Loads `path` and waits until its program runs: the about screen's countdown.
async function runs(path) {
  await page.navigate(path);
  await page.waitForLine(`the countdown of ${path}`, (l) => countdown(l) !== null);
}

step('after the first visit both pages load and run without the site', async () => {
  const { version, files } = await servedWorker();
  // Every file of the site but the worker itself is kept: a page that loads one more file
  // needs it listed for the worker too (app/web/CMakeLists.txt).
  assert.deepEqual((await readdir(copy)).filter((f) => f !== 'sw.js').sort(), [...files].sort(),
                   'the files of the site and those the service worker keeps');
  await runs('index.html');
  await waitForCaches('the files kept after the first visit',
                      { [`drels-/ ${version}`]: [...files].sort() });
  site.setOffline(true);
  for (const path of ['index.html', 'drels2.html', '']) await runs(path);
  assert.ok(await page.page.evaluate(() => navigator.serviceWorker.controller !== null),
            'no service worker controls the page');
});

step('a new build served replaces the kept one and its cache', async () => {
  const old = await servedWorker();
  // A new build: one of its files changed, so that its service worker is written anew.
  await appendFile(join(copy, 'drels_e.js'), '\nglobalThis.drelsNewBuild = true;\n');
  execFileSync('cmake', [`-DSITE=${copy}`, `-DFILES=${old.files.join(',')}`,
                         `-DTEMPLATE=${join(webSources, 'sw.js.in')}`,
                         '-P', join(webSources, 'service_worker.cmake')]);
  const fresh = await servedWorker();
  assert.notEqual(fresh.version, old.version, 'the new build has the old version');
  site.setOffline(false);
  // This visit still runs the old build, and brings the new one, which takes over once this
  // page's program has loaded; the old build's cache goes then.
  await runs('index.html');
  assert.equal(await page.page.evaluate(() => globalThis.drelsNewBuild), undefined,
               'the visit that found the new build ran it at once');
  await waitForCaches('the files kept after the new build',
                      { [`drels-/ ${fresh.version}`]: [...fresh.files].sort() });
  // The next visit runs the new build, also without the site.
  site.setOffline(true);
  await runs('index.html');
  assert.equal(await page.page.evaluate(() => globalThis.drelsNewBuild), true,
               'the next visit did not run the new build');
  await runs('drels2.html');
});

test('two builds in two folders of one origin keep their own offline copies', async () => {
  // /a/ holds the site, /b/ another build of it (one file changed, so its worker is another).
  const root = await mkdtemp(join(tmpdir(), 'drels-folders-'));
  await cp(siteDir, join(root, 'a'), { recursive: true });
  await cp(siteDir, join(root, 'b'), { recursive: true });
  await appendFile(join(root, 'b', 'drels_e.js'), '\nglobalThis.drelsBuildB = true;\n');
  const { files } = await servedWorker();
  execFileSync('cmake', [`-DSITE=${join(root, 'b')}`, `-DFILES=${files.join(',')}`,
                         `-DTEMPLATE=${join(webSources, 'sw.js.in')}`,
                         '-P', join(webSources, 'service_worker.cmake')]);
  const folders = await serveSite(root);
  const context = await browser.newContext();
  const tab = await openPage(context, folders.url);
  try {
    await withDiagnosis('offline two folders', tab, async () => {
      const kept = () => tab.page.evaluate(() => globalThis.caches.keys());
      for (const folder of ['a', 'b']) {
        await tab.navigate(`${folder}/index.html`);
        await tab.waitForLine(`the countdown of /${folder}/`, (l) => countdown(l) !== null);
        await tab.page.evaluate(() => navigator.serviceWorker.ready);
        for (let i = 0; i < 300 && !(await kept()).some((n) => n.startsWith(`drels-/${folder}/ `));
          ++i) {
          await new Promise((ok) => setTimeout(ok, 100));
        }
      }
      const names = (await kept()).sort();
      assert.deepEqual(names.map((n) => n.split(' ')[0]), ['drels-/a/', 'drels-/b/'],
                       `the caches after visiting /a/ and /b/: ${names}`);
      folders.setOffline(true);
      for (const folder of ['a', 'b']) {
        await tab.navigate(`${folder}/index.html`);
        await tab.waitForLine(`the countdown of /${folder}/ offline`,
                              (l) => countdown(l) !== null);
        assert.equal(await tab.page.evaluate(() => globalThis.drelsBuildB === true),
                     folder === 'b', `/${folder}/ ran the other folder's build`);
      }
    });
  } finally {
    await context.close();
    await folders.close();
    await rm(root, { recursive: true, force: true });
  }
});

test('each page installs as an app of its own, in its language', async () => {
  // A browser's own profile: Chromium installs nothing from an incognito one, as contexts are.
  site.setOffline(false);
  const profile = await mkdtemp(join(tmpdir(), 'drels-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: chromiumArgs, chromiumSandbox });
  try {
    const tab = context.pages()[0] ?? (await context.newPage());
    const cdp = await context.newCDPSession(tab);
    const ids = new Set();
    for (const [path, name, lang] of [['index.html', 'DRELs', 'en'],
                                      ['drels2.html', 'DRELs (Nederlands)', 'nl']]) {
      await tab.goto(site.url + path);
      await tab.evaluate(() => navigator.serviceWorker.ready);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], `${path} cannot be installed`);
      const { errors, manifest, data } = await cdp.send('Page.getAppManifest');
      assert.deepEqual(errors, [], `the manifest of ${path}`);
      assert.equal(manifest.name, name);
      assert.equal(JSON.parse(data).lang, lang);
      assert.equal(manifest.startUrl, site.url + path);
      ids.add(manifest.id);
    }
    assert.equal(ids.size, 2, 'the two pages install as one app');
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
});
