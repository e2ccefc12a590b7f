// Hausa and English screens in Chromium against the real program on Wednesday 30 December 2026:
// the dashboard's date, a sale's month in the profit report and its day in the money movements
// read with the program's own Hausa names; the default accounts show in the language on screens
// and in the CSV, and the dashboard is photographed in Hausa.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

const racine = join(dirname(fileURLToPath(import.meta.url)), '..');
const captures = join(racine, 'captures');
const ha = JSON.parse(readFileSync(join(racine, 'web/i18n/ha.json'), 'utf8'));
const en = JSON.parse(readFileSync(join(racine, 'web/i18n/en.json'), 'utf8'));
const nnbsp = '\u202f';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // 12:11 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-12-30T11:11:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

/** The Hausa entry of a French text; it must exist and differ, or the check would prove nothing. */
function enHaoussa(francais) {
  const texte = ha[francais];
  assert.equal(typeof texte, 'string', `« ${francais} » absent du dictionnaire ha`);
  assert.notEqual(texte, francais);
  return texte;
}

async function enLangue(page, code) {
  await action(page, 'choisirLangue', { code });
  await page.reload();
  await page.locator('.shell').waitFor();
  assert.equal(await page.locator('html').getAttribute('lang'), code);
}

async function rapport(page, id) {
  const r = await page.evaluate(async (i) => {
    const reponse = await fetch('/api/documents/rapportCsv', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ id: i }),
    });
    return { statut: reponse.status, corps: await reponse.json() };
  }, id);
  assert.equal(r.statut, 200, JSON.stringify(r.corps));
  return r.corps.contenu.replace(/^\uFEFF/, '').split('\r\n');
}

test('in Hausa the dates use Hausa names and the default accounts their Hausa names', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1366, hauteur: 768 });
  try {
    await page.locator('.shell').waitFor();
    await action(page, 'enregistrerVente', {
      vente: {
        clientId: null,
        lignes: [{ articleId: null, libelle: 'Sel', quantite: 3, prixUnitaire: 1000, remise: 0 }],
        remise: 0,
        mode: 'Espèces',
        recu: 3000,
        magasinId: null,
      },
    });
    await enLangue(page, 'ha');

    const titre = page.locator('.panneauVentes h2#titre-aujourdhui');
    await titre.filter({ hasText: 'Laraba' }).waitFor();
    assert.equal(await titre.innerText(), `${enHaoussa("Aujourd'hui")} · Laraba 30 Disamba`);
    const argent = page.locator('.panneauArgent');
    await argent.waitFor();
    // "Akwatin kuɗi 3 000 FCFA · …": the cash box the program created, in Hausa.
    assert.match((await argent.innerText()).replaceAll(nnbsp, ' '), new RegExp(`${enHaoussa('Caisse')} 3 000 FCFA`));
    mkdirSync(captures, { recursive: true });
    await page.screenshot({ path: join(captures, 'tableau-de-bord-haoussa-1366x768.png') });
    await page.setViewportSize({ width: 1024, height: 600 });
    await page.screenshot({ path: join(captures, 'tableau-de-bord-haoussa-1024x600.png') });
    await page.setViewportSize({ width: 1366, height: 768 });

    // The sale's month in the profit report, and its day and account in the money movements.
    const benefice = await rapport(page, 'benefice');
    assert.equal(benefice.length, 13, 'a header and twelve months');
    assert.match(benefice[12], /^"Disamba 2026";"3000";/);
    assert.match(benefice[1], /^"Janairu 2026";/);
    const tresorerie = await rapport(page, 'tresorerie');
    assert.match(tresorerie[1], new RegExp(`^"30/12/2026";"${enHaoussa('Caisse')}";`));

    // The finances screen: the account card, the movement's account and its signed amount.
    await page.locator('.sidebar [data-module="finances"]').click();
    const carte = page.getByRole('article', { name: enHaoussa('Caisse') });
    await carte.waitFor();
    assert.equal((await carte.getByTestId('solde-Caisse').innerText()).replaceAll(nnbsp, ' '), '3 000 FCFA');
    const ligne = page.locator('.tableFlux tbody tr').first();
    await ligne.waitFor();
    const cellules = (await ligne.locator('td').allInnerTexts()).map((c) => c.replaceAll(nnbsp, ' '));
    assert.deepEqual([cellules[0], cellules[3], cellules[4]], ['30/12/2026', enHaoussa('Caisse'), '+3 000 FCFA']);

    // The same day in English reads alike in every engine: no comma after the weekday.
    await enLangue(page, 'en');
    await page.locator('.panneauVentes h2#titre-aujourdhui', { hasText: 'Wednesday' }).waitFor();
    assert.equal(await page.locator('.panneauVentes h2#titre-aujourdhui').innerText(), `${en["Aujourd'hui"]} · Wednesday 30 December`);
  } finally {
    await action(page, 'choisirLangue', { code: 'fr' });
    await page.context().close();
  }
});
