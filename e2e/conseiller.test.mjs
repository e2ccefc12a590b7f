// The advisor screen in Chromium against the real program: an empty business reassured, then an
// article priced below its cost and a month of falling sales recorded through the API over two
// months of the clock; the cards in their order with their marks, values and buttons, "Voir"
// opening the module; the screen at the small window sizes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { capturer } from './captures-ecran.mjs';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const JOUR_MS = 86_400_000;
const nnbsp = '\u202f';
const fcfa = (n) => `${n.toLocaleString('fr-FR').replace(/\s/g, nnbsp)} FCFA`;

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Saturday 10 January 2026, 11:00 in Niamey; the test moves the clock to March.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-01-10T10:00:00.000Z', KELVO_HORLOGE_REGLABLE: '1' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function ouvrirConseiller(page) {
  await page.locator('.sidebar [data-module="conseiller"]').click();
  await page.locator('.conseiller .listeConseils').waitFor();
}

/** A cash sale of one free line of that amount, dated now. */
function vendre(page, montant) {
  return actionDepuisPage(page, 'enregistrerVente', {
    vente: {
      clientId: null,
      lignes: [{ articleId: null, libelle: 'Divers', quantite: 1, prixUnitaire: montant, remise: 0 }],
      remise: 0,
      mode: 'Espèces',
      recu: null,
    },
  });
}

test('an empty business is reassured, then a loss per unit and falling sales are shown in order', async () => {
  const page = await ouvrirPage(navig, app);
  await ouvrirConseiller(page);
  const ecran = page.locator('.conseiller');
  assert.match(await ecran.locator('.introConseiller').innerText(), /^Le Conseiller KELVO lit vos chiffres/);
  const cartes = ecran.locator('.carteConseil');
  assert.equal(await cartes.count(), 1);
  const rien = ecran.getByTestId('conseil-rien');
  assert.equal(await rien.getAttribute('class'), 'carteConseil bravo');
  assert.equal(await rien.locator('.iconeConseil').innerText(), '🟢');
  assert.equal(await rien.getByRole('heading').innerText(), 'Tout va bien');
  assert.equal(await rien.getByRole('button').count(), 0);
  await capturer(page, 'conseiller-vide');

  // 10 000 sold in January, 8 000 in February; an article priced 900 that costs 1 000.
  await vendre(page, 10000);
  await actionDepuisPage(page, 'avancerHorloge', { ms: 31 * JOUR_MS });
  await vendre(page, 8000);
  const { article } = await actionDepuisPage(page, 'enregistrerArticle', {
    article: { nom: 'Riz 5 kg', type: 'article', prixVente: 900, prixAchat: 1000, unite: 'sac' },
    stockDepart: 10,
    magasinId: 'principal',
  });
  await actionDepuisPage(page, 'avancerHorloge', { ms: 31 * JOUR_MS });

  // The list is computed when the screen is drawn: open it again.
  await page.locator('.sidebar [data-module="dashboard"]').click();
  await ouvrirConseiller(page);
  const perte = ecran.getByTestId(`conseil-perte-${article.id}`);
  await perte.waitFor();
  const baisse = ecran.getByTestId('conseil-ventes-baisse');
  assert.deepEqual(
    await cartes.evaluateAll((liste) => liste.map((c) => c.dataset.testid)),
    [`conseil-perte-${article.id}`, 'conseil-ventes-baisse'],
  );
  assert.equal(await perte.getAttribute('class'), 'carteConseil urgent');
  assert.equal(await perte.locator('.iconeConseil').innerText(), '🔴');
  assert.equal(await perte.getByRole('heading').innerText(), 'Article vendu à perte');
  assert.equal(
    await perte.locator('p').innerText(),
    `Riz 5 kg : vendu ${fcfa(900)}, il vous coûte ${fcfa(1000)}. Vous perdez ${fcfa(100)} sur chaque unité.`,
  );
  assert.equal(await baisse.locator('.iconeConseil').innerText(), '🟠');
  assert.equal(
    await baisse.locator('p').innerText(),
    'Les ventes du mois dernier ont baissé de 20 % par rapport au mois d\'avant. Regardez quels articles se vendent moins dans Analyses.',
  );
  await capturer(page, 'conseiller-conseils');

  await perte.getByRole('button', { name: 'Voir' }).click();
  await page.locator('.catalogue').waitFor();
  await page.context().close();
});
