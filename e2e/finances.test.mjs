// The finances screen in Chromium against the real program: an other receipt, an expense without
// a label, a personal withdrawal and a transfer move the figures as they should; a cash count
// short by 500 is recorded; an operation is cancelled with a reason; the movements export as CSV.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const nnbsp = '\u202f';
const fcfa = (n) => `${n.toLocaleString('fr-FR').replace(/\s/g, nnbsp)} FCFA`;

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Monday 10 March 2025, 11:00 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2025-03-10T10:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

const notice = (page, texte) => page.locator('.toast[role="status"]', { hasText: texte });

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal(await locator.innerText(), attendu);
}

async function figures(page, attendu) {
  for (const [id, texte] of Object.entries(attendu)) {
    await attendreTexte(page.locator('.finances').getByTestId(id), texte);
  }
}

/** Opens the new-operation dialog of a toolbar button, fills it and saves it. */
async function saisir(page, bouton, titre, champs, choix = {}) {
  await page.locator('.barreFinances').getByRole('button', { name: bouton, exact: true }).click();
  const dialogue = page.getByRole('dialog', { name: titre });
  for (const [libelle, valeur] of Object.entries(champs)) {
    await dialogue.getByLabel(libelle, { exact: true }).fill(String(valeur));
  }
  // A list's name also holds its chosen option, so it is found by the text of its label.
  for (const [libelle, valeur] of Object.entries(choix)) {
    const etiquette = dialogue.locator('label').filter({ has: page.getByText(libelle, { exact: true }) });
    await etiquette.locator('select').selectOption({ label: valeur });
  }
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await dialogue.waitFor({ state: 'detached' });
}

const ligneFlux = (page, texte) => page.locator('.tableFlux tbody tr', { hasText: texte });

test('operations, cash count, cancellation and export on the finances screen', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.sidebar [data-module="finances"]').click();
  const ecran = page.locator('.finances');
  await ecran.getByRole('button', { name: 'Ce mois', pressed: true }).waitFor();
  await ecran.getByText('Aucun mouvement d\'argent sur cette période.').waitFor();
  await figures(page, { tresorerie: fcfa(0), 'solde-Caisse': fcfa(0), 'solde-Banque': fcfa(0) });

  // An other receipt counts as money in and as profit.
  await saisir(page, 'Autre recette', 'Autre recette', { 'Montant (FCFA)': 20000, 'Libellé (facultatif)': 'Subvention' });
  await notice(page, 'Autre recette enregistré(e)').waitFor();
  await figures(page, { tresorerie: fcfa(20000), entrees: `+${fcfa(20000)}`, benefice: fcfa(20000) });

  // An expense with no label takes its category's name and lowers the profit.
  await saisir(page, 'Dépense', 'Nouvelle dépense', { 'Montant (FCFA)': 3000 }, { Catégorie: 'Loyer' });
  await notice(page, 'Dépense enregistré(e)').waitFor();
  await figures(page, { sorties: `−${fcfa(3000)}`, benefice: fcfa(17000) });
  await ligneFlux(page, 'Loyer').waitFor();
  await ecran.getByRole('button', { name: /Bénéfice/ }).click();
  await ecran.getByText('Comment est calculé le bénéfice').waitFor();
  assert.match(await ecran.getByTestId('depenses').innerText(), new RegExp(`Dépenses\\s+${fcfa(3000)}`));

  // A personal withdrawal is money out but no expense.
  await saisir(page, 'Retrait personnel', 'Retrait personnel', { 'Montant (FCFA)': 2000 });
  await figures(page, { tresorerie: fcfa(15000), sorties: `−${fcfa(5000)}`, benefice: fcfa(17000) });

  // A transfer changes the accounts, not the total nor what came in and went out.
  await saisir(page, 'Transfert', 'Transfert entre comptes', { 'Montant (FCFA)': 5000 }, { 'Depuis le compte': 'Caisse', 'Vers le compte': 'Banque' });
  await notice(page, 'Transfert enregistré(e)').waitFor();
  await figures(page, {
    'solde-Caisse': fcfa(10000),
    'solde-Banque': fcfa(5000),
    tresorerie: fcfa(15000),
    entrees: `+${fcfa(20000)}`,
    sorties: `−${fcfa(5000)}`,
  });
  // Only the outgoing half of the transfer offers to cancel it.
  const transfert = ligneFlux(page, 'Transfert');
  assert.equal(await transfert.count(), 2);
  assert.equal(await transfert.getByRole('button', { name: 'Annuler' }).count(), 1);

  // The cash count: 500 short.
  await ecran.getByRole('article', { name: 'Caisse' }).getByRole('button', { name: 'Compter' }).click();
  const comptage = page.getByRole('dialog', { name: 'Caisse' });
  await comptage.getByText(`Selon le logiciel, il devrait y avoir ${fcfa(10000)}`).waitFor();
  await comptage.getByTestId('argent-compte').fill('9500');
  await attendreTexte(comptage.getByTestId('ecart-caisse'), `Il manque ${fcfa(500)}.`);
  await comptage.getByRole('button', { name: 'Valider le comptage' }).click();
  await notice(page, /Écart de .*500.* enregistré/).waitFor();
  await figures(page, { 'solde-Caisse': fcfa(9500), benefice: fcfa(16500) });
  await ligneFlux(page, 'Manquant de caisse').waitFor();

  // Cancelling the withdrawal with a reason takes it out of the figures.
  await ligneFlux(page, 'Retrait personnel').getByRole('button', { name: 'Annuler' }).click();
  const motif = page.getByRole('dialog', { name: "Motif de l'annulation" });
  await motif.getByLabel("Motif de l'annulation").fill('Saisie en double');
  await motif.getByRole('button', { name: 'Annuler' }).click();
  await motif.waitFor({ state: 'detached' });
  await figures(page, { tresorerie: fcfa(16500), sorties: `−${fcfa(3500)}` });
  assert.equal(await ligneFlux(page, 'Retrait personnel').count(), 0);

  // The export holds every movement of the period, newest first.
  const [telechargement] = await Promise.all([
    page.waitForEvent('download'),
    ecran.getByRole('button', { name: 'Exporter (CSV)' }).click(),
  ]);
  assert.equal(telechargement.suggestedFilename(), 'tresorerie-mois.csv');
  const csv = readFileSync(await telechargement.path(), 'utf8');
  const lignes = csv.replace(/^\uFEFF/, '').split('\r\n');
  assert.equal(lignes[0], '"Date";"Compte";"Nature";"Libellé";"Référence";"Entrée";"Sortie"');
  // The hand-entered operations are dated at noon, after the count made at 11:00.
  assert.equal(lignes.length, 6, csv);
  assert.equal(lignes[1], '"10/03/2025";"Caisse";"Transfert";"Transfert";"OPE-2025-000004";"";"5000"');
  assert.equal(lignes[2], '"10/03/2025";"Banque";"Transfert";"Transfert";"OPE-2025-000004";"5000";""');
  assert.equal(lignes[5], '"10/03/2025";"Caisse";"Écart de caisse";"Manquant de caisse";"OPE-2025-000005";"";"500"');
  assert.equal(lignes[3], '"10/03/2025";"Caisse";"Dépense";"Loyer";"OPE-2025-000002";"";"3000"');
  await notice(page, 'CSV enregistré : Téléchargements du navigateur / tresorerie-mois.csv').waitFor();
  await page.context().close();
});
