// The suppliers screen in Chromium against the real program: a supplier, a purchase on credit
// with approach costs that enters the stock at its landed cost, a payment that lowers the debt,
// the purchase voucher, and a cancellation with its reason.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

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

/** Runs a server action from the page's session; answers the status and the body. */
function action(page, nom, args) {
  return page.evaluate(
    async ([n, a]) => {
      const r = await fetch(`/api/actions/${n}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(a),
      });
      return { statut: r.status, corps: await r.json() };
    },
    [nom, args],
  );
}

function ecran(page, nom) {
  return page.evaluate(async (n) => (await fetch(`/api/ecrans/${n}`)).json(), nom);
}

/** An article through the catalogue's own save, without start stock. */
async function creerArticle(page, nom, prixAchat) {
  const r = await action(page, 'enregistrerArticle', {
    article: { nom, type: 'article', categorie: '', unite: 'pièce', prixVente: prixAchat * 2, prixAchat, codeBarres: '', stockMin: 0, stockMax: 0 },
    stockDepart: 0,
    magasinId: '',
  });
  assert.equal(r.statut, 200, JSON.stringify(r.corps));
  return r.corps.article;
}

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal(await locator.innerText(), attendu);
}

async function toast(page, motif) {
  await page.locator('.toast[role="status"]').filter({ hasText: motif }).waitFor();
}

const racine = (page) => page.locator('.fournisseurs');
const dette = (page) => page.getByTestId('dette-Sahel Distribution');
const ligneAchat = (page) => racine(page).locator('.tableAchats tbody tr').first();

test('a supplier, a purchase with costs on credit, a payment, the voucher and a cancellation', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  await creerArticle(page, 'Riz', 1000);
  await creerArticle(page, 'Huile', 2000);
  await page.locator('.sidebar [data-module="fournisseurs"]').click();
  await racine(page).getByText('Aucun fournisseur pour l\'instant.').waitFor();
  assert.equal(await racine(page).getByRole('button', { name: 'Nouvel achat' }).isDisabled(), true);

  // The supplier, then the same name in other letters is refused inside the form.
  for (const [nom, attendu] of [['Sahel Distribution', null], ['  sahel DISTRIBUTION ', 'Un fournisseur porte déjà ce nom.']]) {
    await racine(page).getByRole('button', { name: 'Nouveau fournisseur' }).click();
    const formulaire = page.getByRole('dialog', { name: 'Nouveau fournisseur' });
    await formulaire.getByLabel('Nom', { exact: true }).fill(nom);
    await formulaire.getByLabel('Téléphone', { exact: true }).fill('+227 90 11 22 33');
    await formulaire.getByRole('button', { name: 'Enregistrer', exact: true }).click();
    if (attendu) {
      await formulaire.getByRole('alert').filter({ hasText: attendu }).waitFor();
      await formulaire.getByRole('button', { name: 'Annuler' }).click();
    }
    await formulaire.waitFor({ state: 'detached' });
  }
  await attendreTexte(dette(page), '—');
  assert.equal(await racine(page).locator('.tableFournisseurs tbody tr').count(), 1);

  // 10 × 1 000 and 5 × 2 000 with 1 000 of costs, on credit.
  await racine(page).getByRole('button', { name: 'Nouvel achat' }).click();
  const achat = page.getByRole('dialog', { name: 'Nouvel achat' });
  const enregistrer = achat.getByRole('button', { name: 'Enregistrer l\'achat' });
  assert.equal(await enregistrer.isDisabled(), true);
  await achat.getByRole('button', { name: 'Ligne', exact: true }).click();
  const articles = achat.getByRole('combobox', { name: 'Article' });
  const quantites = achat.getByRole('spinbutton', { name: 'Quantité' });
  await articles.nth(0).selectOption({ label: 'ART-0001 · Riz' });
  await quantites.nth(0).fill('10');
  await articles.nth(1).selectOption({ label: 'ART-0002 · Huile' });
  await quantites.nth(1).fill('5');
  assert.equal(await achat.getByRole('spinbutton', { name: 'Prix unitaire' }).nth(1).inputValue(), '2000');
  await achat.getByLabel('Frais d\'approche : transport, manutention (FCFA)', { exact: true }).fill('1000');
  const montant = achat.getByLabel('Montant payé maintenant (FCFA)', { exact: true });
  await attendreTexte(achat.getByTestId('total-achat'), `21${nnbsp}000 FCFA`);
  await achat.getByLabel('Mode de paiement', { exact: true }).selectOption({ label: 'Crédit' });
  assert.equal(await montant.inputValue(), '0');
  await attendreTexte(achat.getByTestId('total-achat'), `21${nnbsp}000 FCFA · Dette fournisseur 21${nnbsp}000 FCFA`);
  await enregistrer.click();
  await achat.waitFor({ state: 'detached' });
  await toast(page, /Achat ACH-\d{4}-000001 enregistré : le stock est mis à jour$/);

  await attendreTexte(page.getByTestId('dettes-fournisseurs'), `21${nnbsp}000 FCFA`);
  assert.match(await page.getByTestId('dettes-fournisseurs').locator('..').getAttribute('class'), /\balerte\b/);
  await attendreTexte(dette(page), `21${nnbsp}000 FCFA`);
  assert.match(await ligneAchat(page).innerText(), /10 × Riz, 5 × Huile\s+21\u202f000 FCFA\s+0 FCFA/);

  // The goods are in stock at their landed cost: 1 050 and 2 100.
  const stocks = await ecran(page, 'stocks');
  const parNom = Object.fromEntries(stocks.articles.map((a) => [a.nom, a]));
  assert.deepEqual([parNom.Riz.quantite, parNom.Riz.coutMoyen, parNom.Huile.quantite, parNom.Huile.coutMoyen], [10, 1050, 5, 2100]);

  // Paying part of the debt.
  await racine(page).locator('.tableFournisseurs tbody tr').getByRole('button', { name: 'Payer' }).click();
  const paiement = page.getByRole('dialog', { name: 'Sahel Distribution' });
  const champMontant = paiement.getByLabel('Montant payé (FCFA)', { exact: true });
  assert.equal(await champMontant.inputValue(), '21000');
  await champMontant.fill('8000');
  await paiement.getByLabel('Mode', { exact: true }).selectOption({ label: 'Mobile money' });
  await paiement.getByRole('button', { name: 'Enregistrer le paiement' }).click();
  await paiement.waitFor({ state: 'detached' });
  await toast(page, 'Paiement au fournisseur enregistré');
  await attendreTexte(dette(page), `13${nnbsp}000 FCFA`);
  await attendreTexte(page.getByTestId('dettes-fournisseurs'), `13${nnbsp}000 FCFA`);

  // The voucher names the supplier, the lines and the costs included in the total.
  const [bon, reponse] = await Promise.all([
    page.context().waitForEvent('page'),
    page.waitForResponse('**/api/documents/bonAchat'),
    ligneAchat(page).getByRole('button', { name: 'Bon d\'achat' }).click(),
  ]);
  const piece = await reponse.json();
  assert.match(piece.reference, /^ACH-\d{4}-000001$/);
  assert.equal(piece.kind, 'Bon d\'achat');
  await bon.waitForLoadState();
  assert.equal(await bon.title(), `BON D'ACHAT ${piece.reference}`);
  const texteBon = await bon.locator('body').innerText();
  for (const attendu of ['Sahel Distribution', 'Riz', 'Huile', `Dont frais d'approche : 1${nnbsp}000 FCFA`]) {
    assert.ok(texteBon.includes(attendu), attendu);
  }
  await bon.close();

  // An empty reason does nothing; a reason cancels, and the payment already made covers nothing.
  const annuler = () => ligneAchat(page).getByRole('button', { name: 'Annuler' }).click();
  const motif = page.getByRole('dialog', { name: 'Motif de l\'annulation' });
  await annuler();
  await motif.getByRole('button', { name: 'Valider' }).click();
  await motif.waitFor({ state: 'detached' });
  assert.equal(await ligneAchat(page).getAttribute('class'), null);
  await annuler();
  await motif.getByRole('textbox', { name: 'Motif de l\'annulation' }).fill('Livraison refusée');
  await motif.getByRole('button', { name: 'Valider' }).click();
  await motif.waitFor({ state: 'detached' });
  await racine(page).locator('.tableAchats tbody tr.ligneAnnulee').waitFor();
  assert.equal(await ligneAchat(page).getByRole('button', { name: 'Annuler' }).count(), 0);
  await attendreTexte(dette(page), '—');
  await attendreTexte(page.getByTestId('dettes-fournisseurs'), '0 FCFA');
  assert.equal(await racine(page).getByRole('button', { name: 'Payer' }).count(), 0);

  // The goods left the store at the price paid.
  const apres = await ecran(page, 'stocks');
  const riz = apres.mouvements.find((m) => m.type === 'annulation-achat' && m.article === 'Riz');
  assert.deepEqual([riz.quantite, riz.reference, riz.note], [-10, piece.reference, 'Livraison refusée']);
  assert.deepEqual(apres.articles.map((a) => a.quantite), [0, 0]);
  await page.context().close();
});

test('the purchases come a page at a time, with their totals, for every supplier or one', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  const sucre = await creerArticle(page, 'Sucre', 500);
  const kano = await action(page, 'enregistrerFournisseur', { fournisseur: { nom: 'Kano Négoce', telephone: '', adresse: '' } });
  assert.equal(kano.statut, 200, JSON.stringify(kano.corps));
  const numeros = [];
  for (let i = 0; i < 26; ++i) {
    const r = await action(page, 'enregistrerAchat', {
      fournisseurId: kano.corps.id,
      lignes: [{ articleId: sucre.id, libelle: 'Sucre', quantite: 1, prixUnitaire: 500 }],
      frais: 0,
      mode: 'Espèces',
      paye: null,
    });
    assert.equal(r.statut, 200, JSON.stringify(r.corps));
    numeros.push(r.corps.numero);
  }
  await page.locator('.sidebar [data-module="fournisseurs"]').click();
  // The first test's purchase and these 26: two pages, the newest first.
  const pages = racine(page).getByRole('navigation', { name: 'Achats' });
  await pages.getByText('Page 1 sur 2').waitFor();
  assert.equal(await ligneAchat(page).getAttribute('data-testid'), `achat-${numeros[25]}`);
  assert.equal(await racine(page).locator('.tableAchats tbody tr').count(), 25);
  assert.equal(await pages.getByRole('button', { name: 'Page précédente' }).isDisabled(), true);
  await attendreTexte(page.getByTestId('totaux-achats'), `27 achat(s) · total 13${nnbsp}000 FCFA · payé à l'achat 13${nnbsp}000 FCFA`);
  await pages.getByRole('button', { name: 'Page suivante' }).click();
  await pages.getByText('Page 2 sur 2').waitFor();
  const deuxieme = await racine(page)
    .locator('.tableAchats tbody tr')
    .evaluateAll((lignes) => lignes.map((l) => l.dataset.testid));
  assert.equal(deuxieme.length, 2);
  assert.equal(deuxieme[0], `achat-${numeros[0]}`);
  assert.match(deuxieme[1], /^achat-ACH-\d{4}-000001$/);

  // One supplier's detail: its purchase and its payment only, on one page.
  await racine(page).getByLabel('Fournisseur', { exact: true }).selectOption({ label: 'Sahel Distribution' });
  await racine(page).locator('.tableAchats tbody tr').first().filter({ hasText: 'Sahel Distribution' }).waitFor();
  assert.equal(await racine(page).locator('.tableAchats tbody tr').count(), 1);
  assert.equal(await pages.count(), 0);
  const paiements = racine(page).locator('.tablePaiementsFournisseurs tbody tr');
  assert.equal(await paiements.count(), 1);
  assert.match(await paiements.first().innerText(), /PAF-\d{4}-000001[\s\S]*Sahel Distribution[\s\S]*Mobile money[\s\S]*8\u202f000 FCFA/);
  await page.context().close();
});
