// The multi-company view in Chromium against the real program: a second program on its own data
// folder makes the backups of another shop, one plain and one protected by a password; this
// program imports them from the screen's file button, the protected one through the password
// dialog, shows their rows and the group's total, and removes one.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { demarrer, navigateur, ouvrirPage, actionDepuisPage as action } from './lanceur.mjs';

const MAINTENANT = '2026-04-15T09:00:00.000Z';
const MOT_DE_PASSE = 'sable-du-tenere';
const CAPTURES = process.env.KELVO_CAPTURES;

let navig;
let ici;
let autre;
let dossier;

before(async () => {
  navig = await navigateur();
  dossier = mkdtempSync(join(tmpdir(), 'kelvo-multi-'));
  [ici, autre] = await Promise.all([
    demarrer({ env: { KELVO_MAINTENANT: MAINTENANT } }),
    demarrer({ env: { KELVO_MAINTENANT: MAINTENANT } }),
  ]);
});

after(async () => {
  await navig?.close();
  await ici?.arreter();
  await autre?.arreter();
  if (dossier) rmSync(dossier, { recursive: true, force: true });
});

async function vendre(page, nom, montant, mode = 'Espèces', recu = montant) {
  return action(page, 'enregistrerVente', {
    vente: {
      clientId: null,
      lignes: [{ articleId: null, libelle: nom, quantite: 1, prixUnitaire: montant, remise: 0 }],
      remise: 0,
      mode,
      recu,
    },
  });
}

async function documentDepuisPage(page, nom, args) {
  return page.evaluate(
    async ([n, a]) => {
      const r = await fetch(`/api/documents/${n}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(a),
      });
      return r.json();
    },
    [nom, args],
  );
}

// The money cells of a row, in column order, as shown.
async function montants(ligne) {
  return ligne.locator('td.m').allInnerTexts();
}

const montant = (n) => `${new Intl.NumberFormat('fr-FR').format(n).replace(/\u202f|\u00a0/g, ' ')}`;
const sansEspaces = (s) => s.replace(/[\s\u202f\u00a0]/g, '');

test('two backups of another shop are imported, the protected one with its password, summed and removed', async () => {
  // The other shop: its name, a sale of 12 000 paid and one of 5 000 on credit (2 000 paid).
  const pageAutre = await ouvrirPage(navig, autre);
  await pageAutre.locator('.shell').waitFor();
  await action(pageAutre, 'enregistrerStructure', { structure: { nom: 'Dépôt Sahel', type: 'GIE' } });
  await vendre(pageAutre, 'Ciment', 12000);
  const { client } = await action(pageAutre, 'enregistrerClient', { client: { nom: 'Moussa', telephone: '' } });
  await action(pageAutre, 'enregistrerVente', {
    vente: {
      clientId: client.id,
      lignes: [{ articleId: null, libelle: 'Fer', quantite: 1, prixUnitaire: 5000, remise: 0 }],
      remise: 0,
      mode: 'Crédit',
      recu: 2000,
    },
  });
  const ancienne = await documentDepuisPage(pageAutre, 'sauvegarde', { motif: 'manuelle' });
  // A later backup, protected, once one more sale was made.
  await vendre(pageAutre, 'Tôle', 3000);
  const protegee = await documentDepuisPage(pageAutre, 'sauvegarde', { motif: 'manuelle', motDePasse: MOT_DE_PASSE });
  assert.ok(ancienne.contenu && protegee.contenu);
  const fichierAncien = join(dossier, 'sauvegarde-depot.json');
  const fichierProtege = join(dossier, 'sauvegarde-depot.rondex');
  writeFileSync(fichierAncien, ancienne.contenu);
  writeFileSync(fichierProtege, protegee.contenu);

  // This shop: its name and one sale of 1 000.
  const page = await ouvrirPage(navig, ici, { largeur: 1366, hauteur: 768 });
  await page.locator('.shell').waitFor();
  await action(page, 'enregistrerStructure', { structure: { nom: 'Boutique Awa', type: 'SARL' } });
  await vendre(page, 'Savon', 1000);
  await page.locator('.sidebar [data-module="multi-entreprises"]').click();
  const ecran = page.locator('.multiEntreprises');
  const locale = ecran.locator('[data-testid="entite-Boutique Awa"]');
  await locale.waitFor();
  assert.match(await locale.locator('small').innerText(), /^cet ordinateur$/);
  assert.equal(await locale.getByRole('button', { name: /Retirer/ }).count(), 0);
  const total = ecran.locator('tr.total');
  assert.equal(await total.locator('th').innerText(), 'Total du groupe (1)');
  assert.deepEqual(await montants(total), await montants(locale));
  assert.equal(sansEspaces(await ecran.getByTestId('total-ventesMois').innerText()), sansEspaces(`${montant(1000)} FCFA`));

  // The plain backup: a row with the backup's date, added to the total.
  await ecran.getByTestId('fichier-entite').setInputFiles(fichierAncien);
  const depot = ecran.locator('[data-testid="entite-Dépôt Sahel"]');
  await depot.waitFor();
  await page.locator('.toast[role="status"]', { hasText: "Dépôt Sahel ajoutée à la vue d'ensemble" }).waitFor();
  assert.equal(await depot.locator('small').innerText(), 'sauvegarde du 15/04/2026');
  assert.equal(await total.locator('th').innerText(), 'Total du groupe (2)');
  const ventesMois = async (ligne) => sansEspaces((await montants(ligne))[0]);
  assert.equal(await ventesMois(depot), sansEspaces(`${montant(17000)} FCFA`));
  assert.equal(sansEspaces((await montants(depot))[5]), sansEspaces(`${montant(3000)} FCFA`));
  assert.equal(sansEspaces(await ecran.getByTestId('total-ventesMois').innerText()), sansEspaces(`${montant(18000)} FCFA`));
  assert.equal(sansEspaces(await ecran.getByTestId('total-creancesClients').innerText()), sansEspaces(`${montant(3000)} FCFA`));
  if (CAPTURES) await page.screenshot({ path: join(CAPTURES, 'multi-entreprises-1366.png'), fullPage: true });

  // The protected backup: a wrong password shows the reader's sentence and adds nothing.
  await ecran.getByTestId('fichier-entite').setInputFiles(fichierProtege);
  const dialogue = page.getByRole('dialog', { name: 'Cette sauvegarde est protégée par un mot de passe.' });
  await dialogue.waitFor();
  if (CAPTURES) await page.screenshot({ path: join(CAPTURES, 'multi-entreprises-mot-de-passe.png') });
  await dialogue.getByLabel('Mot de passe de la sauvegarde').fill('pas-le-bon');
  await dialogue.getByRole('button', { name: 'Ouvrir la sauvegarde' }).click();
  await ecran.locator('.activationError', { hasText: 'Mot de passe incorrect, ou sauvegarde endommagée.' }).waitFor();
  assert.equal(await dialogue.count(), 0);
  assert.equal(await total.locator('th').innerText(), 'Total du groupe (2)');

  // Cancelling the prompt stops without a word.
  await ecran.getByTestId('fichier-entite').setInputFiles(fichierProtege);
  await dialogue.waitFor();
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  await dialogue.waitFor({ state: 'detached' });
  assert.equal(await ecran.locator('.activationError').innerText(), '');

  // The right password: the newer backup of the same shop replaces its row.
  await ecran.getByTestId('fichier-entite').setInputFiles(fichierProtege);
  await dialogue.waitFor();
  await dialogue.getByLabel('Mot de passe de la sauvegarde').fill(MOT_DE_PASSE);
  await dialogue.getByRole('button', { name: 'Ouvrir la sauvegarde' }).click();
  await page.locator('.toast[role="status"]', { hasText: "Dépôt Sahel ajoutée à la vue d'ensemble" }).waitFor();
  await ecran.getByTestId('total-ventesMois').filter({ hasText: /21/ }).waitFor();
  assert.equal(await ecran.locator('[data-testid="entite-Dépôt Sahel"]').count(), 1);
  assert.equal(await ventesMois(depot), sansEspaces(`${montant(20000)} FCFA`));
  assert.equal(await total.locator('th').innerText(), 'Total du groupe (2)');
  assert.equal(sansEspaces(await ecran.getByTestId('total-ventesMois').innerText()), sansEspaces(`${montant(21000)} FCFA`));

  // A file that is no backup: the reader's sentence in the error line.
  const faux = join(dossier, 'notes.json');
  writeFileSync(faux, '{"bonjour":1}');
  await ecran.getByTestId('fichier-entite').setInputFiles(faux);
  await ecran.locator('.activationError', { hasText: /sauvegarde/i }).waitFor();

  await page.setViewportSize({ width: 1024, height: 600 });
  if (CAPTURES) await page.screenshot({ path: join(CAPTURES, 'multi-entreprises-1024.png'), fullPage: true });

  // Removing the row takes it out of the total at once.
  await depot.getByRole('button', { name: /Retirer/ }).click();
  await depot.waitFor({ state: 'detached' });
  assert.equal(await total.locator('th').innerText(), 'Total du groupe (1)');
  assert.deepEqual(await montants(total), await montants(locale));
});
