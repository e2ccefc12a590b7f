// Looks at a screen at the two small window sizes: the page must not scroll sideways, and with
// KELVO_CAPTURES set the view is written there as a PNG (the part `montrer` points at in view).
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';

export const TAILLES = [
  { largeur: 1366, hauteur: 768 },
  { largeur: 1024, hauteur: 600 },
];

export async function capturer(page, nom, montrer) {
  const dossier = process.env.KELVO_CAPTURES;
  for (const taille of TAILLES) {
    await page.setViewportSize({ width: taille.largeur, height: taille.hauteur });
    await page.waitForFunction((l) => innerWidth === l, taille.largeur);
    const largeurPage = await page.evaluate(() => document.scrollingElement.scrollWidth);
    assert.ok(largeurPage <= taille.largeur, `${nom} ${taille.largeur}: the page scrolls sideways (${largeurPage})`);
    if (montrer) await montrer.scrollIntoViewIfNeeded();
    if (dossier) {
      mkdirSync(dossier, { recursive: true });
      await page.screenshot({ path: join(dossier, `${nom}-${taille.largeur}x${taille.hauteur}.png`) });
    }
  }
  await page.setViewportSize({ width: 1440, height: 900 });
}
