// The accounting screen in Chromium against the real program: a sale with a service paid in part
// by mobile money and a purchase with costs on credit appear in the journal, balanced; the balance
// tab shows each account; both CSV files carry the accountant's columns.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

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

const nnbsp = '\u202f';
const fcfa = (texte) => `${texte.replace(' ', nnbsp)} FCFA`;

async function creerArticle(page, nom, type, prix) {
  const corps = await action(page, 'enregistrerArticle', {
    article: { nom, type, categorie: '', unite: 'pièce', prixVente: prix, prixAchat: prix, codeBarres: '', stockMin: 0, stockMax: 0 },
    stockDepart: 0,
    magasinId: '',
  });
  return corps.article;
}

/** Clicks the export button and answers the file's name and text. */
async function exporter(page) {
  const [telechargement] = await Promise.all([
    page.waitForEvent('download'),
    racine(page).getByRole('button', { name: 'Exporter pour le comptable (CSV)' }).click(),
  ]);
  return { nom: telechargement.suggestedFilename(), csv: readFileSync(await telechargement.path(), 'utf8') };
}

const racine = (page) => page.locator('.comptabilite');

test('a sale and a purchase give a balanced journal, a balance and both CSV files', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  const retouche = await creerArticle(page, 'Retouche', 'service', 4000);
  const riz = await creerArticle(page, 'Riz', 'article', 2000);
  // What is left unpaid is owed by a named client.
  const { client } = await action(page, 'enregistrerClient', { client: { nom: 'Awa Diallo', telephone: '' } });
  const vente = (
    await action(page, 'enregistrerVente', {
      vente: {
        clientId: client.id,
        lignes: [
          { articleId: retouche.id, libelle: 'Retouche', quantite: 1, prixUnitaire: 4000, remise: 0 },
          { articleId: null, libelle: 'Tissu', quantite: 1, prixUnitaire: 6000, remise: 0 },
        ],
        remise: 0,
        mode: 'Mobile money',
        recu: 6000,
        magasinId: null,
      },
    })
  ).vente;
  assert.ok(vente?.numero, JSON.stringify(vente));
  const fournisseur = await action(page, 'enregistrerFournisseur', { fournisseur: { nom: 'Sahel Distribution' } });
  const achat = await action(page, 'enregistrerAchat', {
    fournisseurId: fournisseur.id,
    lignes: [{ articleId: riz.id, libelle: 'Riz', quantite: 10, prixUnitaire: 2000 }],
    frais: 1000,
    mode: 'Crédit',
    paye: 0,
    magasinId: '',
  });

  await page.locator('.sidebar [data-module="comptabilite"]').click();
  await racine(page).getByRole('tab', { name: 'Journal', selected: true }).waitFor();
  const badge = page.getByTestId('equilibre');
  await badge.filter({ hasText: 'Équilibré : débit = crédit' }).waitFor();
  assert.match(await badge.getAttribute('class'), /\bequilibre\b/);
  assert.equal(await page.getByTestId('total-debit').innerText(), fcfa('37 000'));

  const service = racine(page).locator('.tableJournal tbody tr', { hasText: '706' });
  assert.equal(await service.locator('td').nth(2).innerText(), vente.numero);
  assert.equal(await service.locator('td strong').innerText(), '706');
  assert.equal(await service.locator('td small').innerText(), 'Services vendus');
  assert.equal(await service.locator('td').nth(5).innerText(), '');
  assert.equal(await service.locator('td').nth(6).innerText(), fcfa('4 000'));
  const frais = racine(page).locator('.tableJournal tbody tr', { hasText: '6015' });
  assert.equal(await frais.locator('td').nth(4).innerText(), 'Frais sur achat');
  assert.equal(await racine(page).locator('.tableJournal tbody tr').count(), 8);

  const mois = racine(page).getByLabel('Mois', { exact: true });
  const noms = await mois.locator('option').allTextContents();
  assert.deepEqual([noms[0], noms[3], noms[12]], ["Toute l'année", 'Mars', 'Décembre']);

  await racine(page).getByRole('tab', { name: 'Balance' }).click();
  await page.getByTestId('balance-401').filter({ hasText: fcfa('−21 000') }).waitFor();
  assert.equal(await page.getByTestId('balance-552').innerText(), fcfa('6 000'));
  assert.equal(await page.getByTestId('balance-411').innerText(), fcfa('4 000'));
  const annee = await racine(page).getByLabel('Année', { exact: true }).inputValue();
  const balance = await exporter(page);
  assert.equal(balance.nom, `balance-${annee}.csv`);
  assert.match(balance.csv, /^\uFEFF"Compte";"Intitulé";"Débit";"Crédit";"Solde"\r\n/);
  assert.match(balance.csv, /"401";"Fournisseurs";"0";"21000";"-21000"/);
  await page.locator('.toast[role="status"]').filter({ hasText: `CSV enregistré : Téléchargements du navigateur / balance-${annee}.csv` }).waitFor();

  // The month of the records: the journal file is named after it and holds the same lines.
  const moisCourant = Number(achat.date.slice(5, 7));
  await racine(page).getByRole('tab', { name: 'Journal' }).click();
  await mois.selectOption(String(moisCourant));
  await page.getByTestId('total-debit').filter({ hasText: fcfa('37 000') }).waitFor();
  const journal = await exporter(page);
  assert.equal(journal.nom, `journal-${annee}-${String(moisCourant).padStart(2, '0')}.csv`);
  const lignes = journal.csv.split('\r\n');
  assert.equal(lignes[0], '\uFEFF"Date";"Journal";"Pièce";"Compte";"Intitulé du compte";"Libellé";"Débit";"Crédit"');
  assert.equal(lignes.length, 9);
  assert.ok(lignes.includes(`"${vente.date.slice(0, 10)}";"TR";"${vente.numero}";"552";"Monnaie électronique (mobile money)";"Paiement de la vente";"6000";""`), journal.csv);
  assert.ok(lignes.includes(`"${achat.date.slice(0, 10)}";"AC";"${achat.numero}";"401";"Fournisseurs";"Achat";"";"21000"`), journal.csv);

  // Another month of the same year has no line: 0 = 0 is balanced.
  await mois.selectOption(String((moisCourant % 12) + 1));
  await racine(page).getByText('Aucune écriture sur cette période.').waitFor();
  await badge.filter({ hasText: 'Équilibré : débit = crédit' }).waitFor();
  await page.context().close();
});
