// The catalogue in Chromium against the real program: articles and services created from the
// form (with start stock, in the chosen store), the refused duplicate barcode, the average cost
// and the loss warning, archiving, the search, and the label sheet.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { repondreBoite } from './boites.mjs';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

let navig;
let app;
let page;

before(async () => {
  navig = await navigateur();
  app = await demarrer();
  page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

function lireEcran(nom, parametres = {}) {
  return page.evaluate(
    async ([n, p]) => (await fetch(`/api/ecrans/${n}?${new URLSearchParams(p)}`)).json(),
    [nom, parametres],
  );
}

function action(nom, args) {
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

const ligne = (code) => page.locator(`.catalogue tbody tr[data-article="${code}"]`);
const dialogue = () => page.getByRole('dialog');
const champ = (libelle) => dialogue().getByLabel(libelle, { exact: true });
/** Locale spaces (narrow no-break in French) read as plain spaces. */
const texte = async (locator) => (await locator.innerText()).replace(/[\u202f\u00a0]/g, ' ');

async function ouvrirCatalogue() {
  await page.locator('.sidebar [data-module="catalogue"]').click();
  await page.locator('.catalogue .tableDonnees').waitFor();
}

async function nouvelArticle(valeurs) {
  await page.getByRole('button', { name: '+ Nouvel article' }).click();
  await dialogue().waitFor();
  assert.equal(await dialogue().locator('h2').innerText(), 'Nouvel article');
  // The name field has the focus on opening.
  assert.equal(await champ('Nom de l\'article').evaluate((e) => e === document.activeElement), true);
  await remplir(valeurs);
}

async function remplir(v) {
  if (v.nom !== undefined) await champ('Nom de l\'article').fill(v.nom);
  if (v.type !== undefined) await champ('Type').selectOption(v.type);
  if (v.categorie !== undefined) await champ('Catégorie').fill(v.categorie);
  if (v.unite !== undefined) await champ('Unité').fill(v.unite);
  if (v.prixVente !== undefined) await champ('Prix de vente (FCFA)').fill(String(v.prixVente));
  if (v.prixAchat !== undefined) await champ('Prix d\'achat habituel (FCFA)').fill(String(v.prixAchat));
  if (v.codeBarres !== undefined) await champ('Code-barres').fill(v.codeBarres);
  if (v.stockDepart !== undefined) await champ('Stock de départ').fill(String(v.stockDepart));
  if (v.magasin !== undefined) await champ('Magasin').selectOption({ label: v.magasin });
}

async function enregistrer() {
  await dialogue().getByRole('button', { name: 'Enregistrer' }).click();
}

test('the empty catalogue, then an article with start stock and its internal code', async () => {
  await ouvrirCatalogue();
  assert.match(await page.locator('.catalogue tbody').innerText(), /Aucun article pour l'instant\./);

  await nouvelArticle({ nom: '  Riz 25 kg ', categorie: 'céréales', unite: 'sac', prixVente: 18500, prixAchat: 16000 });
  // A single store: no store choice.
  assert.equal(await champ('Magasin').count(), 0);
  assert.equal(await champ('Stock minimum (alerte)').isVisible(), true);
  // No archive box on a new article.
  assert.equal(await dialogue().getByLabel('Archiver (n\'est plus vendu, l\'historique reste)').count(), 0);
  await remplir({ stockDepart: 2.5 });
  await enregistrer();
  await dialogue().waitFor({ state: 'detached' });
  assert.match(await page.locator('.toast[role="status"]').innerText(), /Article enregistré/);

  const riz = ligne('ART-0001');
  const cellules = riz.locator('td');
  assert.equal(await riz.locator('strong').innerText(), 'Riz 25 kg');
  assert.equal(await texte(cellules.nth(0).locator('small')), 'ART-0001 · céréales');
  assert.equal(await cellules.nth(1).locator('em').innerText(), 'KDART0001');
  assert.match(await cellules.nth(1).innerText(), /KDART0001 \(interne\)/);
  assert.equal(await texte(cellules.nth(2)), '18 500 FCFA');
  assert.equal(await texte(cellules.nth(3)), '16 000 FCFA');
  assert.equal(await texte(cellules.nth(4)), '2,5 sac');

  const ecran = await lireEcran('catalogue');
  assert.equal(ecran.articles[0].enStock, 2.5);
  assert.equal(ecran.articles[0].nom, 'Riz 25 kg');
});

test('a service shows no stock and no stock fields; its start stock writes nothing', async () => {
  await nouvelArticle({ nom: 'Coupe de cheveux', prixVente: 1000, codeBarres: 'SRV-01', stockDepart: 4 });
  await remplir({ type: 'service' });
  assert.equal(await champ('Stock de départ').count(), 0);
  assert.equal(await champ('Stock minimum (alerte)').count(), 0);
  assert.equal(await champ('Stock maximum (0 = sans)').count(), 0);
  await enregistrer();
  await dialogue().waitFor({ state: 'detached' });

  const service = ligne('ART-0002');
  const cellules = service.locator('td');
  assert.equal(await texte(cellules.nth(0).locator('small')), 'ART-0002 · service');
  assert.equal(await cellules.nth(1).innerText(), 'SRV-01');
  assert.equal(await cellules.nth(3).innerText(), '—');
  assert.equal(await cellules.nth(4).innerText(), '—');
  // Newest first.
  assert.equal(await page.locator('.catalogue tbody tr').first().getAttribute('data-article'), 'ART-0002');
  const ecran = await lireEcran('catalogue');
  assert.equal(ecran.articles[0].enStock, null);
});

test('a barcode already used is refused inside the form, which stays open', async () => {
  await nouvelArticle({ nom: 'Copie', prixVente: 5, codeBarres: 'SRV-01' });
  await enregistrer();
  await dialogue().getByRole('alert').waitFor();
  assert.equal(
    await dialogue().getByRole('alert').innerText(),
    'Ce code-barres est déjà utilisé par un autre article.',
  );
  // The ✕ button empties the field: the article then takes an internal code.
  await dialogue().getByRole('button', { name: 'Laisser vide : un code interne est utilisé' }).click();
  assert.equal(await champ('Code-barres').inputValue(), '');
  await dialogue().getByRole('button', { name: 'Annuler' }).click();
  await dialogue().waitFor({ state: 'detached' });
  assert.equal(await ligne('ART-0003').count(), 0);
});

test('clicking outside the form or pressing Escape closes it without saving', async () => {
  await nouvelArticle({ nom: 'Jamais enregistré', prixVente: 10 });
  await page.locator('.modalBackdrop').click({ position: { x: 5, y: 5 } });
  await dialogue().waitFor({ state: 'detached' });
  await nouvelArticle({ nom: 'Jamais enregistré', prixVente: 10 });
  // A click inside the dialog keeps it open.
  await dialogue().locator('h2').click();
  assert.equal(await dialogue().isVisible(), true);
  await page.keyboard.press('Escape');
  await dialogue().waitFor({ state: 'detached' });
  assert.equal((await lireEcran('catalogue')).articles.length, 2);
});

test('the start stock goes to the chosen store, and a sale price under the cost is flagged', async () => {
  const depot = await action('creerMagasin', { nom: 'Dépôt du marché' });
  assert.equal(depot.statut, 200, JSON.stringify(depot.corps));
  // The screen reads the stores again when it opens.
  await page.locator('.sidebar [data-module="dashboard"]').click();
  await ouvrirCatalogue();
  await nouvelArticle({ nom: 'Huile 1 L', prixVente: 900, prixAchat: 1000, stockDepart: 3, magasin: 'Dépôt du marché' });
  await enregistrer();
  await dialogue().waitFor({ state: 'detached' });
  const huile = ligne('ART-0003');
  assert.match(await texte(huile.locator('td').nth(3)), /^1 000 FCFA\s+vendu à perte$/);
  assert.equal(await texte(huile.locator('td').nth(4)), '3 pièce');
});

test('archiving hides the article unless archived articles are shown, struck through', async () => {
  await ligne('ART-0003').getByRole('button', { name: 'Modifier' }).click();
  await dialogue().waitFor();
  assert.equal(await dialogue().locator('h2').innerText(), 'ART-0003 · Huile 1 L');
  // Editing never offers a start stock.
  assert.equal(await champ('Stock de départ').count(), 0);
  await dialogue().getByLabel('Archiver (n\'est plus vendu, l\'historique reste)').check();
  await enregistrer();
  await dialogue().waitFor({ state: 'detached' });
  await ligne('ART-0003').waitFor({ state: 'detached' });

  await page.getByLabel('Voir les articles archivés').check();
  await ligne('ART-0003').waitFor();
  assert.equal(await ligne('ART-0003').getAttribute('class'), 'ligneAnnulee');
  // The code never changes, and the movements stay.
  const ecran = await lireEcran('catalogue', { archives: '1' });
  const huile = ecran.articles.find((a) => a.code === 'ART-0003');
  assert.equal(huile.actif, false);
  assert.equal(huile.enStock, 3);
});

test('the search keeps name, code, barcode and category matches', async () => {
  const recherche = page.getByLabel('Chercher : nom, référence, code-barres');
  await recherche.fill('  CÉRÉALES ');
  await page.waitForFunction(() => document.querySelectorAll('.catalogue tbody tr').length === 1);
  assert.equal(await page.locator('.catalogue tbody tr').getAttribute('data-article'), 'ART-0001');
  await recherche.fill('srv-01');
  await page.waitForFunction(
    () => document.querySelector('.catalogue tbody tr')?.getAttribute('data-article') === 'ART-0002',
  );
  await recherche.fill('introuvable');
  await page.getByText('Aucun article pour l\'instant.').waitFor();
  await recherche.fill('');
  await ligne('ART-0001').waitFor();
});

test('labels: the alert without any count, then the sheet in its own page', async () => {
  const pagesAvant = page.context().pages().length;
  await page.getByRole('button', { name: '🏷️ Imprimer les étiquettes' }).click();
  assert.equal(
    await repondreBoite(page, 'OK'),
    'Indiquez le nombre d\'étiquettes à imprimer pour au moins un article.',
  );
  // The button is usable again once the refusal is handled, and no page was opened.
  await page.waitForFunction(() =>
    [...document.querySelectorAll('button')].some((b) => b.textContent?.includes('Imprimer les étiquettes') && !b.disabled));
  assert.equal(page.context().pages().length, pagesAvant);

  // Archived articles print too; 0 is never sent.
  await ligne('ART-0001').getByLabel('Nombre d\'étiquettes : Riz 25 kg').fill('2');
  await ligne('ART-0003').getByLabel('Nombre d\'étiquettes : Huile 1 L').fill('1');
  await ligne('ART-0002').getByLabel('Nombre d\'étiquettes : Coupe de cheveux').fill('0');
  const [feuille] = await Promise.all([
    page.context().waitForEvent('page'),
    page.getByRole('button', { name: '🏷️ Imprimer les étiquettes' }).click(),
  ]);
  await feuille.waitForLoadState();
  assert.equal(await feuille.title(), 'Étiquettes');
  const etiquettes = feuille.locator('.etiquette');
  assert.equal(await etiquettes.count(), 3);
  // Collection order, newest first: the archived oil, then the rice twice.
  assert.equal(await etiquettes.nth(0).locator('.code').innerText(), 'KDART0003');
  assert.equal(await etiquettes.nth(1).locator('.code').innerText(), 'KDART0001');
  assert.equal(await etiquettes.nth(2).locator('.code').innerText(), 'KDART0001');
  assert.equal(await etiquettes.nth(1).locator('.nom').innerText(), 'Riz 25 kg');
  assert.equal(await texte(etiquettes.nth(1).locator('.prix')), '18 500 FCFA');
  assert.equal(await etiquettes.nth(1).locator('svg rect').count(), 3 * 12 + 1);
  assert.equal(await feuille.getByRole('button', { name: 'Imprimer' }).isVisible(), true);
  // Three labels to a row.
  const colonnes = await feuille.locator('.grille').evaluate((e) => getComputedStyle(e).gridTemplateColumns.split(' ').length);
  assert.equal(colonnes, 3);
  await feuille.close();
});

test('a catalogue longer than a page is read a page at a time, the search over every article', async () => {
  // 100 more articles: with the three above, the list holds 103 and shows 100 a page.
  await page.evaluate(async () => {
    for (let i = 1; i <= 100; i++) {
      const r = await fetch('/api/actions/enregistrerArticle', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ article: { nom: `Lot ${i}`, type: 'article', categorie: 'lots', unite: 'pièce', prixVente: i, prixAchat: 0, codeBarres: '' }, stockDepart: 0, magasinId: '' }),
      });
      if (!r.ok) throw new Error(await r.text());
    }
  });
  await page.locator('.sidebar [data-module="dashboard"]').click();
  await ouvrirCatalogue();
  const pages = page.getByRole('navigation', { name: 'Articles du catalogue' });
  await pages.waitFor();
  assert.equal(await texte(pages.locator('.positionPage')), 'Page 1 sur 2');
  assert.equal(await page.locator('.catalogue tbody tr').count(), 100);
  assert.equal(await texte(page.locator('.catalogue .totauxListe')), '102 article(s)');
  // Newest first: the first article ever created is on the second page.
  assert.equal(await ligne('ART-0001').count(), 0);
  await pages.getByRole('button', { name: 'Page suivante' }).click();
  await ligne('ART-0001').waitFor();
  assert.equal(await page.locator('.catalogue tbody tr').count(), 2);
  assert.equal(await pages.getByRole('button', { name: 'Page suivante' }).isDisabled(), true);
  // A search looks through every page, and starts again from the first.
  await page.getByLabel('Chercher : nom, référence, code-barres').fill('riz');
  await page.waitForFunction(() => document.querySelectorAll('.catalogue tbody tr').length === 1);
  assert.equal(await page.locator('.catalogue tbody tr').getAttribute('data-article'), 'ART-0001');
  assert.equal(await pages.count(), 0, 'one page needs no page controls');
  await page.getByLabel('Chercher : nom, référence, code-barres').fill('');
  const ecran = await lireEcran('catalogue', { page: '1' });
  assert.deepEqual([ecran.page, ecran.pages, ecran.nombreLignes, ecran.articles.length], [1, 2, 102, 2]);
});
