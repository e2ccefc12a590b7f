// The company creation screen in Chromium against the real program: the questions move the
// advised form, a form chosen by hand shows or hides the company's own steps, steps marked done
// get today's date and count in the progress, a note is kept, the old sheets say so, the
// professionals' dialog opens and closes, and a step's button opens the vault. Each view at the
// small window sizes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { capturer } from './captures-ecran.mjs';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Tuesday 30 November 2027, 10:00 in Niamey: the sheets dated 29 November 2026 are a year
  // and a day old.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2027-11-30T09:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function ecranLu(page) {
  return page.evaluate(async () => (await fetch('/api/ecrans/creation')).json());
}

const idsDesEtapes = (ecran) =>
  ecran.locator('.listeDemarches > li').evaluateAll((lis) => lis.map((li) => li.dataset.testid.replace('demarche-', '')));

test('the questions advise a form, the steps follow the form and the progress counts them', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.sidebar [data-module="creation"]').click();
  const ecran = page.locator('.ecranCreation');
  const conseil = ecran.getByTestId('forme-conseillee');
  const progression = ecran.getByTestId('progression-demarches');
  await conseil.filter({ hasText: 'Forme conseillée : Entreprenant — Petite activité individuelle' }).waitFor();
  await progression.filter({ hasText: '0 étape(s) faite(s) sur 8' }).waitFor();
  assert.deepEqual(await idsDesEtapes(ecran), ['forme', 'local', 'pieces', 'rccm', 'nif', 'banque', 'cnss', 'autorisations']);
  await capturer(page, 'creation-depart');

  // Each answer is saved at once and the advice follows it.
  await ecran.getByLabel("C'est une petite activité pour commencer").uncheck();
  await conseil.filter({ hasText: 'Entreprise individuelle' }).waitFor();
  await ecran.getByLabel('Je veux protéger mes biens personnels').check();
  await conseil.filter({ hasText: 'SARL — Seul, mais en protégeant ses biens personnels' }).waitFor();
  // A company: its own steps come in and count.
  await progression.filter({ hasText: '0 étape(s) faite(s) sur 10' }).waitFor();
  await ecran.getByTestId('demarche-statuts').waitFor();

  const personnes = ecran.getByLabel('Combien de personnes portent le projet ?');
  await personnes.fill('4');
  await personnes.blur();
  await ecran.getByLabel('Ce sont des producteurs qui se regroupent').check();
  await conseil.filter({ hasText: 'SARL — Plusieurs associés' }).waitFor();
  await personnes.fill('5');
  await personnes.blur();
  await conseil.filter({ hasText: 'Société coopérative — Plusieurs producteurs' }).waitFor();
  // Below one person counts as one.
  await personnes.fill('0');
  await personnes.blur();
  await conseil.filter({ hasText: 'SARL — Seul, mais en protégeant' }).waitFor();
  assert.equal(await personnes.inputValue(), '1');
  const lu = await ecranLu(page);
  assert.deepEqual(lu.choixForme, {
    personnes: 1,
    protegerBiens: true,
    petiteActivite: false,
    entreprisesMembres: false,
    producteursMembres: true,
  });

  // A form chosen by hand: its row is the highlighted one, the advice stays the advice.
  const ligneSas = ecran.locator('tr', { has: page.getByRole('radio', { name: 'SAS' }) });
  await ecran.getByRole('radio', { name: 'SAS' }).check();
  await ligneSas.and(page.locator('.actuelle')).waitFor();
  assert.equal(await ecran.locator('tr.actuelle').count(), 1);
  await conseil.filter({ hasText: 'SARL' }).waitFor();
  assert.equal((await ecranLu(page)).formeChoisie, 'sas');

  // Steps marked done: today's date is filled; back to "in progress" keeps it.
  const rccm = ecran.getByTestId('demarche-rccm');
  await rccm.getByLabel('État').selectOption('fait');
  await progression.filter({ hasText: '1 étape(s) faite(s) sur 10' }).waitFor();
  await rccm.and(page.locator('.fait')).waitFor();
  assert.equal(await rccm.getByLabel('Date').inputValue(), '2027-11-30');
  const statuts = ecran.getByTestId('demarche-statuts');
  await statuts.getByLabel('Date').fill('2027-10-02');
  await statuts.getByLabel('État').selectOption('fait');
  await progression.filter({ hasText: '2 étape(s) faite(s) sur 10' }).waitFor();
  assert.equal(await statuts.getByLabel('Date').inputValue(), '2027-10-02');
  assert.equal(await ecran.getByRole('progressbar').getAttribute('aria-valuenow'), '20');
  await statuts.getByLabel('État').selectOption('en-cours');
  await progression.filter({ hasText: '1 étape(s) faite(s) sur 10' }).waitFor();
  await statuts.and(page.locator('.en-cours')).waitFor();
  assert.equal(await statuts.getByLabel('Date').inputValue(), '2027-10-02');
  await statuts.getByLabel('État').selectOption('fait');
  await progression.filter({ hasText: '2 étape(s) faite(s) sur 10' }).waitFor();

  // A note is kept once the field is left.
  const nif = ecran.getByTestId('demarche-nif');
  await nif.getByLabel('Note').fill('Dossier 145, vu M. Abdou');
  await nif.getByLabel('Note').press('Tab');
  await page.waitForFunction(async () => {
    const e = await (await fetch('/api/ecrans/creation')).json();
    return e.etapes.find((x) => x.id === 'nif')?.note === 'Dossier 145, vu M. Abdou';
  });
  assert.match(await nif.innerText(), /Pièces :\s*Copie du RCCM · Pièce d'identité du dirigeant · Adresse du local/);
  assert.match(await nif.innerText(), /Où :\s*Direction générale des impôts/);
  await capturer(page, 'creation-demarches', nif);

  // A person working alone: the company's steps leave the list and the progress.
  await ecran.getByRole('radio', { name: 'Entreprise individuelle' }).check();
  await progression.filter({ hasText: '1 étape(s) faite(s) sur 8' }).waitFor();
  assert.equal(await ecran.getByTestId('demarche-statuts').count(), 0);
  assert.equal(await ecran.getByRole('progressbar').getAttribute('aria-valuenow'), '13');

  // Everything is there again after a reload.
  await page.reload();
  await page.locator('.sidebar [data-module="creation"]').click();
  await progression.filter({ hasText: '1 étape(s) faite(s) sur 8' }).waitFor();
  assert.equal(await ecran.getByTestId('demarche-nif').getByLabel('Note').inputValue(), 'Dossier 145, vu M. Abdou');
  assert.ok(await ecran.getByRole('radio', { name: 'Entreprise individuelle' }).isChecked());
  await ecran.getByRole('button', { name: 'Revenir à la forme conseillée' }).click();
  await progression.filter({ hasText: '2 étape(s) faite(s) sur 10' }).waitFor();
  assert.equal((await ecranLu(page)).formeChoisie, '');
});

test('the sheets say they are old, the professionals are listed, a step opens the vault', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.sidebar [data-module="creation"]').click();
  const ecran = page.locator('.ecranCreation');
  const encadres = ecran.getByTestId('encadre-source');
  await encadres.first().waitFor();
  assert.equal(await encadres.count(), 2);
  for (const i of [0, 1]) {
    const texte = await encadres.nth(i).innerText();
    assert.match(texte, /Cette fiche a plus de 12 mois : elle peut être dépassée\./);
    assert.match(texte, /Pays : Niger · Mise à jour : 29\/11\/2026/);
    assert.match(texte, /Relecture : En attente de relecture par un professionnel/);
  }
  assert.match(await encadres.nth(0).innerText(), /Source : Actes uniformes OHADA \(droit commercial général 2010/);
  assert.match(await encadres.nth(1).innerText(), /Source : Maison de l'Entreprise du Niger/);

  await capturer(page, 'creation-source', encadres.nth(0));
  await encadres.nth(1).getByRole('button', { name: 'Parler à un professionnel' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Parler à un professionnel' });
  await dialogue.locator('.surtitre').filter({ hasText: 'CONSEIL' }).waitFor();
  const noms = await dialogue.locator('li strong').allInnerTexts();
  assert.deepEqual(noms, [
    "Guichet unique (Maison de l'Entreprise)",
    "Chambre de commerce et d'industrie",
    'Expert-comptable ou centre de gestion agréé',
    'Notaire',
    'Avocat',
    'Centre des impôts',
  ]);
  await capturer(page, 'creation-professionnels');
  // A click outside the dialog closes it; the "×" does too.
  await page.locator('.modalBackdrop').click({ position: { x: 5, y: 5 } });
  await dialogue.waitFor({ state: 'detached' });
  await encadres.nth(0).getByRole('button', { name: 'Parler à un professionnel' }).click();
  await dialogue.getByRole('button', { name: 'Fermer' }).click();
  await dialogue.waitFor({ state: 'detached' });

  // The capital step has no paper of the vault; the lease step has one.
  assert.equal(await ecran.getByTestId('demarche-capital').getByRole('button', { name: 'Ranger le document dans le coffre-fort' }).count(), 0);
  await ecran.getByTestId('demarche-local').getByRole('button', { name: 'Ranger le document dans le coffre-fort' }).click();
  await page.locator('.sidebar [data-module="juridique"].active').waitFor();
});
