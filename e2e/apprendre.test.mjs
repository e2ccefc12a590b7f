// The learning cards in Chromium against the real program: two cards opened (one twice), the
// count and the read marks, the list kept by the server across a reload, a card's panel with its
// source box, and the user guide printed in English.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';
import { capturer } from './captures-ecran.mjs';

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

const racine = (page) => page.locator('.registrePage');
const compte = (page) => racine(page).getByTestId('fiches-lues');

async function ouvrirApprendre(page) {
  await page.locator('.shell').waitFor();
  await page.locator('.sidebar [data-module="apprendre"]').click();
  await racine(page).getByTestId('fiche-separer').waitFor();
}

async function lireEcranApprendre(page) {
  return page.evaluate(async () => (await fetch('/api/ecrans/apprendre')).json());
}

async function attendreCompte(page, texte) {
  await compte(page).filter({ hasText: texte }).waitFor();
  assert.equal(await compte(page).innerText(), texte);
}

test('two cards opened, the count, and the read list kept once per card', async () => {
  const page = await ouvrirPage(navig, app);
  await ouvrirApprendre(page);
  await attendreCompte(page, '0 lue(s) sur 8');
  const cartes = racine(page).locator('.carteFiche');
  assert.equal(await cartes.count(), 8);
  assert.equal(await racine(page).locator('.carteFiche.lue').count(), 0);
  await capturer(page, 'apprendre-liste');

  // The price card: its panel, its paragraphs and the source box.
  await racine(page).getByTestId('fiche-prix').click();
  const panneau = racine(page).locator('.panel.fiche');
  await panneau.getByRole('heading', { name: 'Fixer son prix de vente' }).waitFor();
  assert.equal(await panneau.locator(':scope > p').count(), 3);
  await panneau.getByText(/240 kosai coûtent 5 500 F à préparer/).waitFor();
  const encadre = panneau.getByTestId('encadre-source');
  assert.match(await encadre.innerText(), /Afrique de l'Ouest/);
  assert.match(await encadre.innerText(), /En attente de relecture par un professionnel/);
  await capturer(page, 'apprendre-fiche', panneau);
  await panneau.getByRole('button', { name: '← Toutes les fiches' }).click();
  await attendreCompte(page, '1 lue(s) sur 8');
  const prix = racine(page).getByTestId('fiche-prix');
  assert.equal(await prix.getAttribute('class'), 'carteFiche lue');
  assert.match(await prix.innerText(), /✓ Lue/);
  assert.doesNotMatch(await racine(page).getByTestId('fiche-pret').innerText(), /Lue/);

  // A second card, then the first one again.
  await racine(page).getByTestId('fiche-pret').click();
  await racine(page).locator('.panel.fiche').getByRole('heading', { name: 'Préparer une demande de financement' }).waitFor();
  await racine(page).getByRole('button', { name: '← Toutes les fiches' }).click();
  await attendreCompte(page, '2 lue(s) sur 8');
  await racine(page).getByTestId('fiche-prix').click();
  await racine(page).getByRole('button', { name: '← Toutes les fiches' }).click();
  await attendreCompte(page, '2 lue(s) sur 8');

  // The server holds each card once, and the screen reads them again after a reload.
  await page.waitForFunction(async () => {
    const r = await (await fetch('/api/ecrans/apprendre')).json();
    return r.lues.length === 2;
  });
  assert.deepEqual((await lireEcranApprendre(page)).lues, ['prix', 'pret']);
  await page.reload();
  await ouvrirApprendre(page);
  await attendreCompte(page, '2 lue(s) sur 8');
  assert.deepEqual(
    await racine(page).locator('.carteFiche.lue').evaluateAll((cs) => cs.map((c) => c.dataset.testid)),
    ['fiche-prix', 'fiche-pret'],
  );
  await page.context().close();
});

test('a card that does not exist is refused and writes nothing', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  const avant = (await lireEcranApprendre(page)).lues;
  const refus = await page.evaluate(async () => {
    const r = await fetch('/api/actions/marquerFicheLue', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ id: 'inventee' }),
    });
    return { statut: r.status, corps: await r.json() };
  });
  assert.notEqual(refus.statut, 200);
  assert.match(JSON.stringify(refus.corps), /Fiche introuvable/);
  assert.deepEqual((await lireEcranApprendre(page)).lues, avant);
  await page.context().close();
});

test('the user guide opens in English with its reference and translated texts', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  await action(page, 'choisirLangue', { code: 'en' });
  await page.reload();
  await page.locator('.shell').waitFor();
  await page.locator('.sidebar [data-module="apprendre"]').click();
  await attendreCompte(page, '2 of 8 read');
  const bouton = racine(page).getByTestId('ouvrir-guide');
  assert.equal(await bouton.innerText(), '📘 Open the full user guide (to print or save as PDF)');
  await capturer(page, 'apprendre-liste-en');

  const [feuille, reponse] = await Promise.all([
    page.context().waitForEvent('page'),
    page.waitForResponse('**/api/documents/guide'),
    bouton.click(),
  ]);
  const piece = await reponse.json();
  assert.equal(piece.reference, 'GUI-EN');
  assert.equal(piece.kind, 'Guide');
  await feuille.waitForLoadState();
  assert.equal(await feuille.locator('html').getAttribute('lang'), 'en');
  assert.equal(await feuille.title(), 'User guide – PELTO VUSK');
  assert.equal(await feuille.locator('section').count(), 11);
  assert.deepEqual(await feuille.locator('section .numero').allInnerTexts(), ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11']);
  const texte = await feuille.locator('body').innerText();
  let depuis = 0;
  for (const attendu of ['User guide', 'Start and run your business, step by step', 'PELTO VUSK 1.1.0',
    'Getting started', 'Selling at the till', 'Backups', 'Need help?', 'PELTO VUSK · User guide · 1.1.0']) {
    const ici = texte.indexOf(attendu, depuis);
    assert.ok(ici >= 0, attendu);
    depuis = ici;
  }
  assert.doesNotMatch(texte, /Démarrer|Vendre à la caisse/);
  await feuille.getByRole('button', { name: 'Print' }).waitFor();
  await feuille.setViewportSize({ width: 1024, height: 600 });
  if (process.env.KELVO_CAPTURES) await feuille.screenshot({ path: `${process.env.KELVO_CAPTURES}/apprendre-guide.png` });
  await feuille.close();
  await page.locator('.toast[role="status"]').filter({ hasText: 'User guide ready to print' }).waitFor();
  await page.context().close();
});
