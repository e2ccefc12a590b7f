// The stock and inventory screens in Chromium against the real program: quantities and states,
// entries, exits and transfers between two stores, and a count by scan and by typing that a
// seller records and the owner validates.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { repondreBoite } from './boites.mjs';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

let navig;
const programmes = [];

before(async () => {
  navig = await navigateur();
});

after(async () => {
  await navig?.close();
  for (const app of programmes) await app.arreter();
});

async function programme() {
  const app = await demarrer();
  programmes.push(app);
  return app;
}

async function nouvellePage(app) {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell, .connexion').first().waitFor();
  return page;
}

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

/** An article through the catalogue's own save, with its start stock in the main store. */
async function creerArticle(page, { nom, prixAchat = 0, codeBarres = '', stockMin = 0, stockMax = 0, stockDepart = 0, type = 'article' }) {
  const r = await action(page, 'enregistrerArticle', {
    article: { nom, type, categorie: '', unite: 'pièce', prixVente: prixAchat * 2, prixAchat, codeBarres, stockMin, stockMax },
    stockDepart,
    magasinId: '',
  });
  assert.equal(r.statut, 200, JSON.stringify(r.corps));
  return r.corps;
}

async function ouvrirModule(page, id, classe) {
  await page.locator(`.sidebar [data-module="${id}"]`).click();
  await page.locator(classe).waitFor();
}

const enStock = (page, code) => page.getByTestId(`stock-${code}`);
const ligneStock = (page, code) => page.locator('.tableStocks tbody tr', { has: enStock(page, code) });

/** Waits until an input shows the value (the screen reloads after each save). */
async function attendreValeur(locator, attendu) {
  await locator.page().waitForFunction(
    ([e, v]) => e.value === v,
    [await locator.elementHandle(), attendu],
  );
}

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal(await locator.innerText(), attendu);
}

/** Opens a row's movement dialog, fills it and saves; answers the dialog. */
async function mouvement(page, code, bouton, nomArticle, champs) {
  await ligneStock(page, code).getByRole('button', { name: bouton, exact: true }).click();
  const dialogue = page.getByRole('dialog', { name: nomArticle });
  await dialogue.waitFor();
  for (const [libelle, valeur] of Object.entries(champs)) {
    const champ = dialogue.getByLabel(libelle, { exact: true });
    if ((await champ.evaluate((e) => e.tagName)) === 'SELECT') await champ.selectOption({ label: valeur });
    else await champ.fill(String(valeur));
  }
  await dialogue.getByRole('button', { name: 'Enregistrer le mouvement' }).click();
  return dialogue;
}

test('quantities and states; entry, exit and transfer between two stores', async () => {
  const app = await programme();
  const page = await nouvellePage(app);
  await creerArticle(page, { nom: 'Riz', prixAchat: 100, stockMin: 5, stockDepart: 4 });
  await creerArticle(page, { nom: 'Huile', prixAchat: 50, stockMax: 20, stockDepart: 25, codeBarres: '6001234' });
  await creerArticle(page, { nom: 'Livraison', type: 'service', prixAchat: 0 });
  await ouvrirModule(page, 'stocks', '.stocks .statsStocks');

  assert.equal(await enStock(page, 'ART-0001').innerText(), '4 pièce');
  assert.equal(await enStock(page, 'ART-0002').innerText(), '25 pièce');
  assert.equal(await page.locator('.tableStocks tbody tr').count(), 2, 'the service is not stocked');
  assert.equal(await page.getByTestId('etat-ART-0001').innerText(), 'À racheter');
  assert.match(await page.getByTestId('etat-ART-0001').getAttribute('class'), /\betatOrange\b/);
  assert.equal(await page.getByTestId('etat-ART-0002').innerText(), 'Trop de stock');
  assert.match(await page.getByTestId('etat-ART-0002').getAttribute('class'), /\betatBleu\b/);
  // Riz: 2 × 5 − 4 = 6 to order; value 4 × 100 + 25 × 50.
  assert.equal(await ligneStock(page, 'ART-0001').locator('td').nth(3).innerText(), '6 pièce');
  assert.equal(await page.getByTestId('valeur-stock').innerText(), '1\u202f650 FCFA');
  assert.equal(await page.getByTestId('a-racheter').innerText(), '1');
  // One store: no transfer button yet.
  assert.equal(await ligneStock(page, 'ART-0001').getByRole('button', { name: 'Transférer' }).count(), 0);

  // A second store, after a refused name.
  await page.getByRole('button', { name: 'Magasin', exact: true }).click();
  const nouveau = page.getByRole('dialog', { name: 'Nouveau magasin' });
  await nouveau.getByLabel('Nom du magasin', { exact: true }).fill('magasin PRINCIPAL');
  await nouveau.getByRole('button', { name: 'Créer' }).click();
  await nouveau.getByRole('alert').filter({ hasText: 'Un magasin porte déjà ce nom.' }).waitFor();
  await nouveau.getByLabel('Nom du magasin', { exact: true }).fill('Dépôt');
  await nouveau.getByRole('button', { name: 'Créer' }).click();
  await nouveau.waitFor({ state: 'detached' });
  await ligneStock(page, 'ART-0001').getByRole('button', { name: 'Transférer' }).waitFor();

  // Entry: the cost starts at the purchase price.
  await ligneStock(page, 'ART-0001').getByRole('button', { name: 'Entrée', exact: true }).click();
  let dialogue = page.getByRole('dialog', { name: 'Riz' });
  assert.equal(await dialogue.getByLabel('Coût unitaire (FCFA)', { exact: true }).inputValue(), '100');
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  dialogue = await mouvement(page, 'ART-0001', 'Entrée', 'Riz', { Quantité: 6 });
  await dialogue.waitFor({ state: 'detached' });
  await attendreTexte(enStock(page, 'ART-0001'), '10 pièce');

  // An exit beyond the stock is accepted and shows as out of stock.
  dialogue = await mouvement(page, 'ART-0001', 'Sortie', 'Riz', { Quantité: 12, Motif: 'Casse' });
  await dialogue.waitFor({ state: 'detached' });
  await attendreTexte(enStock(page, 'ART-0001'), '−2 pièce');
  assert.equal(await page.getByTestId('etat-ART-0001').innerText(), 'Rupture');
  assert.match(await page.getByTestId('etat-ART-0001').getAttribute('class'), /\betatRouge\b/);

  // Decimal quantities add up exactly.
  dialogue = await mouvement(page, 'ART-0001', 'Entrée', 'Riz', { Quantité: 4.4 });
  await dialogue.waitFor({ state: 'detached' });
  dialogue = await mouvement(page, 'ART-0001', 'Entrée', 'Riz', { Quantité: 0.1 });
  await dialogue.waitFor({ state: 'detached' });
  await attendreTexte(enStock(page, 'ART-0001'), '2,5 pièce');

  // A transfer beyond the departure store's stock is refused inside the dialog.
  dialogue = await mouvement(page, 'ART-0001', 'Transférer', 'Riz', { Quantité: 3, 'Vers le magasin': 'Dépôt' });
  await dialogue.getByRole('alert').filter({ hasText: 'Stock insuffisant dans le magasin de départ.' }).waitFor();
  await dialogue.getByLabel('Quantité', { exact: true }).fill('2');
  await dialogue.getByRole('button', { name: 'Enregistrer le mouvement' }).click();
  await dialogue.waitFor({ state: 'detached' });

  // All stores together keep 2.5; each store shows its own part.
  await attendreTexte(enStock(page, 'ART-0001'), '2,5 pièce');
  const derniere = page.locator('.tableMouvements tbody tr').first();
  await derniere.filter({ hasText: 'Transfert' }).waitFor();
  // One write, departure first, both at the front of the list.
  assert.match(await derniere.innerText(), /Transfert \(départ\) · Magasin principal\s+−2\s+TRF-[0-9A-Z]+$/);
  assert.match(await page.locator('.tableMouvements tbody tr').nth(1).innerText(), /Transfert \(arrivée\) · Dépôt\s+\+2\s+TRF-[0-9A-Z]+$/);

  const choix = page.getByRole('combobox', { name: 'Magasin', exact: true });
  await choix.selectOption({ label: 'Dépôt' });
  await attendreTexte(enStock(page, 'ART-0001'), '2 pièce');
  assert.equal(await enStock(page, 'ART-0002').innerText(), '0 pièce');
  assert.equal(await page.locator('.tableMouvements tbody tr').count(), 1);
  await choix.selectOption({ label: 'Magasin principal' });
  await attendreTexte(enStock(page, 'ART-0001'), '0,5 pièce');

  // From the main store: the exit goes out of the chosen store.
  dialogue = await mouvement(page, 'ART-0002', 'Sortie', 'Huile', { Quantité: 5, Motif: 'Péremption' });
  await dialogue.waitFor({ state: 'detached' });
  await attendreTexte(enStock(page, 'ART-0002'), '20 pièce');
  assert.equal(await page.getByTestId('etat-ART-0002').innerText(), 'Normal');
  assert.match(await page.locator('.tableMouvements tbody tr').first().innerText(), /Péremption/);

  // An article's name lists its own movements, with their count, until every article is asked.
  await choix.selectOption({ label: 'Tous les magasins' });
  await page.getByRole('button', { name: 'Mouvements de Huile' }).click();
  await page.getByRole('heading', { name: 'Mouvements de Huile' }).waitFor();
  const lignesHuile = await page.locator('.tableMouvements tbody tr').allInnerTexts();
  assert.equal(lignesHuile.length, 2, lignesHuile.join('\n'));
  assert.ok(lignesHuile.every((l) => /\tHuile\t/.test(l)), lignesHuile.join('\n'));
  assert.equal(await page.locator('.stocks .totauxListe').innerText(), '2 mouvement(s)');
  await page.getByRole('button', { name: 'Tous les articles' }).click();
  await page.getByRole('heading', { name: 'Derniers mouvements' }).waitFor();
  assert.equal(await page.locator('.tableMouvements tbody tr').count(), 9);
});

async function seConnecter(page, identifiant, prenom, pin) {
  await page.getByTestId(`connexion-${identifiant}`).click();
  await page.getByLabel(`Code PIN de ${prenom}`, { exact: true }).fill(pin);
  await page.getByRole('button', { name: 'Entrer', exact: true }).click();
  await page.locator('.shell').waitFor();
}

async function scanner(page, code) {
  const champ = page.getByTestId('scan-inventaire');
  const avant = await page.getByTestId('progression-inventaire').innerText();
  await champ.fill(code);
  await champ.press('Enter');
  assert.equal(await champ.inputValue(), '');
  return avant;
}

test('a count by scan and by typing: the seller records it, the owner validates it', async () => {
  const app = await programme();
  const installation = await nouvellePage(app);
  await creerArticle(installation, { nom: 'Riz', prixAchat: 100, stockDepart: 10 });
  await creerArticle(installation, { nom: 'Huile', prixAchat: 50, stockDepart: 3, codeBarres: '6001234' });
  let r = await action(installation, 'enregistrerUtilisateur', {
    utilisateur: { nom: 'Diallo', prenom: 'Awa', identifiant: 'awa', fonction: '', structure: '', role: 'Propriétaire' },
    pin: '2468',
    confirmation: '2468',
  });
  assert.equal(r.statut, 200, JSON.stringify(r.corps));
  await installation.context().close();

  const proprietaire = await nouvellePage(app);
  await seConnecter(proprietaire, 'awa', 'Awa', '2468');
  r = await action(proprietaire, 'enregistrerUtilisateur', {
    utilisateur: { nom: 'Sani', prenom: 'Musa', identifiant: 'musa', fonction: '', structure: '', role: 'Vendeur' },
    pin: '1357',
    confirmation: '1357',
  });
  assert.equal(r.statut, 200, JSON.stringify(r.corps));

  // The seller counts.
  const vendeur = await nouvellePage(app);
  await seConnecter(vendeur, 'musa', 'Musa', '1357');
  await ouvrirModule(vendeur, 'inventaire', '.inventaire');
  await vendeur.getByText('Aucun inventaire en cours pour ce magasin.').waitFor();
  await vendeur.getByRole('button', { name: 'Commencer un inventaire' }).click();
  const progression = vendeur.getByTestId('progression-inventaire');
  await progression.waitFor();
  assert.match(await progression.innerText(), /^INV-\d{4}-000001 · 0 compté\(s\) sur 2$/);
  assert.equal(await vendeur.getByRole('button', { name: 'Commencer un inventaire' }).count(), 0);

  // Two scans of the barcode, then the internal code of Riz three times, then typing 8 over it.
  await scanner(vendeur, '6001234');
  await attendreValeur(vendeur.getByTestId('compte-ART-0002'), '1');
  await scanner(vendeur, ' 6001234 ');
  await attendreValeur(vendeur.getByTestId('compte-ART-0002'), '2');
  for (let i = 1; i <= 3; i++) {
    await scanner(vendeur, 'kdart0001');
    await attendreValeur(vendeur.getByTestId('compte-ART-0001'), String(i));
  }
  await scanner(vendeur, 'inconnu-9');
  assert.equal(await repondreBoite(vendeur, 'OK'), 'Code inconnu ou article non stocké : INCONNU-9');

  await vendeur.getByTestId('compte-ART-0001').fill('8');
  await vendeur.getByTestId('ecart-ART-0001').filter({ hasText: '2' }).waitFor();
  assert.equal(await vendeur.getByTestId('ecart-ART-0001').innerText(), '−2');
  assert.equal(await vendeur.getByTestId('ecart-ART-0002').innerText(), '−1');
  assert.match(await progression.innerText(), / · 2 compté\(s\) sur 2$/);
  // Values at cost are not the seller's to see: the server leaves them out of the count.
  assert.equal(await vendeur.locator('.totalInventaire').innerText(), 'Les articles non comptés ne sont pas modifiés.');
  assert.equal(await vendeur.getByRole('columnheader', { name: 'Écart en valeur' }).count(), 0);
  await vendeur.getByText('Le comptage est enregistré. Un responsable le validera.').waitFor();
  assert.equal(await vendeur.getByRole('button', { name: 'Valider l\'inventaire' }).count(), 0);
  // The server refuses the validation to a seller, whatever the page shows.
  const inventaireId = await vendeur.evaluate(async () => (await (await fetch('/api/ecrans/inventaire')).json()).inventaire.id);
  r = await action(vendeur, 'validerInventaire', { inventaireId });
  assert.notEqual(r.statut, 200);
  assert.equal(typeof r.corps.erreur, 'string');

  // Meanwhile 3 Riz leave the store: at validation 7 are expected, 8 counted → +1.
  r = await action(proprietaire, 'mouvementStock', { sens: 'sortie', articleId: (await articleDe(proprietaire, 'ART-0001')), magasinId: 'principal', quantite: 3, motif: 'perte', note: '' });
  assert.equal(r.statut, 200, JSON.stringify(r.corps));

  await ouvrirModule(proprietaire, 'inventaire', '.inventaire');
  assert.equal(await proprietaire.getByTestId('compte-ART-0001').inputValue(), '8');
  assert.match(await proprietaire.locator('.totalInventaire').innerText(), /^Écart total en valeur : [-−]250 FCFA\. Les articles non comptés ne sont pas modifiés\.$/);
  assert.equal(await proprietaire.getByText('Le comptage est enregistré. Un responsable le validera.').count(), 0);
  await proprietaire.getByRole('button', { name: 'Valider l\'inventaire' }).click();
  assert.equal(await repondreBoite(proprietaire, 'OK'), 'Valider l\'inventaire ? Les écarts deviendront des ajustements de stock.');
  await proprietaire.getByText('Inventaires validés').waitFor();
  await proprietaire.getByText('Aucun inventaire en cours pour ce magasin.').waitFor();
  assert.match(await proprietaire.locator('.listeValides li').first().innerText(), /^INV-\d{4}-000001 · .+ · Magasin principal · 2 écart\(s\)$/);

  await ouvrirModule(proprietaire, 'stocks', '.stocks .statsStocks');
  await attendreTexte(enStock(proprietaire, 'ART-0001'), '8 pièce');
  await attendreTexte(enStock(proprietaire, 'ART-0002'), '2 pièce');
  const lignes = await proprietaire.locator('.tableMouvements tbody tr').allInnerTexts();
  assert.equal(lignes.filter((l) => /Ajustement d'inventaire/.test(l)).length, 2);
  assert.ok(lignes.some((l) => /Ajustement d'inventaire\s+\+1\s+INV-\d{4}-000001/.test(l)), lignes.join('\n'));
});

async function articleDe(page, code) {
  const ecran = await page.evaluate(async () => (await (await fetch('/api/ecrans/stocks')).json()));
  return ecran.articles.find((a) => a.code === code).id;
}
