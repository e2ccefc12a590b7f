// The first steps of a new business on the dashboard, in Chromium against the real program: the
// list shows inside the welcome, stays on its own once the company is saved, ticks each step as
// its data appears (the company, an article, the owner's PIN, a sale, a backup), each step opens
// its screen, and the list goes once every step is done. Screenshots at 1366×768 and 1024×600.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { actionDepuisPage as action, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const captures = join(dirname(fileURLToPath(import.meta.url)), '..', 'captures');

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

const ETAPES = [
  'Renseigner l\'entreprise',
  'Créer le code PIN du propriétaire',
  'Ajouter un premier article',
  'Faire une première vente',
  'Faire une première sauvegarde',
];

/** Each step's mark as a reader of the screen hears it, in the order of the list. */
const marques = (page) =>
  page.locator('.listePremiersPas .marqueEtape').evaluateAll((ms) => ms.map((m) => m.getAttribute('aria-label')));

/** Waits until the list shows exactly those marks (the dashboard is read when it is drawn). */
async function attendreMarques(page, attendues) {
  await page.waitForFunction(
    (a) =>
      JSON.stringify([...document.querySelectorAll('.listePremiersPas .marqueEtape')].map((m) => m.getAttribute('aria-label'))) ===
      JSON.stringify(a),
    attendues,
  );
  assert.deepEqual(await marques(page), attendues);
}

const etape = (page, libelle) => page.locator('.listePremiersPas').getByRole('button', { name: libelle, exact: true });

async function ouvrirTableau(page) {
  await page.locator('.sidebar [data-module="dashboard"]').click();
  await page.locator('.panneauVentes').waitFor();
}

async function capturer(page, nom) {
  mkdirSync(captures, { recursive: true });
  await page.mouse.move(0, 0);
  await page.screenshot({ path: join(captures, nom) });
}

test('the first steps tick as the business is set up, each opens its screen, and the list goes at the end', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1366, hauteur: 768 });
  await page.locator('.panneauVentes').waitFor();

  // Nothing done yet: the steps are inside the welcome, which keeps its own title and button.
  const bienvenue = page.locator('.panel.bienvenue');
  await bienvenue.locator('.listePremiersPas').waitFor();
  assert.equal(await bienvenue.getByRole('heading').innerText(), 'Bienvenue dans PELTO VUSK');
  assert.equal(await bienvenue.getByRole('button', { name: 'Configurer mon entreprise' }).count(), 1);
  assert.deepEqual(await page.locator('.listePremiersPas li').allInnerTexts(), ETAPES);
  assert.deepEqual(await marques(page), ['À faire', 'À faire', 'À faire', 'À faire', 'À faire']);
  await capturer(page, 'premiers-pas-bienvenue-1366x768.png');

  // The company, saved from its step: the welcome goes and the steps stay, the first one ticked.
  await etape(page, 'Renseigner l\'entreprise').click();
  const formulaire = page.getByRole('dialog', { name: 'Votre entreprise' });
  await formulaire.getByLabel('Nom de l\'entreprise').fill('Boutique Kadi');
  await formulaire.getByRole('button', { name: 'Enregistrer' }).click();
  await formulaire.waitFor({ state: 'detached' });
  const panneau = page.locator('.panel.premiersPas');
  await panneau.waitFor();
  assert.equal(await bienvenue.count(), 0);
  await attendreMarques(page, ['Fait', 'À faire', 'À faire', 'À faire', 'À faire']);
  assert.equal(await panneau.locator('p').innerText(), 'Encore 4 étape(s) pour bien démarrer.');
  assert.deepEqual(
    await page.locator('.tableauDeBord > *').evaluateAll((es) => es.map((e) => e.className)),
    ['panel premiersPas', 'panel panneauVentes', 'panel panneauArgent', 'espacesTravail'],
  );

  // An article: its step opens the catalogue, and the dashboard ticks it once one is stored.
  await etape(page, 'Ajouter un premier article').click();
  await page.locator('.topbar h1', { hasText: 'Catalogue & codes-barres' }).waitFor();
  await action(page, 'enregistrerArticle', {
    article: { nom: 'Savon', type: 'article', categorie: '', unite: 'pièce', prixVente: 500, prixAchat: 300, codeBarres: '', stockMin: 0, stockMax: 0 },
    stockDepart: 0,
    magasinId: '',
  });
  await ouvrirTableau(page);
  await attendreMarques(page, ['Fait', 'À faire', 'Fait', 'À faire', 'À faire']);
  await capturer(page, 'premiers-pas-1366x768.png');
  await page.setViewportSize({ width: 1024, height: 600 });
  await capturer(page, 'premiers-pas-1024x600.png');
  await page.setViewportSize({ width: 1366, height: 768 });

  // The owner's PIN, through the users screen its step opens: a first user is offered as owner.
  await etape(page, 'Créer le code PIN du propriétaire').click();
  await page.getByRole('button', { name: '+ Nouvel utilisateur' }).click();
  const fiche = page.getByRole('dialog', { name: 'Créer un utilisateur' });
  assert.equal(await fiche.getByLabel('Rôle administratif', { exact: true }).inputValue(), 'Propriétaire');
  await fiche.getByLabel('Nom *', { exact: true }).fill('Kadi');
  await fiche.getByLabel('Prénom *', { exact: true }).fill('Moussa');
  await fiche.getByLabel('Identifiant *', { exact: true }).fill('moussa');
  await fiche.getByLabel('Code PIN (4 à 8 chiffres)', { exact: true }).fill('2468');
  await fiche.getByLabel('Confirmer le code PIN', { exact: true }).fill('2468');
  await fiche.getByRole('button', { name: 'Enregistrer' }).click();
  const code = page.getByRole('alertdialog', { name: 'Notez ce code maintenant' });
  await code.getByRole('button', { name: 'J\'ai noté le code' }).click();
  await code.waitFor({ state: 'detached' });
  await ouvrirTableau(page);
  await attendreMarques(page, ['Fait', 'Fait', 'Fait', 'À faire', 'À faire']);

  // A sale, from the register its step opens.
  await etape(page, 'Faire une première vente').click();
  await page.locator('.topbar h1', { hasText: 'Caisse rapide' }).waitFor();
  await action(page, 'enregistrerVente', {
    vente: {
      clientId: null,
      lignes: [{ articleId: null, libelle: 'Réparation', quantite: 1, prixUnitaire: 2000, remise: 0 }],
      remise: 0,
      mode: 'Espèces',
      recu: 2000,
      magasinId: null,
    },
  });
  await ouvrirTableau(page);
  await attendreMarques(page, ['Fait', 'Fait', 'Fait', 'Fait', 'À faire']);
  assert.equal(await panneau.locator('p').innerText(), 'Encore 1 étape(s) pour bien démarrer.');

  // A backup from the settings its step opens: every step is done, and the list goes.
  await etape(page, 'Faire une première sauvegarde').click();
  await page.locator('.topbar h1', { hasText: 'Paramètres' }).waitFor();
  const telechargement = page.waitForEvent('download');
  await page.getByRole('button', { name: '💾 Sauvegarder maintenant' }).click();
  await (await telechargement).path();
  await page.locator('.protection [role="status"]', { hasText: 'Sauvegarde terminée' }).waitFor();
  await ouvrirTableau(page);
  assert.equal(await page.locator('.listePremiersPas').count(), 0);
  assert.deepEqual(
    await page.locator('.tableauDeBord > *').evaluateAll((es) => es.map((e) => e.className)),
    ['panel panneauVentes', 'panel panneauArgent', 'espacesTravail'],
  );
  await page.context().close();
});
