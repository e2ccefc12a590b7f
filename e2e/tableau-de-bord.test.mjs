// The dashboard in Chromium against the real program: its figures follow a credit sale and a
// client payment received days later, each figure opens its module, and a seller never gets the
// money panel.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

const nnbsp = '\u202f';
const JOUR_MS = 86_400_000;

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
  // Wednesday 14 January 2026, 10:00 in Niamey.
  const app = await demarrer({ env: { KELVO_MAINTENANT: '2026-01-14T09:00:00.000Z', KELVO_HORLOGE_REGLABLE: '1' } });
  programmes.push(app);
  return app;
}

async function nouvellePage(app) {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell, .connexion').first().waitFor();
  return page;
}

/** Opens another module, then the dashboard again, so that its figures are read anew. */
async function rouvrirTableau(page) {
  await page.locator('.sidebar [data-module="alertes"]').click();
  await page.locator('.topbar h1', { hasText: 'Alertes' }).waitFor();
  await page.locator('.sidebar [data-module="dashboard"]').click();
  await page.locator('.panneauVentes').waitFor();
}

const figure = (page, libelle) => page.locator('.statsLigne .stat', { hasText: libelle });
const valeur = (page, libelle) => figure(page, libelle).locator('.statValeur');

async function attendreTexte(locator, texte) {
  await locator.filter({ hasText: texte }).waitFor();
  assert.equal(await locator.innerText(), texte);
}

test('the figures follow a credit sale and a later payment; each one opens its module', async () => {
  const app = await programme();
  const page = await nouvellePage(app);

  // Nothing sold yet: zeros, nobody late, no best sellers.
  const ventes = page.locator('.panneauVentes');
  await ventes.locator('h2', { hasText: "Aujourd'hui · mercredi 14 janvier" }).waitFor();
  assert.equal(await page.getByTestId('ventes-jour').locator('.statValeur').innerText(), '0 FCFA');
  assert.match(await page.getByTestId('ventes-jour').innerText(), /0 vente\(s\)/);
  assert.match(await page.getByTestId('credits').innerText(), /aucun retard/);
  assert.equal(await page.locator('.topArticles').count(), 0);
  assert.equal(await valeur(page, 'Argent disponible').innerText(), '0 FCFA');
  // The order of the panels: sales, money, then the spaces.
  assert.deepEqual(
    await page.locator('.tableauDeBord > *').evaluateAll((es) => es.map((e) => e.className)),
    ['panel bienvenue', 'panel panneauVentes', 'panel panneauArgent', 'espacesTravail'],
  );

  // A credit sale of 10 000 to Awa and a cash sale of 3 000.
  const { client } = await action(page, 'enregistrerClient', { client: { nom: 'Awa Diallo', telephone: '' } });
  const ligne = (libelle, quantite, prix) => ({ articleId: null, libelle, quantite, prixUnitaire: prix, remise: 0 });
  await action(page, 'enregistrerVente', {
    vente: { clientId: client.id, lignes: [ligne('Riz', 2, 5000)], remise: 0, mode: 'Crédit', recu: 0, magasinId: null },
  });
  await action(page, 'enregistrerVente', {
    vente: { clientId: null, lignes: [ligne('Sel', 3, 1000)], remise: 0, mode: 'Espèces', recu: 3000, magasinId: null },
  });
  await rouvrirTableau(page);
  await attendreTexte(page.getByTestId('ventes-jour').locator('.statValeur'), `13${nnbsp}000 FCFA`);
  assert.match(await page.getByTestId('ventes-jour').innerText(), /2 vente\(s\)/);
  assert.equal(await valeur(page, 'Argent encaissé').innerText(), `3${nnbsp}000 FCFA`);
  assert.equal(await page.getByTestId('credits').locator('.statValeur').innerText(), `10${nnbsp}000 FCFA`);
  assert.equal(await page.getByTestId('credits').getAttribute('class'), 'stat');
  assert.deepEqual(await page.locator('.topArticles .barreTop .barreLibelle').allInnerTexts(), ['Riz', 'Sel']);
  assert.deepEqual(
    await page.locator('.topArticles .barreRemplie').evaluateAll((bs) => bs.map((b) => b.style.width)),
    ['100%', '30%'],
  );
  assert.equal(await valeur(page, 'Argent disponible').innerText(), `3${nnbsp}000 FCFA`);
  assert.match(await figure(page, 'Argent disponible').innerText(), new RegExp(`Caisse 3${nnbsp}000 FCFA · Mobile money 0 FCFA · Banque 0 FCFA`));
  assert.equal(await page.getByTestId('benefice-mois').locator('.statValeur').innerText(), `13${nnbsp}000 FCFA`);
  assert.equal(await page.getByTestId('benefice-mois').getAttribute('class'), 'stat');

  // Nine days later Awa is late and pays 4 000: money received, but no sale of the day.
  await action(page, 'avancerHorloge', { ms: 9 * JOUR_MS });
  await action(page, 'enregistrerEncaissement', { clientId: client.id, montant: 4000, mode: 'Espèces' });
  await rouvrirTableau(page);
  await ventes.locator('h2', { hasText: "Aujourd'hui · vendredi 23 janvier" }).waitFor();
  await attendreTexte(valeur(page, 'Argent encaissé'), `4${nnbsp}000 FCFA`);
  assert.equal(await page.getByTestId('ventes-jour').locator('.statValeur').innerText(), '0 FCFA');
  assert.equal(await valeur(page, 'Ventes de la semaine').innerText(), '0 FCFA');
  assert.equal(await page.locator('.topArticles').count(), 0);
  assert.equal(await page.getByTestId('credits').locator('.statValeur').innerText(), `6${nnbsp}000 FCFA`);
  assert.match(await page.getByTestId('credits').innerText(), /1 client\(s\) en retard/);
  assert.equal(await page.getByTestId('credits').getAttribute('class'), 'stat alerte');

  // Each figure opens the module where its detail lives.
  const destinations = [
    [page.getByTestId('ventes-jour'), 'Ventes & achats'],
    [figure(page, 'Argent encaissé'), 'Caisse rapide'],
    [page.getByTestId('credits'), 'Clients & crédits'],
    [page.getByTestId('benefice-mois'), 'Finances'],
  ];
  for (const [bouton, titre] of destinations) {
    await bouton.click();
    await page.locator('.topbar h1', { hasText: titre }).waitFor();
    await page.locator('.sidebar [data-module="dashboard"]').click();
    await page.locator('.panneauVentes').waitFor();
  }
  await page.context().close();
});

test('a seller sees the sales panel but never the money panel', async () => {
  const app = await programme();
  const proprietaire = await nouvellePage(app);
  const utilisateur = (prenom, identifiant, role, pin) => ({
    utilisateur: { nom: 'Test', prenom, identifiant, fonction: '', structure: '', role },
    pin,
    confirmation: pin,
  });
  await action(proprietaire, 'enregistrerUtilisateur', utilisateur('Awa', 'awa', 'Propriétaire', '2468'));
  await action(proprietaire, 'enregistrerUtilisateur', utilisateur('Ali', 'ali', 'Vendeur', '1357'));
  await proprietaire.locator('.panneauArgent').waitFor();

  const vendeur = await nouvellePage(app);
  await vendeur.getByTestId('connexion-ali').click();
  await vendeur.getByLabel('Code PIN de Ali', { exact: true }).fill('1357');
  await vendeur.getByRole('button', { name: 'Entrer', exact: true }).click();
  await vendeur.locator('.panneauVentes').waitFor();
  await vendeur.getByTestId('credits').waitFor();
  assert.equal(await vendeur.locator('.panneauArgent').count(), 0);
  assert.equal(await vendeur.getByTestId('benefice-mois').count(), 0);
  // The server keeps the figures to itself, whatever the page asks.
  const ecran = await vendeur.evaluate(async () => (await fetch('/api/ecrans/tableauDeBord')).json());
  assert.equal('argent' in ecran, false);
  assert.equal(ecran.ventesJour, 0);
  await vendeur.context().close();
  await proprietaire.context().close();
});
