// The project screen in Chromium against the real program: the ten questions with their
// default answers, the five ideas they propose with their reasons, other answers changing the
// first idea, choosing it (its toast, its mark, the first purchase filled), then the start-up
// calculator filled line by line with its four figures, kept when the screen is opened again,
// and the figures carried into the business plan. Both tabs at the small window sizes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const TAILLES = [
  { largeur: 1366, hauteur: 768 },
  { largeur: 1024, hauteur: 600 },
];

let navig;
let app;

before(async () => {
  navig = await navigateur();
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-03-01T09:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function ouvrirModule(page, id) {
  await page.locator(`.sidebar [data-module="${id}"]`).click();
  await page.locator(`.sidebar [data-module="${id}"].active`).waitFor();
}

/** The digits of a shown amount, as a number ("210 000 FCFA" → 210000). */
const chiffres = (texte) => Number(texte.replace(/\D/g, ''));
const notice = (page, texte) => page.locator('.toast[role="status"]', { hasText: texte });

async function capturer(page, nom) {
  const dossier = process.env.KELVO_CAPTURES;
  for (const taille of TAILLES) {
    await page.setViewportSize({ width: taille.largeur, height: taille.hauteur });
    await page.waitForFunction((l) => innerWidth === l, taille.largeur);
    if (dossier) {
      mkdirSync(dossier, { recursive: true });
      await page.screenshot({ path: join(dossier, `projet-${nom}-${taille.largeur}x${taille.hauteur}.png`), fullPage: true });
    }
    const largeurPage = await page.evaluate(() => document.scrollingElement.scrollWidth);
    assert.ok(largeurPage <= taille.largeur, `${nom} ${taille.largeur}: the page scrolls sideways`);
    const debordements = await page.locator('.ecranProjet').evaluate((panneau) => {
      const droite = panneau.getBoundingClientRect().right;
      return [...panneau.querySelectorAll('button, input')]
        .filter((b) => b.getBoundingClientRect().right > droite + 0.5)
        .map((b) => b.getAttribute('aria-label') ?? b.textContent);
    });
    assert.deepEqual(debordements, [], `${nom} ${taille.largeur}: a field or a button runs out of the panel`);
  }
  await page.setViewportSize({ width: 1440, height: 900 });
}

const question = (page, numero) => page.locator('.questionProjet').nth(numero - 1);
const choix = (page, numero, libelle) => question(page, numero).getByRole('button', { name: libelle, exact: true });

test('answer, see five ideas with their reasons, choose one and fill the start-up calculator', async () => {
  const page = await ouvrirPage(navig, app);
  await ouvrirModule(page, 'projet');
  const racine = page.locator('.ecranProjet');
  await racine.getByRole('tab', { name: 'Trouver une idée', selected: true }).waitFor();
  assert.deepEqual(await racine.getByRole('tab').allInnerTexts(), ['Trouver une idée', 'Combien pour démarrer ?']);

  // Ten questions, numbered, the default answers pressed; no idea shown before the first save.
  const legendes = await racine.locator('.questionProjet legend').allInnerTexts();
  assert.equal(legendes.length, 10);
  assert.equal(legendes[0], '1. Où voulez-vous travailler ?');
  assert.equal(legendes[2], '3. Que savez-vous bien faire ? (plusieurs choix possibles)');
  assert.equal(legendes[9], '10. Avez-vous déjà géré une activité ?');
  assert.match(await choix(page, 1, 'En ville').getAttribute('class'), /\bchoisi\b/);
  assert.match(await choix(page, 1, 'Au village').getAttribute('class'), /\bsecondary\b/);
  assert.equal(await choix(page, 2, '100 000 à 500 000 F').getAttribute('aria-pressed'), 'true');
  assert.equal(await racine.locator('.carteIdee').count(), 0);

  await racine.getByTestId('voir-idees').click();
  await racine.getByRole('heading', { name: 'Activités qui vous correspondent' }).waitFor();
  const noms = async () => racine.locator('.carteIdee h3').allInnerTexts();
  assert.deepEqual(await noms(), [
    'Restauration rapide',
    'Réparation de téléphones',
    'Kiosque de crédit téléphonique et mobile money',
    "Boutique d'alimentation générale",
    'Salon de coiffure ou de tresses',
  ]);
  const premiere = racine.getByTestId('idee-0');
  assert.deepEqual(await premiere.locator('.raisonsIdee li').allInnerTexts(), [
    'Démarrage possible avec votre budget',
    'Peut démarrer sans local',
  ]);
  assert.equal(chiffres((await premiere.locator('.montantsIdee').innerText()).split('–')[0]), 50000);
  assert.match(await premiere.locator('.montantsIdee').innerText(), /^Pour démarrer : .+ – .+ \(indicatif\)$/);
  await racine.locator('.grilleIdees').scrollIntoViewIfNeeded();
  await capturer(page, 'idees');

  // Know-how toggles: two skills pressed, one pressed again leaves; the liking replaces.
  await choix(page, 3, 'Couture').click();
  await choix(page, 3, 'Cuisine').click();
  await choix(page, 3, 'Cuisine').click();
  assert.equal(await choix(page, 3, 'Couture').getAttribute('aria-pressed'), 'true');
  assert.equal(await choix(page, 3, 'Cuisine').getAttribute('aria-pressed'), 'false');
  await choix(page, 9, 'Fabriquer, produire').click();
  assert.equal(await choix(page, 9, 'Vendre des produits').getAttribute('aria-pressed'), 'false');
  await racine.getByTestId('voir-idees').click();
  await racine.getByTestId('idee-0').getByRole('heading', { name: 'Atelier de couture' }).waitFor();
  assert.deepEqual(await racine.getByTestId('idee-0').locator('.raisonsIdee li').allInnerTexts(), [
    'Correspond à votre savoir-faire',
    'Démarrage possible avec votre budget',
    'Vous préférez fabriquer',
  ]);

  // Choosing: the toast, the card marked, the way to the calculator.
  await racine.getByTestId('idee-0').getByRole('button', { name: 'Choisir cette activité' }).click();
  await notice(page, 'Activité choisie : Atelier de couture').waitFor();
  await racine.getByTestId('idee-0').getByRole('button', { name: '✓ Mon choix' }).waitFor();
  assert.match(await racine.getByTestId('idee-0').getAttribute('class'), /\bcarteIdee choisie\b/);
  await racine.getByRole('button', { name: "Calculer ce qu'il faut pour démarrer →" }).click();
  await racine.getByRole('tab', { name: 'Combien pour démarrer ?', selected: true }).waitFor();
  assert.equal(await racine.locator('.activiteChoisie').innerText(), 'Activité : Atelier de couture');

  // The first purchase got the activity's minimum; the other lines are empty.
  const achats = racine.locator('fieldset', { hasText: "Ce qu'il faut acheter au départ" });
  assert.equal(await achats.getByLabel('Matériel et équipement (FCFA)').inputValue(), '150000');
  assert.equal(await achats.getByLabel('Stock de départ (FCFA)').inputValue(), '');
  const besoin = racine.getByTestId('besoin-demarrage');
  const manque = racine.getByTestId('manque-demarrage');
  await page.waitForFunction(() => document.querySelector('[data-testid="besoin-demarrage"]')?.textContent.includes('150'));

  await achats.getByLabel('Stock de départ (FCFA)').fill('200000');
  const charges = racine.locator('fieldset', { hasText: 'Charges de chaque mois' });
  assert.equal(await charges.locator('.suffixeMontant').count(), 4);
  await charges.getByLabel('Loyer (FCFA)').fill('20000');
  const argent = racine.locator('fieldset', { hasText: "L'argent dont vous disposez" });
  await argent.getByLabel('Apport personnel (FCFA)').fill('100000');
  await argent.getByLabel('Prêt (banque ou microfinance) (FCFA)').fill('50000');
  // A line added, named, then removed again.
  await argent.getByRole('button', { name: '+ Ligne', exact: true }).click();
  await argent.getByLabel('Libellé').last().fill('Tontine');
  await argent.getByLabel('Tontine (FCFA)').fill('30000');
  await argent.getByRole('button', { name: 'Retirer la ligne' }).last().click();
  assert.equal(await argent.getByLabel('Tontine (FCFA)').count(), 0);

  // 150 000 + 200 000 bought and 3 months of 20 000 kept aside; 150 000 at hand.
  const attendre = async (locator, valeur) =>
    assert.equal(await locator.evaluate(async (el, v) => {
      for (let i = 0; i < 100 && Number(el.textContent.replace(/\D/g, '')) !== v; i++) {
        await new Promise((r) => setTimeout(r, 50));
      }
      return Number(el.textContent.replace(/\D/g, ''));
    }, valeur), valeur);
  await attendre(besoin, 410000);
  await attendre(manque, 260000);
  assert.equal(chiffres(await racine.locator('.figureProjet', { has: page.getByTestId('besoin-demarrage') }).locator('small').innerText()), 60000);
  assert.match(await racine.locator('.figureProjet', { has: page.getByTestId('manque-demarrage') }).getAttribute('class'), /\balerte\b/);
  const ventes = racine.locator('.figureProjet', { hasText: 'Ventes par mois pour couvrir les charges' }).locator('strong');
  await attendre(ventes, 66667);

  await racine.getByLabel('Mois de charges à garder en réserve').fill('0');
  await racine.getByLabel('Marge sur vos ventes (% du prix de vente)').fill('40');
  await attendre(besoin, 350000);
  await attendre(ventes, 50000);
  await capturer(page, 'demarrage');

  // Everything was saved: the screen opened again shows the ideas at once and the same amounts.
  await ouvrirModule(page, 'dashboard');
  await ouvrirModule(page, 'projet');
  await racine.getByTestId('idee-0').getByRole('button', { name: '✓ Mon choix' }).waitFor();
  await racine.getByRole('tab', { name: 'Combien pour démarrer ?' }).click();
  assert.equal(await achats.getByLabel('Stock de départ (FCFA)').inputValue(), '200000');
  assert.equal(await charges.getByLabel('Loyer (FCFA)').inputValue(), '20000');
  assert.equal(await racine.getByLabel('Marge sur vos ventes (% du prix de vente)').inputValue(), '40');
  await attendre(manque, 200000);

  // Into the business plan: stock apart, own money and loan apart, the purchases' share.
  await racine.getByRole('button', { name: "Reprendre ces chiffres dans le plan d'affaires →" }).click();
  await notice(page, "Chiffres repris dans le plan d'affaires").waitFor();
  await page.locator('.sidebar [data-module="plan-affaires"].active').waitFor();
  const { plan } = await page.evaluate(async () => (await fetch('/api/ecrans/plan-affaires')).json());
  assert.equal(plan.nom, 'Atelier de couture');
  assert.deepEqual(
    plan.investissements.map((i) => [i.libelle, i.montant, i.dureeAns]),
    [['Matériel et équipement', 150000, 5]],
  );
  assert.equal(plan.stockDepart, 200000);
  assert.equal(plan.apport, 100000);
  assert.equal(plan.pret.montant, 50000);
  assert.deepEqual(plan.chargesFixes.map((c) => [c.libelle, c.montant]), [['Loyer', 20000]]);
  assert.equal(plan.tauxAchat, 60);
});
