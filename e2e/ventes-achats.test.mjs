// "Ventes & achats" in Chromium against the real program: a sale cancelled with its reason comes
// back into stock and stays listed struck through; a quote made with the line editor is printed,
// then invoiced with a part payment; the register exports its CSV and shows a long period a page
// at a time.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

const nnbsp = '\u202f';

let navig;
const programmes = [];

before(async () => {
  navig = await navigateur();
});

after(async () => {
  await navig?.close();
  for (const app of programmes) await app.arreter();
});

async function nouvellePage() {
  const app = await demarrer();
  programmes.push(app);
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  return page;
}

async function creerArticle(page, nom, prixVente, stockDepart) {
  const r = await action(page, 'enregistrerArticle', {
    article: { nom, type: 'article', categorie: '', unite: 'pièce', prixVente, prixAchat: prixVente / 2, codeBarres: '', stockMin: 0, stockMax: 0 },
    stockDepart,
    magasinId: '',
  });
  return r.article;
}

async function ouvrirModule(page, id, racine) {
  await page.locator(`.sidebar [data-module="${id}"]`).click();
  await page.locator(racine).waitFor();
}

const notice = (page, texte) => page.locator('.toast[role="status"]', { hasText: texte });

test('a cancelled sale stays listed struck through and its goods come back; the CSV follows the list', async () => {
  const page = await nouvellePage();
  const riz = await creerArticle(page, 'Riz', 500, 10);
  const { vente } = await action(page, 'enregistrerVente', {
    vente: {
      clientId: null,
      lignes: [{ articleId: riz.id, libelle: 'Riz', quantite: 3, prixUnitaire: 500, remise: 0 }],
      remise: 0,
      mode: 'Espèces',
      recu: 1500,
      magasinId: 'principal',
    },
  });
  await ouvrirModule(page, 'ventes-achats', '.ventesAchats .statsVentes');
  const onglet = page.getByRole('tab', { name: 'Ventes et factures' });
  assert.equal(await onglet.getAttribute('aria-selected'), 'true');
  assert.equal(await onglet.getAttribute('class'), 'bouton');
  assert.equal(await page.getByRole('tab', { name: 'Devis et bons de commande' }).getAttribute('class'), 'bouton secondaire');

  const ligne = page.getByTestId(`vente-${vente.numero}`);
  await ligne.waitFor();
  assert.equal(await ligne.locator('td').nth(3).innerText(), '3 × Riz');
  assert.equal(await page.getByTestId('stat-encaisse').innerText(), `1${nnbsp}500 FCFA`);

  // The search looks inside labels in any case; the figures still count the whole period.
  const recherche = page.getByLabel('Chercher : numéro, client, article');
  await recherche.fill('zzz');
  await page.getByText('Aucune vente sur cette période.').waitFor();
  assert.equal(await page.getByTestId('stat-ventes').innerText(), `1${nnbsp}500 FCFA`);
  await recherche.fill('RIZ');
  await ligne.waitFor();

  await ligne.getByRole('button', { name: 'Annuler', exact: true }).click();
  const dialogue = page.getByRole('dialog', { name: vente.numero });
  await dialogue.getByText(`3 × Riz (1${nnbsp}500 FCFA)`).waitFor();
  const motif = dialogue.getByLabel("Motif de l'annulation");
  assert.equal(await motif.evaluate((e) => e === document.activeElement), true);
  await motif.fill('  article rendu ');
  await dialogue.getByRole('button', { name: 'Annuler la vente' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await notice(page, 'Vente annulée : elle reste visible, barrée').waitFor();
  await ligne.locator('small', { hasText: 'Annulée : article rendu' }).waitFor();
  assert.match(await ligne.getAttribute('class'), /\bligneAnnulee\b/);
  assert.equal(await ligne.getByRole('button', { name: 'Annuler', exact: true }).count(), 0);
  assert.equal(await page.getByTestId('stat-encaisse').innerText(), '0 FCFA');

  // The CSV holds the rows shown, with the state of each.
  const [telechargement] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Exporter (CSV)' }).click(),
  ]);
  assert.equal(telechargement.suggestedFilename(), 'ventes-jour.csv');
  const csv = readFileSync(await telechargement.path(), 'utf8');
  assert.match(csv, new RegExp(`"${vente.numero}";"[^"]+";"";"3 × Riz";"1500";"1500";"0";"Espèces";"Annulée"`));
  await notice(page, 'CSV enregistré : Téléchargements du navigateur / ventes-jour.csv').waitFor();

  await ouvrirModule(page, 'stocks', '.stocks .statsStocks');
  await page.getByTestId('stock-ART-0001').filter({ hasText: '10 pièce' }).waitFor();
});

test('the register shows the period a page at a time, its figures over every page', async () => {
  const page = await nouvellePage();
  const numeros = [];
  for (let i = 0; i < 101; i += 1) {
    const { vente } = await action(page, 'enregistrerVente', {
      vente: {
        clientId: null,
        lignes: [{ articleId: null, libelle: `Service ${i}`, quantite: 1, prixUnitaire: 100, remise: 0 }],
        remise: 0,
        mode: 'Espèces',
        recu: 100,
        magasinId: 'principal',
      },
    });
    numeros.push(vente.numero);
  }
  await ouvrirModule(page, 'ventes-achats', '.ventesAchats .statsVentes');
  await page.getByTestId(`vente-${numeros[100]}`).waitFor();
  assert.equal(await page.getByTestId('stat-ventes').innerText(), `10${nnbsp}100 FCFA`);
  assert.equal(await page.locator('.tableVentes tbody tr').count(), 100);
  assert.equal(await page.getByTestId(`vente-${numeros[0]}`).count(), 0);

  const pages = page.getByRole('navigation', { name: 'Ventes et factures' });
  await pages.getByText('Page 1 sur 2').waitFor();
  assert.equal(await pages.getByRole('button', { name: 'Page précédente' }).isDisabled(), true);
  await pages.getByRole('button', { name: 'Page suivante' }).click();
  await page.getByTestId(`vente-${numeros[0]}`).waitFor();
  await pages.getByText('Page 2 sur 2').waitFor();
  assert.equal(await page.locator('.tableVentes tbody tr').count(), 1);
  assert.equal(await page.getByTestId('stat-ventes').innerText(), `10${nnbsp}100 FCFA`);

  // A search starts again from its first page.
  await page.getByLabel('Chercher : numéro, client, article').fill('service 10');
  await page.getByTestId(`vente-${numeros[100]}`).waitFor();
  assert.equal(await page.locator('.tableVentes tbody tr').count(), 2);
  assert.equal(await pages.count(), 0);
});

test('a quote made with the line editor is printed, then invoiced with a part payment', async () => {
  const page = await nouvellePage();
  await creerArticle(page, 'Ciment', 5000, 20);
  await action(page, 'enregistrerClient', { client: { nom: 'Awa', telephone: '90 00 00 00', adresse: '', plafond: 0, note: '' } });
  await ouvrirModule(page, 'ventes-achats', '.ventesAchats');
  await page.getByRole('tab', { name: 'Devis et bons de commande' }).click();
  await page.getByText('Aucun devis ni bon de commande.').waitFor();

  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  const formulaire = page.getByRole('dialog', { name: 'Nouveau devis' });
  assert.equal(await formulaire.getByLabel('Client', { exact: true }).locator('option:checked').innerText(), 'Awa');
  // A line without an article is not kept.
  await formulaire.getByRole('button', { name: 'Enregistrer' }).click();
  await formulaire.getByRole('alert').filter({ hasText: 'Ajoutez au moins une ligne.' }).waitFor();
  await formulaire.getByLabel('Article').selectOption({ label: 'ART-0001 · Ciment' });
  assert.equal(await formulaire.getByLabel('Prix unitaire').inputValue(), '5000');
  await formulaire.getByLabel('Quantité').fill('10');
  await formulaire.getByTestId('total-document').filter({ hasText: `Total : 50${nnbsp}000 FCFA` }).waitFor();
  await formulaire.getByRole('button', { name: 'Enregistrer' }).click();
  await formulaire.waitFor({ state: 'detached' });
  await notice(page, 'DEV-').waitFor();
  const ligne = page.locator('.tableDocuments tbody tr').first();
  const numero = await ligne.locator('td').first().innerText();
  assert.match(numero, /^DEV-\d{4}-000001$/);
  assert.equal(await ligne.locator('.etatDocument').innerText(), 'En attente');

  const [feuille] = await Promise.all([
    page.context().waitForEvent('page'),
    ligne.getByRole('button', { name: 'Imprimer' }).click(),
  ]);
  await feuille.waitForLoadState();
  assert.equal(await feuille.title(), `DEVIS ${numero}`);
  const texte = await feuille.locator('body').innerText();
  assert.match(texte, /Awa/);
  assert.match(texte, /90 00 00 00/);
  assert.match(texte, /Devis valable jusqu'au \d{2}\/\d{2}\/\d{4}\./);
  assert.match(texte, /Les montants s'entendent sans taxe, sauf mention contraire\./);
  await feuille.close();

  await ligne.getByRole('button', { name: 'Facturer' }).click();
  const facturation = page.getByRole('dialog', { name: numero });
  await facturation.getByText('Le stock sort au moment de la facture.', { exact: false }).waitFor();
  const montant = facturation.getByLabel('Montant payé maintenant (FCFA)');
  assert.equal(await montant.getAttribute('placeholder'), '50000');
  await montant.fill('20000');
  await facturation.getByRole('button', { name: 'Créer la facture' }).click();
  await facturation.waitFor({ state: 'detached' });
  await notice(page, `créée à partir de ${numero}`).waitFor();
  const etat = await ligne.locator('.etatDocument').filter({ hasText: 'Facturé (FAC-' }).innerText();
  const facture = /\((FAC-\d{4}-\d{6})\)/.exec(etat)[1];
  assert.equal(await ligne.getByRole('button', { name: 'Facturer' }).count(), 0);

  // The invoice is a sale of the register with 30 000 still due.
  await page.getByRole('tab', { name: 'Ventes et factures' }).click();
  const vente = page.getByTestId(`vente-${facture}`);
  await vente.waitFor();
  assert.equal(await vente.locator('td').nth(5).innerText(), `30${nnbsp}000 FCFA`);
  assert.equal(await page.getByTestId('stat-credits').innerText(), `30${nnbsp}000 FCFA`);
  await ouvrirModule(page, 'stocks', '.stocks .statsStocks');
  await page.getByTestId('stock-ART-0001').filter({ hasText: '10 pièce' }).waitFor();
});
