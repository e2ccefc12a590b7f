// The printed labels must scan. Each label sheet built by the program is laid out by Chromium at
// its real size on an A4-wide page, every barcode is rendered to a PNG image, and an independent
// reader (zbarimg, from Debian's zbar-tools) decodes it back to the code printed in clear.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

// A4 is 210 mm wide: 794 CSS pixels, since CSS counts 96 pixels to the inch.
const LARGEUR_A4 = 794;
// Printer resolutions: 192 and 288 dots per inch (a thermal label printer prints at 203, an
// office printer at 300 or more). At the screen's 96, a long code's narrowest bar is about one
// pixel and rounding, not the drawing, decides what a reader sees.
const ECHELLES = [2, 3];
const CODES = ['6111234567890', 'Riz-25kg ~!', 'a b', 'Mil{}|', 'X'];

let navig;
let app;
let dossier;

before(async () => {
  try {
    execFileSync('which', ['zbarimg']);
  } catch {
    throw new Error('zbarimg introuvable sur le PATH : installez le paquet Debian zbar-tools');
  }
  navig = await navigateur();
  app = await demarrer();
  dossier = mkdtempSync(join(tmpdir(), 'kelvo-scan-'));
});

after(async () => {
  await navig?.close();
  await app?.arreter();
  if (dossier) rmSync(dossier, { recursive: true, force: true });
});

function zbarimg(fichier) {
  // Only Code 128 is read, so that a misread cannot pass as another symbology.
  return execFileSync('zbarimg', ['--quiet', '--raw', '-Sdisable', '-Scode128.enable', fichier], {
    encoding: 'utf8',
  }).replace(/\n$/, '');
}

/** Creates the articles through the API and answers the label sheet of one label each. */
async function feuilleDe(page, articles) {
  const enregistrer = (article) =>
    page.evaluate(async (a) => {
      const r = await fetch('/api/actions/enregistrerArticle', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ article: a }),
      });
      return r.json();
    }, article);
  const ids = [];
  for (const article of articles) {
    const reponse = await enregistrer(article);
    assert.ok(reponse.article, JSON.stringify(reponse));
    ids.push(reponse.article.id);
  }
  const feuille = await page.evaluate(async (liste) => {
    const r = await fetch('/api/documents/etiquettes', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ etiquettes: liste.map((id) => ({ id, nombre: 1 })) }),
    });
    return r.json();
  }, ids);
  assert.equal(feuille.reference, 'REC-ETIQUETTES');
  return feuille;
}

/** Lays the sheet out at the scale and answers [code in clear, decoded] for every label. */
async function lireFeuille(feuille, echelle, nombre) {
  const contexte = await navig.newContext({
    viewport: { width: LARGEUR_A4, height: 1123 },
    deviceScaleFactor: echelle,
  });
  const vue = await contexte.newPage();
  await vue.setContent(feuille.html);
  const etiquettes = vue.locator('.etiquette');
  assert.equal(await etiquettes.count(), nombre);
  const lus = [];
  for (let i = 0; i < nombre; i++) {
    const etiquette = etiquettes.nth(i);
    const enClair = await etiquette.locator('.code').innerText();
    // The drawing stays 12 mm high: 12 / 25.4 × 96 CSS pixels, unless the label width limits it.
    const hauteur = await etiquette.locator('svg').evaluate((e) => e.getBoundingClientRect().height);
    assert.ok(hauteur > 30 && hauteur < (12 / 25.4) * 96 + 0.5, `hauteur ${hauteur}`);
    const fichier = join(dossier, `etiquette-${echelle}-${i}-${Date.now()}.png`);
    await etiquette.locator('svg').screenshot({ path: fichier });
    lus.push([enClair, zbarimg(fichier)]);
  }
  await contexte.close();
  return lus;
}

test('every label of the sheet decodes to its code, at printer resolutions', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  // One article without a barcode: its label carries the internal code.
  const feuille = await feuilleDe(page, [
    { nom: 'Sans code', prixVente: 100 },
    ...CODES.map((codeBarres) => ({ nom: `Article ${codeBarres}`, prixVente: 250, codeBarres })),
  ]);
  const attendus = ['KDART0001', ...CODES];

  for (const echelle of ECHELLES) {
    const lus = await lireFeuille(feuille, echelle, attendus.length);
    // Newest article first on the sheet.
    const attendusEnOrdre = [...attendus].reverse();
    assert.deepEqual(
      lus,
      attendusEnOrdre.map((c) => [c, c]),
      `échelle ${echelle}`,
    );
  }
});

test('every character of code set B draws a pattern the reader knows', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  let tous = '';
  for (let c = 32; c <= 126; c++) tous += String.fromCharCode(c);
  // Pieces short enough for a label; the odd lengths give check values all over the table.
  const morceaux = [];
  for (let i = 0, n = 13; i < tous.length; i += n, n = n === 13 ? 11 : 13) morceaux.push(tous.slice(i, i + n));
  const feuille = await feuilleDe(
    page,
    morceaux.map((codeBarres, i) => ({ nom: `Jeu B ${i}`, prixVente: 1, codeBarres })),
  );
  const lus = await lireFeuille(feuille, 3, morceaux.length);
  assert.deepEqual(
    lus,
    [...morceaux].reverse().map((c) => [c, c]),
  );
});
