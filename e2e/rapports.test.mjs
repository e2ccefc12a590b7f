// The reports screen in Chromium against the real program: each of the seven reports is
// exported as a CSV file with its own name and header row, built from the records of the moment.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-01-14T09:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

const enTete = (...cellules) => `\uFEFF${cellules.map((c) => `"${c}"`).join(';')}`;

const attendus = [
  ['Toutes les ventes', 'ventes.csv', enTete('Numéro', 'Date', 'Client', 'Articles', 'Total', 'Payé', 'Reste dû', 'État')],
  ['Clients et crédits', 'clients-credits.csv', enTete('Code', 'Client', 'Téléphone', 'Reste dû', 'Échéance', 'Jours de retard')],
  ['Paiements reçus des clients', 'paiements-clients.csv', enTete('Numéro', 'Date', 'Client', 'Montant', 'Mode')],
  ['État du stock', 'etat-stock.csv', enTete('Code', 'Article', 'Quantité', 'Coût moyen', 'Valeur')],
  ['Achats aux fournisseurs', 'achats.csv', enTete('Numéro', 'Date', 'Fournisseur', 'Total', 'Payé', 'Reste dû', 'État')],
  ['Mouvements d\'argent', 'mouvements-argent.csv', enTete('Date', 'Compte', 'Nature', 'Libellé', 'Référence', 'Entrée', 'Sortie')],
  ['Bénéfice mois par mois', 'benefice-2026.csv', enTete('Mois', 'Ventes', 'Coût des ventes', 'Dépenses', 'Pertes de stock', 'Créances perdues', 'Intérêts', 'Bénéfice')],
];

test('each report exports its own file with its header row and the records of the moment', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();

  // 2.5 units of an article sold on credit to Awa, 1 000 paid now.
  const { client } = await action(page, 'enregistrerClient', { client: { nom: 'Awa Diallo', telephone: '' } });
  const { article } = await action(page, 'enregistrerArticle', {
    article: { nom: 'Riz', type: 'article', categorie: '', unite: 'kg', prixVente: 1000, prixAchat: 600, codeBarres: '', stockMin: 0, stockMax: 0 },
    stockDepart: 10,
    magasinId: '',
  });
  const { vente } = await action(page, 'enregistrerVente', {
    vente: {
      clientId: client.id,
      lignes: [{ articleId: article.id, libelle: 'Riz', quantite: 2.5, prixUnitaire: 1000, remise: 0 }],
      remise: 0,
      mode: 'Crédit',
      recu: 1000,
      magasinId: null,
    },
  });

  await page.locator('.sidebar [data-module="rapports"]').click();
  const racine = page.locator('.rapports');
  await racine.locator('.reportCard').first().waitFor();
  assert.deepEqual(await racine.locator('.reportCard h3').allInnerTexts(), attendus.map(([titre]) => titre));
  assert.equal(
    await racine.locator('.reportHint').innerText(),
    'Le journal comptable et la balance s\'exportent depuis Comptabilité simplifiée. Les états SYSCOHADA (compte de résultat, bilan) arriveront à l\'étape 7.',
  );

  const contenus = {};
  for (const [titre, fichier, entete] of attendus) {
    const carte = racine.locator('.reportCard', { has: page.locator('h3', { hasText: titre }) });
    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      carte.locator('.reportActions').getByRole('button', { name: 'Exporter (CSV)' }).click(),
    ]);
    assert.equal(telechargement.suggestedFilename(), fichier);
    const csv = readFileSync(await telechargement.path(), 'utf8');
    assert.equal(csv.split('\r\n')[0], entete, fichier);
    contenus[fichier] = csv.split('\r\n');
    await page.locator('.toast[role="status"]', { hasText: `CSV enregistré : Téléchargements du navigateur / ${fichier}` }).waitFor();
  }

  assert.match(contenus['ventes.csv'][1], new RegExp(`^"${vente.numero}";"14/01/2026 10:00:\\d\\d";"Awa Diallo";"2.5 × Riz";"2500";"1000";"1500";"Valide"$`));
  assert.equal(contenus['clients-credits.csv'][1], '"CLI-0001";"Awa Diallo";"";"1500";"21/01/2026";"0"');
  assert.equal(contenus['paiements-clients.csv'].length, 1);
  assert.equal(contenus['etat-stock.csv'][1], `"${article.code}";"Riz";"7.5";"600";"4500"`);
  assert.equal(contenus['benefice-2026.csv'].length, 13);
  assert.equal(contenus['benefice-2026.csv'][1], '"janvier 2026";"2500";"1500";"0";"0";"0";"0";"1000"');
  assert.match(contenus['mouvements-argent.csv'][1], new RegExp(`^"14/01/2026";"Caisse";"Vente";"Vente";"${vente.numero}";"1000";""$`));
  await page.context().close();
});
