// The phone exchange of the settings against the real program, in a plain browser: the catalogue
// is downloaded, then a file written as the phone writes it is previewed and imported, its sales
// show in the register, and the same file imported again brings nothing.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { demarrer, navigateur, actionDepuisPage as action } from './lanceur.mjs';

const nnbsp = '\u202f';
const captures = process.env.KELVO_CAPTURES;

let navig;
const programmes = [];

before(async () => {
  navig = await navigateur();
});

after(async () => {
  await navig?.close();
  for (const app of programmes) await app.arreter();
});

async function nouvellePage(largeur = 1366, hauteur = 768) {
  const app = await demarrer();
  programmes.push(app);
  const contexte = await navig.newContext({ viewport: { width: largeur, height: hauteur }, locale: 'fr-FR', acceptDownloads: true });
  const page = await contexte.newPage();
  await page.goto(app.url);
  await page.locator('.shell').waitFor();
  return page;
}

async function ouvrirParametres(page) {
  await page.locator('.sidebar [data-module="parametres"]').click();
  await page.locator('.sectionTelephone').waitFor();
}

const statut = (page) => page.getByTestId('statut-telephone');

/** The operations file of the phone: sales, a credit sale, a repayment, an expense, a stock entry, a cancel. */
function fichierDuTelephone(savon) {
  const maintenant = Date.now();
  // A few seconds ago, so that every operation is of today's register.
  const il = (secondes) => new Date(maintenant - secondes * 1000).toISOString();
  return JSON.stringify({
    format: 'kelvo-dubri-echange',
    v: 1,
    sens: 'telephone',
    cree: il(1),
    appareil: 'Tecno Spark',
    boutique: 'Boutique mobile',
    produits: [
      { id: `pc:${savon.id}`, n: 'Savon', sp: 500, pc: savon.id },
      { id: 'ph-1', n: 'Huile Dinor', sp: 1200 },
    ],
    ops: [
      { id: 'op-1', t: 'sale', d: il(60), a: 1000, q: 2, pr: `pc:${savon.id}`, pm: 'cash' },
      { id: 'op-2', t: 'sale', d: il(50), a: 10000, p: 4000, q: 5, pr: 'ph-1', c: ' Awa ', pm: 'momo' },
      { id: 'op-3', t: 'repayment', d: il(40), a: 1000, c: 'awa' },
      { id: 'op-4', t: 'expense', d: il(30), a: 300, cat: 'transport' },
      { id: 'op-5', t: 'stockIn', d: il(25), a: 2000, p: 2000, q: 4, pr: `pc:${savon.id}` },
      { id: 'op-6', t: 'sale', d: il(20), a: 1500 },
      { id: 'op-7', t: 'cancel', d: il(10), co: 'op-6' },
    ],
  });
}

async function choisirFichier(page, texte) {
  await page.getByTestId('fichier-telephone').setInputFiles({ name: 'ventes-telephone.json', mimeType: 'application/json', buffer: Buffer.from(texte) });
  await page.getByTestId('apercu-telephone').waitFor();
}

test('the catalogue downloads, a phone file is previewed, imported into the register, and a second import brings nothing', async () => {
  const page = await nouvellePage();
  const { article: savon } = await action(page, 'enregistrerArticle', {
    article: { nom: 'Savon', type: 'article', categorie: '', unite: 'pièce', prixVente: 500, prixAchat: 250, codeBarres: '', stockMin: 2, stockMax: 0 },
    stockDepart: 10,
    magasinId: '',
  });
  await ouvrirParametres(page);
  const section = page.locator('.panel.sectionTelephone');
  assert.equal(await section.getByRole('heading').innerText(), '📱 Téléphone Android (version allégée)');

  const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByTestId('envoyer-telephone').click()]);
  const nom = telechargement.suggestedFilename();
  assert.match(nom, /^KelvoDubri-Telephone-catalogue-\d{4}-\d{2}-\d{2}\.json$/);
  const catalogue = JSON.parse(readFileSync(await telechargement.path(), 'utf8'));
  assert.equal(catalogue.sens, 'ordinateur');
  assert.deepEqual(catalogue.produits, [{ id: `pc:${savon.id}`, pc: savon.id, n: 'Savon', sp: 500, cb: '', stock: 10, cu: 250, min: 2 }]);
  await statut(page).filter({ hasText: /\S/ }).waitFor();
  assert.equal(
    await statut(page).innerText(),
    `Fichier prêt : Téléchargements du navigateur / ${nom}. Envoyez-le au téléphone (WhatsApp, Bluetooth ou câble), puis ouvrez-le dans l'application : 1 article(s), 0 client(s).`,
  );
  assert.match(await statut(page).getAttribute('class'), /\bsucces\b/);

  // A catalogue given back to the computer is refused with its sentence, in the error style.
  await page.getByTestId('fichier-telephone').setInputFiles({ name: nom, mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(catalogue)) });
  await statut(page).filter({ hasText: 'Android' }).waitFor();
  assert.equal(await statut(page).innerText(), "Ce fichier a été préparé pour le téléphone : importez-le dans l'application Android.");
  assert.match(await statut(page).getAttribute('class'), /\berreur\b/);

  const texte = fichierDuTelephone(savon);
  await choisirFichier(page, texte);
  const apercu = page.getByTestId('apercu-telephone');
  assert.match(await apercu.getAttribute('class'), /\bapercuImport\b/);
  const lignes = await apercu.locator('p, li').allInnerTexts();
  assert.match(lignes[0], /^Fichier du téléphone « Boutique mobile » du \d{2}\/\d{2}\/\d{4} \d{2}:\d{2}$/);
  assert.deepEqual(lignes.slice(1), [
    `2 vente(s) pour 11${nnbsp}000 FCFA`,
    '1 paiement(s) de clients, 1 dépense(s) ou retrait(s), 1 achat(s) de marchandise',
    'Nouveaux articles : Huile Dinor',
  ]);
  if (captures) await page.screenshot({ path: `${captures}/telephone-apercu-1366.png`, fullPage: false });

  await apercu.getByRole('button', { name: "Importer dans l'ordinateur" }).click();
  await apercu.waitFor({ state: 'detached' });
  assert.equal(await statut(page).innerText(), '5 opération(s) du téléphone importée(s).');
  assert.match(await statut(page).getAttribute('class'), /\bsucces\b/);

  // The same file again: everything is already imported, nothing is left to import.
  await choisirFichier(page, texte);
  assert.deepEqual((await apercu.locator('li').allInnerTexts()), [
    '0 vente(s) pour 0 FCFA',
    '0 paiement(s) de clients, 0 dépense(s) ou retrait(s), 0 achat(s) de marchandise',
    '7 opération(s) déjà importée(s) : ignorée(s)',
  ]);
  assert.equal(await apercu.getByRole('button', { name: "Importer dans l'ordinateur" }).isDisabled(), true);
  await apercu.getByRole('button', { name: 'Annuler' }).click();
  await apercu.waitFor({ state: 'detached' });

  // The register holds the two sales, the credit one on Awa; the cancelled sale left no trace.
  await page.locator('.sidebar [data-module="ventes-achats"]').click();
  await page.locator('.ventesAchats .statsVentes').waitFor();
  const annee = new Date().getFullYear();
  const premiere = page.getByTestId(`vente-REC-${annee}-000001`);
  await premiere.waitFor();
  assert.match(await premiere.innerText(), /2 × Savon/);
  const credit = page.getByTestId(`vente-REC-${annee}-000002`);
  assert.match(await credit.innerText(), /Awa/);
  assert.match(await credit.innerText(), /5 × Huile Dinor/);
  assert.equal(await page.getByTestId(`vente-REC-${annee}-000003`).count(), 0);
});

test('the phone section at 1024 × 600 keeps its buttons and preview in view', async () => {
  const page = await nouvellePage(1024, 600);
  const { article: savon } = await action(page, 'enregistrerArticle', {
    article: { nom: 'Savon', type: 'article', categorie: '', unite: 'pièce', prixVente: 500, prixAchat: 250, codeBarres: '', stockMin: 0, stockMax: 0 },
    stockDepart: 0,
    magasinId: '',
  });
  await ouvrirParametres(page);
  await choisirFichier(page, fichierDuTelephone(savon));
  const apercu = page.getByTestId('apercu-telephone');
  await apercu.scrollIntoViewIfNeeded();
  const importer = apercu.getByRole('button', { name: "Importer dans l'ordinateur" });
  const boite = await importer.boundingBox();
  const section = await page.locator('.sectionTelephone').boundingBox();
  assert.ok(boite && section && boite.x + boite.width <= section.x + section.width, 'the import button stays inside the section');
  if (captures) await page.screenshot({ path: `${captures}/telephone-apercu-1024.png`, fullPage: false });
});
