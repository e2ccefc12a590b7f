// The shell in short windows, in Chromium against the real program: at 1366×768 and 1024×600
// every space's group of modules fits in the sidebar's visible height, and at 1366×768 no screen
// is wider than the window. A screenshot of each screen is written to captures/ to look at.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const captures = join(dirname(fileURLToPath(import.meta.url)), '..', 'captures', 'petits-ecrans');

let navig;
let app;

before(async () => {
  navig = await navigateur();
  app = await demarrer();
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

/** Each sidebar group's height against the room the navigation shows without scrolling. */
function groupesTropHauts(page) {
  return page.evaluate(() => {
    const navigation = document.querySelector('.sidebar .navigation');
    // The edges fade out over 14 px each, so a group must fit inside them.
    const place = navigation.clientHeight - 28;
    return [...navigation.querySelectorAll('.navEntree')]
      .map((g) => [g.querySelector('.navGroupe').textContent, Math.ceil(g.getBoundingClientRect().height), place])
      .filter(([, hauteur]) => hauteur > place);
  });
}

for (const [largeur, hauteur] of [
  [1366, 768],
  [1024, 600],
]) {
  test(`at ${largeur}×${hauteur} each space's modules fit in the sidebar at once`, async () => {
    const page = await ouvrirPage(navig, app, { largeur, hauteur });
    await page.locator('.shell').waitFor();
    assert.deepEqual(await groupesTropHauts(page), []);
    // Every description keeps to one line, so the group title and its buttons stay together.
    const lignes = await page
      .locator('.navEntree button small')
      .evaluateAll((ss) => ss.filter((s) => s.getBoundingClientRect().height > parseFloat(getComputedStyle(s).lineHeight) * 1.5).length);
    assert.equal(lignes, 0);
    await page.context().close();
  });
}

test('at 1366×768 no screen is wider than the window', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1366, hauteur: 768 });
  await page.locator('.shell').waitFor();
  mkdirSync(captures, { recursive: true });
  const ids = await page.locator('.sidebar [data-module]').evaluateAll((bs) => bs.map((b) => b.dataset.module));
  assert.equal(ids.length, 29);
  const debordements = [];
  for (const id of ids) {
    await page.locator(`.sidebar [data-module="${id}"]`).click();
    await page.locator(`.sidebar [data-module="${id}"].active`).waitFor();
    await page.waitForLoadState('networkidle');
    const large = await page.evaluate(() => {
      const zone = document.querySelector('.zonePrincipale');
      return document.documentElement.scrollWidth > window.innerWidth || zone.scrollWidth > zone.clientWidth;
    });
    if (large) debordements.push(id);
    await page.mouse.move(0, 0);
    await page.screenshot({ path: join(captures, `${id}-1366x768.png`) });
  }
  assert.deepEqual(debordements, []);
  await page.context().close();
});
