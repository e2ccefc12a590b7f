// The bank reconciliation tab in Chromium against the real program: movements of the bank account
// are seeded through the API, a statement written by the test is imported, the proposed links are
// validated, a line with no counterpart is recorded as bank fees (it is then proposed and ticked),
// a link is undone, and a file without any line is refused on the screen.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

let navig;
let app;
const dossier = mkdtempSync(join(tmpdir(), 'kelvo-releve-'));
const captures = process.env.KELVO_CAPTURES;

before(async () => {
  navig = await navigateur();
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-03-31T10:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
  rmSync(dossier, { recursive: true, force: true });
});

function fichier(nom, texte) {
  const chemin = join(dossier, nom);
  writeFileSync(chemin, texte, 'utf8');
  return chemin;
}

const releve = fichier(
  'releve-mars.csv',
  '\uFEFFDate;Libellé;Débit;Crédit\r\n' +
    '05/03/26;Frais tenue;2 500;\r\n' +
    '07/03/26;Remise chèque;;40 000\r\n' +
    '11/03/26;Versement espèces;;100 000\r\n' +
    '20/03/26;Agios;1 200;\r\n',
);

async function semer(page) {
  const operation = (corps) => action(page, 'enregistrerOperationManuelle', { compteId: 'banque', ...corps });
  await operation({ type: 'depense', categorie: 'frais-bancaires', montant: 2500, date: '2026-03-04', libelle: 'Tenue de compte' });
  await operation({ type: 'autre-recette', montant: 40000, date: '2026-03-07', libelle: 'Chèque du client' });
  await operation({ type: 'transfert', compteId: 'caisse', versCompteId: 'banque', montant: 100000, date: '2026-03-10', libelle: 'Dépôt' });
}

async function ouvrirOnglet(page) {
  await page.locator('.sidebar [data-module="comptabilite"]').click();
  await page.getByRole('tab', { name: 'Rapprochement bancaire' }).click();
  const onglet = page.locator('.rapprochement');
  await onglet.getByText('Comparez le relevé de la banque').waitFor();
  return onglet;
}

const ligne = (onglet, n) => onglet.getByTestId(`releve-${n}`);
const coche = (onglet, n) => ligne(onglet, n).getByRole('checkbox', { name: 'Valider ce lien' });

test('a statement is imported, its links validated, a fee recorded and a link undone', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1366, hauteur: 768 });
  await semer(page);
  const onglet = await ouvrirOnglet(page);
  await onglet.getByText('3 opération(s) pas encore rapprochée(s)').waitFor();
  assert.equal(await onglet.getByRole('combobox', { name: 'Compte' }).inputValue(), 'banque');

  await onglet.getByTestId('fichier-releve').setInputFiles(releve);
  await ligne(onglet, 3).waitFor();
  // The three lines with a counterpart are proposed and ticked, the gaps shown.
  for (const n of [0, 1, 2]) assert.equal(await coche(onglet, n).isChecked(), true, `ligne ${n}`);
  assert.match(await ligne(onglet, 0).innerText(), /Frais tenue[\s\S]*04\/03\/2026 · Dépense OPE-2026-\d+ \(1 jour\(s\) d'écart\)/);
  assert.doesNotMatch(await ligne(onglet, 1).innerText(), /écart/);
  assert.match(await ligne(onglet, 2).innerText(), /Transfert entre comptes|Transfert/);
  await ligne(onglet, 3).getByText('Rien de pareil dans le logiciel').waitFor();
  assert.equal(await coche(onglet, 3).count(), 0);
  const valider = onglet.getByTestId('valider-rapprochement');
  assert.equal(await valider.innerText(), 'Valider les 3 lien(s) cochés');

  if (captures) await page.screenshot({ path: join(captures, 'rapprochement-1366-import.png') });

  // The unmatched fee becomes an expense of the account, then is proposed with no gap and ticked.
  await ligne(onglet, 3).getByRole('button', { name: 'Enregistrer comme frais bancaires' }).click();
  await coche(onglet, 3).waitFor();
  assert.equal(await coche(onglet, 3).isChecked(), true);
  assert.doesNotMatch(await ligne(onglet, 3).innerText(), /écart/);
  await onglet.getByText('4 opération(s) pas encore rapprochée(s)').waitFor();
  assert.equal(await valider.innerText(), 'Valider les 4 lien(s) cochés');

  if (captures) await page.screenshot({ path: join(captures, 'rapprochement-1366.png'), fullPage: true });

  // A line left unticked is not linked.
  await coche(onglet, 2).uncheck();
  assert.equal(await valider.innerText(), 'Valider les 3 lien(s) cochés');
  await valider.click();
  await onglet.getByRole('status').filter({ hasText: '3 ligne(s) rapprochée(s)' }).waitFor();
  for (const n of [0, 1, 3]) {
    await ligne(onglet, n).getByText('Déjà rapproché').waitFor();
    assert.equal(await coche(onglet, n).count(), 0, `ligne ${n}`);
  }
  assert.equal(await coche(onglet, 2).isChecked(), false);
  assert.equal(await valider.isDisabled(), true);
  await onglet.getByText('1 opération(s) pas encore rapprochée(s)').waitFor();

  // Undoing the fee's link makes its line proposable again.
  await onglet.getByText('Liens déjà validés (3)').click();
  const lienFrais = onglet.locator('.liensValides tbody tr', { hasText: 'Frais tenue' });
  assert.match(await lienFrais.innerText(), /04\/03\/2026 · Dépense OPE-2026-\d+/);
  await lienFrais.getByRole('button', { name: 'Défaire' }).click();
  await onglet.getByText('Liens déjà validés (2)').waitFor();
  await coche(onglet, 0).waitFor();
  assert.doesNotMatch(await ligne(onglet, 0).innerText(), /Déjà rapproché/);
  await onglet.getByText('2 opération(s) pas encore rapprochée(s)').waitFor();
  await coche(onglet, 0).check();
  await coche(onglet, 2).check();
  if (captures) {
    await onglet.locator('.liensValides').scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(captures, 'rapprochement-1366-liens.png') });
  }
  assert.equal(await valider.innerText(), 'Valider les 2 lien(s) cochés');

  // A file with only its header is refused on the screen and clears the statement.
  await onglet.getByTestId('fichier-releve').setInputFiles(fichier('vide.csv', 'Date;Montant\n'));
  await onglet.getByRole('alert').filter({ hasText: 'Le fichier ne contient aucune opération.' }).waitFor();
  assert.equal(await ligne(onglet, 0).count(), 0);
  await page.close();
});

test('the tab holds a loaded statement at 1024 x 600', async () => {
  const page = await ouvrirPage(navig, app, { largeur: 1024, hauteur: 600 });
  const onglet = await ouvrirOnglet(page);
  await onglet.getByText('opération(s) pas encore rapprochée(s)').waitFor();
  await onglet.getByTestId('fichier-releve').setInputFiles(releve);
  await ligne(onglet, 3).waitFor();
  // Nothing of the tab runs past the window's width.
  const deborde = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
  assert.equal(deborde, false);
  if (captures) await page.screenshot({ path: join(captures, 'rapprochement-1024.png'), fullPage: true });
  await page.close();
});
