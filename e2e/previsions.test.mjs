// The forecasts screen in Chromium against the real program: money put in, earned and spent over
// the last months and a loan instalment due in the third month, recorded through the API; the
// four figures, the table in thousands, the chart's three curves, the horizon and the scenario,
// then events typed on the screen that take the forecast below zero and back, saved at every
// change; the screen at the small window sizes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { capturer } from './captures-ecran.mjs';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const nnbsp = '\u202f';
const fcfa = (n) => `${n < 0 ? '\u2212' : ''}${Math.abs(n).toLocaleString('fr-FR').replace(/\s/g, nnbsp)} FCFA`;

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Monday 5 January 2026, 11:00 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-01-05T10:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal(await locator.innerText(), attendu);
}

/** The cells of one row of the monthly table, by its heading. */
async function rangee(page, titre) {
  const ligne = page.locator('.previsions .petiteTable tbody tr', { has: page.locator('th', { hasText: titre }) });
  return ligne.locator('td').allInnerTexts();
}

test('the forecast from the last three months, a loan instalment and events typed on the screen', async () => {
  const page = await ouvrirPage(navig, app);
  const operation = (type, montant, date, libelle, plus = {}) =>
    actionDepuisPage(page, 'enregistrerOperationManuelle', { type, montant, date, compteId: 'caisse', libelle, ...plus });
  // Put in before the window (not an activity anyway), earned in November, spent in December:
  // 30 000 in and 10 000 out a month on average, 260 000 available now.
  await operation('apport', 200000, '2025-10-20', 'Mise de départ');
  await operation('autre-recette', 90000, '2025-11-14', 'Location du hangar');
  await operation('depense', 30000, '2025-12-14', 'Loyer', { categorie: 'loyer' });
  await actionDepuisPage(page, 'enregistrerPret', {
    preteur: 'BOA',
    compteId: 'caisse',
    montant: 150000,
    tauxAnnuel: 0,
    dureeMois: 1,
    premiereEcheance: '2026-03-05',
    methode: 'annuites',
    frais: 0,
    note: '',
    argentRecu: false,
  });

  await page.locator('.sidebar [data-module="previsions"]').click();
  const ecran = page.locator('.previsions');
  const figures = ecran.locator('.statsLigne .stat');
  await figures.first().waitFor();
  const soldePrevu = ecran.getByTestId('solde-prevu');
  // 12 months at start: 260 000, then + 20 000 a month, less the instalment in March.
  await attendreTexte(soldePrevu.locator('.statValeur'), fcfa(350000));
  assert.equal(await soldePrevu.locator('.statLibelle').innerText(), 'Dans 12 mois');
  assert.equal(await soldePrevu.locator('.statDetail').innerText(), 'jamais négatif');
  assert.equal(await figures.nth(0).locator('.statValeur').innerText(), fcfa(260000));
  assert.equal(await figures.nth(1).locator('.statValeur').innerText(), fcfa(30000));
  assert.equal(await figures.nth(1).locator('.statDetail').innerText(), 'moyenne des 3 derniers mois');
  assert.equal(await figures.nth(2).locator('.statValeur').innerText(), fcfa(10000));

  const entetes = await ecran.locator('.petiteTable thead th').allInnerTexts();
  assert.deepEqual(entetes.slice(1, 4), ['janv. 26', 'févr. 26', 'mars 26']);
  assert.equal(entetes.length, 13);
  assert.deepEqual((await rangee(page, 'Connus (prêts, événements)')).slice(0, 4), ['', '', '\u2212150', '']);
  assert.deepEqual((await rangee(page, 'Argent disponible')).slice(0, 3), ['280', '300', '170']);
  assert.deepEqual((await rangee(page, 'Entrées')).slice(0, 2), ['30', '30']);

  // The chart: its name, its area, and the three curves in their order; no zero line while the
  // prudent curve stays above 0.
  const courbe = ecran.getByRole('img', { name: 'Courbe de trésorerie prévue' });
  assert.equal(await courbe.getAttribute('viewBox'), '-2 -4 104 108');
  assert.deepEqual(
    await courbe.evaluate((svg) => [...svg.children].map((e) => `${e.tagName}.${e.getAttribute('class')}`)),
    ['polyline.favorable', 'polyline.prudent', 'polyline.prevu'],
  );
  const legende = await ecran.locator('.legende span').allInnerTexts();
  assert.deepEqual(legende, ['━ Prévu', '━ Favorable (ventes + 15 %)', '━ Prudent (ventes − 20 %)']);
  await capturer(page, 'previsions-douze-mois');

  // Three months, then a sales scenario of −100 %: no money in, the same outflows.
  const trois = ecran.getByRole('button', { name: '3 mois' });
  await trois.click();
  await attendreTexte(soldePrevu.locator('.statLibelle'), 'Dans 3 mois');
  await attendreTexte(soldePrevu.locator('.statValeur'), fcfa(170000));
  assert.match(await trois.getAttribute('class'), /principal/);
  assert.match(await ecran.getByRole('button', { name: '12 mois' }).getAttribute('class'), /secondary/);
  assert.equal((await ecran.locator('.petiteTable thead th').allInnerTexts()).length, 4);
  await ecran.getByLabel('Ventes (%)').fill('-100');
  await attendreTexte(soldePrevu.locator('.statValeur'), fcfa(260000 - 30000 - 150000));
  assert.deepEqual(await rangee(page, 'Entrées'), ['0', '0', '0']);
  assert.deepEqual(await rangee(page, 'Sorties'), ['10', '10', '10']);
  await ecran.getByLabel('Ventes (%)').fill('0');
  await attendreTexte(soldePrevu.locator('.statValeur'), fcfa(170000));

  // A big purchase in February takes the forecast below zero; a subsidy in April is beyond the
  // three months; the first negative month stays February once 12 months bring it back.
  await ecran.getByRole('button', { name: 'Événement' }).click();
  const lignes = ecran.locator('.ligneEvenement');
  await lignes.first().waitFor();
  const premiere = lignes.nth(0);
  assert.equal(await premiere.getByLabel('Mois').inputValue(), '2026-01');
  assert.equal(await premiere.getByLabel('Montant (FCFA)').inputValue(), '');
  await premiere.getByLabel('Mois').fill('2026-02');
  await premiere.getByLabel('Libellé').fill('Gros achat');
  await premiere.getByLabel('Montant (FCFA)').fill('-500000');
  await attendreTexte(soldePrevu.locator('.statDetail'), 'négatif à partir de févr. 26');
  assert.match(await soldePrevu.getAttribute('class'), /alerte/);
  assert.equal(await courbe.locator('line.zero').count(), 1);
  assert.deepEqual(await rangee(page, 'Connus (prêts, événements)'), ['', '\u2212500', '\u2212150']);
  const negatifs = ecran.locator('.petiteTable tr.total td.negatif');
  assert.equal(await negatifs.count(), 2);

  await ecran.getByRole('button', { name: 'Événement' }).click();
  await lignes.nth(1).waitFor();
  await lignes.nth(1).getByLabel('Mois').fill('2026-04');
  await lignes.nth(1).getByLabel('Libellé').fill('Subvention');
  await lignes.nth(1).getByLabel('Montant (FCFA)').fill('900000');
  await attendreTexte(soldePrevu.locator('.statValeur'), fcfa(-330000));
  await ecran.getByRole('button', { name: '12 mois' }).click();
  await attendreTexte(soldePrevu.locator('.statValeur'), fcfa(750000));
  assert.equal(await soldePrevu.locator('.statDetail').innerText(), 'négatif à partir de févr. 26');
  await capturer(page, 'previsions-evenements', ecran.locator('.ligneEvenement').nth(1));
  await capturer(page, 'previsions-courbe-negative', courbe);

  // Every change was saved: a new page shows both events, and removing one saves the list again.
  const nouvelle = await ouvrirPage(navig, app);
  await nouvelle.locator('.sidebar [data-module="previsions"]').click();
  const lignesLues = nouvelle.locator('.previsions .ligneEvenement');
  await lignesLues.nth(1).waitFor();
  assert.equal(await lignesLues.nth(0).getByLabel('Libellé').inputValue(), 'Gros achat');
  assert.equal(await lignesLues.nth(1).getByLabel('Montant (FCFA)').inputValue(), '900000');
  await lignesLues.nth(0).getByRole('button', { name: 'Retirer la ligne' }).click();
  await attendreTexte(nouvelle.getByTestId('solde-prevu').locator('.statDetail'), 'jamais négatif');
  const ecranLu = await nouvelle.evaluate(async () => (await fetch('/api/ecrans/previsions')).json());
  assert.deepEqual(
    ecranLu.evenements.map((e) => [e.mois, e.libelle, e.montant]),
    [['2026-04', 'Subvention', 900000]],
  );
  await nouvelle.context().close();
  await page.context().close();
});
