// The SYSCOHADA statements in Chromium against the real program: opening stock last year, a
// purchase and a sale paid in cash this year, the four figures and the balanced badge for each
// year, then the printed statements.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  app = await demarrer({ env: { KELVO_MAINTENANT: '2025-12-20T09:00:00.000Z', KELVO_HORLOGE_REGLABLE: '1' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

const nnbsp = '\u202f';
const JOUR_MS = 24 * 3600 * 1000;

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal(await locator.innerText(), attendu);
}

const racine = (page) => page.locator('.syscohada');
const fcfa = (texte) => `${texte.replace(' ', nnbsp)} FCFA`;

async function voirChiffres(page, attendus) {
  for (const [testid, valeur] of Object.entries(attendus)) {
    await attendreTexte(racine(page).getByTestId(testid), fcfa(valeur));
  }
  await attendreTexte(racine(page).getByTestId('bilan-equilibre'), 'Bilan équilibré : actif = passif');
}

test('figures of each year, the balanced badge and the printed statements', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();

  // Last December: 10 bags of rice as opening stock at 1 000.
  const { article } = await action(page, 'enregistrerArticle', {
    article: { nom: 'Riz', type: 'article', categorie: '', unite: 'sac', prixVente: 2000, prixAchat: 1000, codeBarres: '', stockMin: 0, stockMax: 0 },
    stockDepart: 10,
    magasinId: '',
  });
  // In May: 5 more bought for cash, 3 sold for cash at 2 000.
  await action(page, 'avancerHorloge', { ms: 145 * JOUR_MS });
  const fournisseur = await action(page, 'enregistrerFournisseur', { fournisseur: { nom: 'Sahel Distribution', telephone: '' } });
  await action(page, 'enregistrerAchat', {
    fournisseurId: fournisseur.id,
    lignes: [{ articleId: article.id, libelle: 'Riz', quantite: 5, prixUnitaire: 1000 }],
    frais: 0,
    mode: 'Espèces',
    paye: 5000,
    magasinId: '',
  });
  await action(page, 'enregistrerVente', {
    vente: {
      clientId: null,
      lignes: [{ articleId: article.id, libelle: 'Riz', quantite: 3, prixUnitaire: 2000, remise: 0 }],
      remise: 0,
      mode: 'Espèces',
      recu: 6000,
      magasinId: null,
    },
  });

  await page.locator('.sidebar [data-module="syscohada"]').click();
  await racine(page).getByRole('button', { name: 'Cette année', pressed: true }).waitFor();
  // Sold 6 000 what cost 3 000; 12 bags left (12 000) against the 10 000 of opening stock.
  await voirChiffres(page, { 'resultat-net': '3 000', fr: '13 000', bfr: '12 000', 'tresorerie-nette': '1 000' });
  assert.equal(await racine(page).locator('.compteDeResultat tbody tr').count(), 20);
  await racine(page).getByRole('heading', { name: 'Bilan au 31/12/2026' }).waitFor();
  const stocks = racine(page).getByRole('table', { name: 'Actif' }).getByRole('row', { name: /Stocks de marchandises/ });
  assert.match(await stocks.innerText(), new RegExp(`12${nnbsp}000 FCFA`));
  const fin = racine(page).locator('.fluxTresorerie tr', { hasText: 'Trésorerie à la fin' });
  assert.match(await fin.innerText(), new RegExp(`1${nnbsp}000 FCFA`));

  // Last year only holds the opening stock, outside the result.
  await racine(page).getByRole('button', { name: 'L\'année dernière' }).click();
  await racine(page).getByRole('heading', { name: 'Bilan au 31/12/2025' }).waitFor();
  await voirChiffres(page, { 'resultat-net': '0', fr: '10 000', bfr: '10 000', 'tresorerie-nette': '0' });

  // The printed statements of this year.
  await racine(page).getByRole('button', { name: 'Cette année' }).click();
  await racine(page).getByRole('heading', { name: 'Bilan au 31/12/2026' }).waitFor();
  const [feuille, reponse] = await Promise.all([
    page.context().waitForEvent('page'),
    page.waitForResponse('**/api/documents/etatsFinanciers'),
    racine(page).getByRole('button', { name: 'Imprimer les états' }).click(),
  ]);
  const piece = await reponse.json();
  assert.equal(piece.reference, 'ETA-20260101');
  assert.equal(piece.kind, 'États financiers');
  await feuille.waitForLoadState();
  assert.equal(await feuille.title(), 'États financiers');
  const texte = await feuille.locator('body').innerText();
  let depuis = 0;
  for (const attendu of ['ÉTATS FINANCIERS', 'Du 01/01/2026 au 31/12/2026', 'Compte de résultat', 'Bilan au 31/12/2026',
    'Fonds de roulement et trésorerie', 'Flux de trésorerie']) {
    const ici = texte.indexOf(attendu, depuis);
    assert.ok(ici >= 0, attendu);
    depuis = ici;
  }
  await feuille.close();
  await page.locator('.toast[role="status"]').filter({ hasText: 'États financiers prêts à imprimer' }).waitFor();
  await page.context().close();
});
