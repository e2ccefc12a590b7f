// The business plan in Chromium against the real program: a plan typed field by field and saved
// at each change, its figures and month table, the plan read back after a reload, then the
// funding file prepared for a bank, printed with the chosen sections and logged.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';
import { capturer } from './captures-ecran.mjs';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-03-10T09:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

const nnbsp = '\u202f';
const fcfa = (texte) => `${texte.replaceAll(' ', nnbsp)} FCFA`;
const milliers = (texte) => texte.replaceAll(' ', nnbsp);
const racine = (page) => page.locator('.registrePage.planAffaires');

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal(await locator.innerText(), attendu);
}

async function ouvrirPlan(page) {
  await page.locator('.sidebar [data-module="plan-affaires"]').click();
  await racine(page).getByTestId('resultat-plan').waitFor();
}

// Every figure below follows from the plan typed: 500 000 of sales a month, 60 % of them
// bought, 50 000 of rent, a machine of 600 000 over 5 years (10 000 a month) and a loan of
// 1 200 000 at 0 % over 24 months (50 000 of capital a month).
const VENTES = 500000;
const ACHATS = VENTES * 0.6;
const LOYER = 50000;
const AMORTISSEMENT = 600000 / 60;
const CAPITAL = 1200000 / 24;
const DEPART = 300000 + 1200000 - 600000;
const RESULTAT_MOIS = VENTES - ACHATS - LOYER - AMORTISSEMENT;
const SEUIL = ((LOYER + AMORTISSEMENT) * 12) / 0.4;
const groupe = (n) => (n < 0 ? '\u2212' : '') + String(Math.abs(n)).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');

test('a plan typed, its forecast, and the funding file printed and logged', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  await ouvrirPlan(page);
  const r = racine(page);

  await r.getByLabel('Nom du projet').fill('Atelier Awa');
  await r.getByRole('spinbutton', { name: 'Montant (FCFA)' }).fill('600000');
  await r.getByLabel('Apport personnel (FCFA)').fill('300000');
  await r.getByLabel('Prêt demandé (FCFA)').fill('1200000');
  await r.getByLabel("Taux d'intérêt annuel (%)").fill('0');
  await r.getByTestId('ventes-tous-mois').fill(String(VENTES));
  await r.getByRole('spinbutton', { name: 'Loyer (FCFA)' }).fill(String(LOYER));

  await attendreTexte(r.getByTestId('resultat-plan'), fcfa(groupe(RESULTAT_MOIS * 12)));
  await attendreTexte(r.getByTestId('seuil-plan'), fcfa(groupe(SEUIL)));
  // 500 000 a month passes 1 800 000 in the fourth month.
  await r.getByText(`atteint au mois ${Math.ceil(SEUIL / VENTES)}`).waitFor();
  // Each month gains: the lowest cash is the start itself.
  await attendreTexte(r.getByTestId('treso-min'), fcfa(groupe(DEPART)));
  await r.getByText('jamais négative').waitFor();

  const table = r.getByTestId('table-plan');
  const cellules = async (ligne) =>
    (await table.getByRole('row', { name: new RegExp(`^${ligne}`) }).locator('td').allInnerTexts()).map((x) => x.trim());
  const ventes = await cellules('Ventes');
  assert.equal(ventes.length, 13);
  assert.equal(ventes[0], milliers(groupe(VENTES / 1000)));
  assert.equal(ventes[12], milliers(groupe((VENTES * 12) / 1000)));
  const tresorerie = await cellules('Trésorerie fin de mois');
  const moisCaisse = VENTES - ACHATS - LOYER - CAPITAL;
  assert.equal(tresorerie[0], milliers(groupe((DEPART + moisCaisse) / 1000)));
  assert.equal(tresorerie[11], milliers(groupe((DEPART + 12 * moisCaisse) / 1000)));
  // The month heads count from March, the plan's first month.
  assert.deepEqual(
    (await table.locator('thead th').allInnerTexts()).slice(1, 4).map((x) => x.trim()),
    ['mars', 'avr.', 'mai'],
  );
  assert.equal(await r.getByRole('button', { name: /Partir de mes ventes réelles/ }).count(), 0);

  await capturer(page, 'plan-affaires-haut', r.getByTestId('resultat-plan'));
  await capturer(page, 'plan-affaires-ventes', r.getByTestId('ventes-tous-mois'));
  await capturer(page, 'plan-affaires', r.getByTestId('table-plan'));

  // Every change was saved: the plan comes back after a reload.
  await page.reload();
  await page.locator('.shell').waitFor();
  await ouvrirPlan(page);
  assert.equal(await r.getByLabel('Nom du projet').inputValue(), 'Atelier Awa');
  await attendreTexte(r.getByTestId('resultat-plan'), fcfa(groupe(RESULTAT_MOIS * 12)));

  // The funding file without years 2 and 3, for a bank.
  await r.getByRole('button', { name: 'Préparer le dossier de financement' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Atelier Awa' });
  await dialogue.waitFor();
  await capturer(page, 'plan-affaires-dossier', dialogue);
  await dialogue.getByLabel('Années 2 et 3').uncheck();
  await dialogue.getByLabel("Pour qui ? (banque, programme d'appui…)").fill('  Banque Sahel ');
  const [feuille, reponse] = await Promise.all([
    page.context().waitForEvent('page'),
    page.waitForResponse('**/api/documents/dossierPlan'),
    dialogue.getByTestId('imprimer-dossier').click(),
  ]);
  const piece = await reponse.json();
  assert.equal(piece.reference, 'PLA-20260310');
  assert.equal(piece.kind, 'Dossier de financement');
  await feuille.waitForLoadState();
  if (process.env.KELVO_CAPTURES) {
    await feuille.screenshot({ path: join(process.env.KELVO_CAPTURES, 'plan-affaires-feuille.png'), fullPage: true });
  }
  assert.equal(await feuille.title(), 'Dossier de financement');
  const texte = await feuille.locator('body').innerText();
  let depuis = 0;
  for (const attendu of [
    'DOSSIER DE FINANCEMENT',
    'Estimation – document de gestion non certifié',
    'Présentation du projet',
    'Investissements et financement',
    'Total des besoins',
    'Compte de résultat prévisionnel (année 1)',
    'Trésorerie mois par mois',
    'Seuil de rentabilité',
    'Document préparé avec PELTO VUSK.',
  ]) {
    const ici = texte.indexOf(attendu, depuis);
    assert.ok(ici >= 0, attendu);
    depuis = ici;
  }
  assert.ok(!texte.includes('Années 2 et 3'));
  assert.ok(!texte.includes('Ventes réelles moyennes'));
  await feuille.close();
  await page.locator('.toast[role="status"]').filter({ hasText: 'Dossier de financement préparé' }).waitFor();
  await dialogue.waitFor({ state: 'detached' });

  const journal = r.locator('details.dossiersPrepares');
  await journal.locator('summary', { hasText: 'Dossiers déjà préparés (1)' }).click();
  const ligne = journal.locator('li');
  assert.match(await ligne.innerText(), /Banque Sahel · Présentation du projet, Investissements et financement/);

  // A real sale today: the plan offers to start from it, and every month takes it.
  await action(page, 'enregistrerVente', {
    vente: {
      clientId: null,
      lignes: [{ articleId: null, libelle: 'Divers', quantite: 1, prixUnitaire: 90000, remise: 0 }],
      remise: 0,
      mode: 'Espèces',
      recu: 90000,
      magasinId: null,
    },
  });
  await page.reload();
  await page.locator('.shell').waitFor();
  await ouvrirPlan(page);
  await r.getByRole('button', { name: `Partir de mes ventes réelles (${fcfa('90 000')} par mois)` }).click();
  await attendreTexte(r.getByTestId('resultat-plan'), fcfa(groupe((90000 * 0.4 - LOYER - AMORTISSEMENT) * 12)));
  // A year at a loss is shown as an alert.
  await r.locator('.figurePlan.alerte', { has: page.getByTestId('resultat-plan') }).waitFor();
  assert.equal(await r.getByRole('spinbutton', { name: 'févr.' }).inputValue(), '90000');
  await page.context().close();
});
