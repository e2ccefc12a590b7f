// Dialogs in Chromium at 1366×768 against the real program: a form dialog keeps Tab among its
// own fields both ways, the page behind takes neither focus nor typing, and closing gives the
// focus back to the button that opened it; messages and confirmations are the program's own
// boxes titled "PELTO VUSK", never the browser's.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { boite, repondreBoite, surveillerBoitesNatives } from './boites.mjs';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const CAPTURES = join(dirname(fileURLToPath(import.meta.url)), '..', 'captures', 'dialogues');

let navig;
let app;
let page;
let natives;

before(async () => {
  mkdirSync(CAPTURES, { recursive: true });
  navig = await navigateur();
  app = await demarrer();
  page = await ouvrirPage(navig, app, { largeur: 1366, hauteur: 768 });
  natives = surveillerBoitesNatives(page);
  await page.locator('.shell').waitFor();
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function ouvrirModule(id, selecteur) {
  await page.locator(`.sidebar [data-module="${id}"]`).click();
  await page.locator(selecteur).waitFor();
}

/**
 * Where the focus is: its place among the elements of the dialog matched by `selecteur`, or a
 * text starting with "dehors" when it is anywhere else.
 */
function arret(selecteur) {
  return page.evaluate((sel) => {
    const d = document.querySelector(sel);
    const a = document.activeElement;
    if (!d || !a || !d.contains(a)) return `dehors : ${a?.tagName ?? 'rien'} ${a?.getAttribute('aria-label') ?? a?.textContent ?? ''}`;
    return [...d.querySelectorAll('*')].indexOf(a);
  }, selecteur);
}

/** Presses `touche` until the focus comes back to where it started; answers the stops met. */
async function tourDesArrets(selecteur, touche) {
  const depart = await arret(selecteur);
  const arrets = [depart];
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press(touche);
    const ici = await arret(selecteur);
    if (ici === depart) return arrets;
    arrets.push(ici);
  }
  throw new Error(`${touche} ne revient pas au départ : ${arrets.join(', ')}`);
}

const estActif = (locator) => locator.evaluate((e) => e === document.activeElement);

/** Tries to put the focus and some typing into the search field behind; answers what it got. */
async function tenterLaRecherche() {
  const recherche = page.locator('.catalogue .champRecherche');
  const pris = await recherche.evaluate((e) => {
    e.focus();
    return e === document.activeElement;
  });
  await page.keyboard.type('zq');
  return { pris, valeur: await recherche.inputValue() };
}

test('a form dialog keeps Tab inside, shuts the page behind, and gives the focus back', async () => {
  await ouvrirModule('catalogue', '.catalogue .tableDonnees');
  const ouvrir = page.getByRole('button', { name: '+ Nouvel article' });
  await ouvrir.click();
  const dialogue = page.getByRole('dialog', { name: 'Nouvel article' });
  await dialogue.waitFor();
  const nom = dialogue.getByLabel('Nom de l\'article', { exact: true });
  assert.equal(await estActif(nom), true);

  // Tab goes round the dialog's fields and comes back to the name; Shift+Tab the same way back.
  const selecteur = '[role="dialog"]';
  const avant = await tourDesArrets(selecteur, 'Tab');
  assert.ok(avant.length >= 6, `trop peu d'arrêts : ${avant.join(', ')}`);
  assert.deepEqual(avant.filter((a) => typeof a !== 'number'), [], 'the focus left the dialog');
  const arriere = await tourDesArrets(selecteur, 'Shift+Tab');
  assert.deepEqual(arriere, [avant[0], ...avant.slice(1).reverse()]);
  assert.equal(await estActif(nom), true);

  // The page behind is inert: the search field takes neither the focus nor the typing.
  assert.equal(await page.locator('.sidebar').evaluate((e) => e.closest('[inert]') !== null), true);
  assert.deepEqual(await tenterLaRecherche(), { pris: false, valeur: '' });
  assert.equal(await nom.inputValue(), 'zq');
  await page.screenshot({ path: join(CAPTURES, 'formulaire-1366x768.png') });

  // Escape closes it; the focus is back on the button, and the page takes the keys again.
  await page.keyboard.press('Escape');
  await dialogue.waitFor({ state: 'detached' });
  assert.equal(await estActif(ouvrir), true);
  assert.equal(await page.locator('[inert]').count(), 0);
  // "Annuler" gives it back the same way.
  await ouvrir.click();
  await dialogue.getByRole('button', { name: 'Annuler', exact: true }).click();
  await dialogue.waitFor({ state: 'detached' });
  assert.equal(await estActif(ouvrir), true);
  assert.deepEqual(natives, []);
});

test("an alert is the program's own box: titled PELTO VUSK, holding the focus, OK by Enter", async () => {
  await ouvrirModule('catalogue', '.catalogue .tableDonnees');
  const imprimer = page.getByRole('button', { name: '🏷️ Imprimer les étiquettes' });
  await imprimer.click();
  const b = boite(page);
  await b.waitFor();
  assert.equal(await b.locator('h2').innerText(), 'PELTO VUSK');
  assert.equal(await b.locator('.texteMessage').innerText(), 'Indiquez le nombre d\'étiquettes à imprimer pour au moins un article.');
  assert.deepEqual(await b.getByRole('button').allInnerTexts(), ['OK']);
  const ok = b.getByRole('button', { name: 'OK', exact: true });
  assert.equal(await estActif(ok), true);
  // Its one button is its only stop, both ways; the page behind gets nothing.
  const selecteur = '[role="alertdialog"]';
  assert.equal((await tourDesArrets(selecteur, 'Tab')).length, 1);
  assert.equal((await tourDesArrets(selecteur, 'Shift+Tab')).length, 1);
  assert.deepEqual(await tenterLaRecherche(), { pris: false, valeur: '' });
  await page.screenshot({ path: join(CAPTURES, 'message-1366x768.png') });

  await page.keyboard.press('Enter');
  await b.waitFor({ state: 'detached' });
  // The button, turned off while printing was under way, has the focus back once it is on.
  await page.waitForFunction(() => document.activeElement?.textContent?.includes('Imprimer les étiquettes'));
  assert.equal(await imprimer.isEnabled(), true);
  assert.deepEqual(natives, []);
});

test("a confirmation is the program's own box: Annuler and Escape keep the count, OK validates it", async () => {
  await actionDepuisPage(page, 'enregistrerArticle', {
    article: { nom: 'Riz', type: 'article', categorie: '', unite: 'pièce', prixVente: 200, prixAchat: 100, codeBarres: '', stockMin: 0, stockMax: 0 },
    stockDepart: 5,
    magasinId: '',
  });
  await ouvrirModule('inventaire', '.inventaire');
  await page.getByRole('button', { name: 'Commencer un inventaire' }).click();
  const valider = page.getByRole('button', { name: 'Valider l\'inventaire' });
  await valider.waitFor();
  const question = 'Valider l\'inventaire ? Les écarts deviendront des ajustements de stock.';

  await valider.click();
  const b = boite(page);
  await b.waitFor();
  assert.equal(await b.locator('h2').innerText(), 'PELTO VUSK');
  assert.deepEqual(await b.getByRole('button').allInnerTexts(), ['Annuler', 'OK']);
  assert.equal(await estActif(b.getByRole('button', { name: 'OK', exact: true })), true);
  // Tab goes between its two buttons and no further.
  assert.equal((await tourDesArrets('[role="alertdialog"]', 'Tab')).length, 2);
  await page.screenshot({ path: join(CAPTURES, 'confirmation-1366x768.png') });
  assert.equal(await repondreBoite(page, 'Annuler'), question);
  assert.equal(await estActif(valider), true);

  await valider.click();
  await b.waitFor();
  await page.keyboard.press('Escape');
  await b.waitFor({ state: 'detached' });
  // Neither answer validated anything: the count is still in progress.
  assert.equal(await page.getByText('Inventaires validés').count(), 0);
  await valider.waitFor();

  await valider.click();
  assert.equal(await repondreBoite(page, 'OK'), question);
  await page.getByText('Inventaires validés').waitFor();
  await page.getByText('Aucun inventaire en cours pour ce magasin.').waitFor();
  assert.deepEqual(natives, []);
});
