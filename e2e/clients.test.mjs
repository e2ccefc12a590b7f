// The clients screen in Chromium against the real program: the client file with its name check,
// search and filter, a credit sale that falls late, a part payment, the write-off of the rest,
// the detail and the printed account statement.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const JOUR_MS = 86_400_000;
const nnbsp = '\u202f';

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // 1 March 2025, 11:00 in Niamey; the test moves the clock forward.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2025-03-01T10:00:00.000Z', KELVO_HORLOGE_REGLABLE: '1' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

/** Runs a server action from the page's session; answers the status and the body. */
function action(page, nom, args) {
  return page.evaluate(
    async ([n, a]) => {
      const r = await fetch(`/api/actions/${n}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(a),
      });
      return { statut: r.status, corps: await r.json() };
    },
    [nom, args],
  );
}

async function ouvrirClients(page) {
  await page.locator('.sidebar [data-module="clients"]').click();
  await page.locator('.clients .barreClients').waitFor();
}

/** Reads the screen again by leaving it and coming back. */
async function rouvrirClients(page) {
  await page.locator('.sidebar [data-module="dashboard"]').click();
  await page.locator('.tableauDeBord').waitFor();
  await ouvrirClients(page);
}

const du = (page, nom) => page.getByTestId(`du-${nom}`);
const ligne = (page, nom) => page.locator('.tableClients tbody tr', { has: du(page, nom) });

async function attendreTexte(locator, attendu) {
  await locator.filter({ hasText: attendu }).waitFor();
  assert.equal(await locator.innerText(), attendu);
}

async function creerClient(page, champs) {
  await page.getByRole('button', { name: '+ Nouveau client' }).click();
  const dialogue = page.getByRole('dialog', { name: 'Nouveau client' });
  for (const [libelle, valeur] of Object.entries(champs)) {
    await dialogue.getByLabel(libelle, { exact: true }).fill(String(valeur));
  }
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  return dialogue;
}

async function noms(page) {
  return page.locator('.tableClients tbody tr strong').allInnerTexts();
}

test('client file, a late credit sale, part payment, write-off and statement', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  await ouvrirClients(page);
  await page.locator('.clients').getByText('Aucun client pour l\'instant.').waitFor();

  // Two clients through the form; the name is focused when the form opens.
  await page.getByRole('button', { name: '+ Nouveau client' }).click();
  const formulaire = page.getByRole('dialog', { name: 'Nouveau client' });
  assert.equal(await formulaire.getByLabel('Nom', { exact: true }).evaluate((e) => e === document.activeElement), true);
  await formulaire.getByRole('button', { name: 'Annuler' }).click();
  let dialogue = await creerClient(page, { Nom: '  Awa Diallo ', Téléphone: '+227 90 11 22 33', 'Plafond de crédit (FCFA, 0 = sans plafond)': 50000 });
  await dialogue.waitFor({ state: 'detached' });
  assert.match(await page.locator('.toast[role="status"]').innerText(), /Client enregistré/);
  dialogue = await creerClient(page, { Nom: 'Bako' });
  await dialogue.waitFor({ state: 'detached' });
  await attendreTexte(du(page, 'Bako'), '—');

  // Same name but for case and spaces: refused inside the form, which stays open.
  dialogue = await creerClient(page, { Nom: ' AWA diallo' });
  await dialogue.getByRole('alert').filter({ hasText: 'Un client porte déjà ce nom.' }).waitFor();
  await dialogue.getByRole('button', { name: 'Annuler' }).click();
  await dialogue.waitFor({ state: 'detached' });

  // Editing without renaming is accepted.
  await ligne(page, 'Awa Diallo').getByRole('button', { name: 'Modifier' }).click();
  dialogue = page.getByRole('dialog', { name: 'Modifier le client' });
  assert.equal(await dialogue.getByLabel('Nom', { exact: true }).inputValue(), 'Awa Diallo');
  await dialogue.getByLabel('Adresse', { exact: true }).fill('Tillabéri');
  await dialogue.getByRole('button', { name: 'Enregistrer' }).click();
  await dialogue.waitFor({ state: 'detached' });
  assert.equal(await page.getByTestId('nombre-clients').innerText(), '2');

  // Search by phone and by code.
  const recherche = page.getByRole('searchbox', { name: 'Chercher un client' });
  await recherche.fill('90 11');
  await page.waitForFunction(() => document.querySelectorAll('.tableClients tbody tr').length === 1);
  assert.deepEqual(await noms(page), ['Awa Diallo']);
  await recherche.fill('cli-0002');
  await page.waitForFunction(() => document.querySelector('.tableClients tbody tr strong')?.textContent === 'Bako');
  await recherche.fill('');
  await page.waitForFunction(() => document.querySelectorAll('.tableClients tbody tr').length === 2);

  // A credit sale of 10 000 through the register's own action, then nine days later.
  const ecran = await page.evaluate(async () => (await fetch('/api/ecrans/clients')).json());
  const awa = ecran.clients.find((l) => l.client.nom === 'Awa Diallo').client;
  assert.equal(awa.code, 'CLI-0001');
  const vente = await action(page, 'enregistrerVente', {
    vente: {
      clientId: awa.id,
      lignes: [{ articleId: null, libelle: 'Réparation', quantite: 1, prixUnitaire: 10000, remise: 0 }],
      remise: 0,
      mode: 'Crédit',
      recu: 0,
    },
  });
  assert.equal(vente.statut, 200, JSON.stringify(vente.corps));
  const numeroVente = vente.corps.vente.numero;
  await rouvrirClients(page);
  await attendreTexte(du(page, 'Awa Diallo'), `10${nnbsp}000 FCFA`);
  assert.equal(await ligne(page, 'Awa Diallo').locator('td').nth(3).innerText(), '08/03/2025');
  assert.equal(await ligne(page, 'Awa Diallo').getAttribute('class'), null);

  assert.equal((await action(page, 'avancerHorloge', { ms: 9 * JOUR_MS })).statut, 200);
  await rouvrirClients(page);
  await ligne(page, 'Awa Diallo').getByText('En retard de 2 jours').waitFor();
  assert.equal(await ligne(page, 'Awa Diallo').getAttribute('class'), 'ligneRetard');
  assert.equal(await page.getByTestId('total-a-recevoir').innerText(), `10${nnbsp}000 FCFA`);
  assert.equal(await page.getByTestId('en-retard').innerText(), `10${nnbsp}000 FCFA`);
  assert.match(await page.locator('.statClient.alerte').innerText(), /1 client\(s\)/);

  // The filter keeps the late client only.
  const filtre = page.getByRole('combobox', { name: 'Filtre' });
  await filtre.selectOption('retard');
  await page.waitForFunction(() => document.querySelectorAll('.tableClients tbody tr').length === 1);
  assert.deepEqual(await noms(page), ['Awa Diallo']);
  await filtre.selectOption('credit');
  await filtre.selectOption('tous');
  await page.waitForFunction(() => document.querySelectorAll('.tableClients tbody tr').length === 2);
  assert.deepEqual(await noms(page), ['Awa Diallo', 'Bako'], 'the late client comes first');

  // A part payment: the dialog offers the whole debt and refuses more.
  await ligne(page, 'Awa Diallo').getByRole('button', { name: 'Encaisser' }).click();
  dialogue = page.getByRole('dialog', { name: 'Awa Diallo' });
  const montant = dialogue.getByTestId('montant-encaisse');
  assert.equal(await montant.inputValue(), '10000');
  assert.equal(await montant.getAttribute('max'), '10000');
  assert.match(await dialogue.innerText(), /Le paiement solde d'abord la dette la plus ancienne\./);
  await montant.fill('4000');
  await dialogue.getByLabel('Mode', { exact: true }).selectOption('Mobile money');
  await dialogue.getByRole('button', { name: 'Enregistrer le paiement' }).click();
  await dialogue.getByRole('button', { name: 'Fermer' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await page.locator('.toast[role="status"]', { hasText: `Paiement ENC-2025-000001 enregistré : 4${nnbsp}000 FCFA` }).waitFor();
  await attendreTexte(du(page, 'Awa Diallo'), `6${nnbsp}000 FCFA`);
  // More than the debt, sent past the dialog, is refused by the server.
  const trop = await action(page, 'enregistrerEncaissement', { clientId: awa.id, montant: 6001, mode: 'Espèces' });
  assert.equal(trop.statut, 400);
  assert.equal(trop.corps.erreur, 'Le montant reçu dépasse le reste dû de ce client.');

  // The write-off asks the reason in our own prompt; cancelling does nothing.
  const perte = ligne(page, 'Awa Diallo').getByRole('button', { name: 'Perte' });
  assert.equal(await perte.getAttribute('title'), 'Le client ne paiera jamais : la somme devient une perte');
  await perte.click();
  const question = `Awa Diallo ne paiera jamais 6${nnbsp}000 FCFA ? Indiquez le motif (la somme devient une perte) :`;
  let invite = page.getByRole('dialog', { name: 'Créance perdue' });
  await invite.getByRole('button', { name: 'Annuler' }).click();
  await invite.waitFor({ state: 'detached' });
  await attendreTexte(du(page, 'Awa Diallo'), `6${nnbsp}000 FCFA`);
  await perte.click();
  invite = page.getByRole('dialog', { name: 'Créance perdue' });
  await invite.getByRole('textbox', { name: question }).fill('Parti au Nigeria');
  await invite.getByRole('button', { name: 'Valider' }).click();
  await page.locator('.toast[role="status"]', { hasText: 'Créance perdue enregistrée' }).waitFor();
  await attendreTexte(du(page, 'Awa Diallo'), '—');
  assert.equal(await ligne(page, 'Awa Diallo').getByRole('button', { name: 'Encaisser' }).count(), 0);
  assert.equal(await ligne(page, 'Awa Diallo').getByRole('button', { name: 'Perte' }).count(), 0);
  assert.equal(await page.getByTestId('total-a-recevoir').innerText(), '0 FCFA');

  // The detail lists the payment then the sale, not the write-off; the statement opens.
  await ligne(page, 'Awa Diallo').getByRole('button', { name: 'Détail' }).click();
  dialogue = page.getByRole('dialog', { name: 'Awa Diallo' });
  await dialogue.locator('tbody tr').nth(1).waitFor();
  assert.equal(await dialogue.locator('tbody tr').count(), 2);
  assert.deepEqual(await dialogue.locator('tbody tr').nth(0).locator('td').allInnerTexts(), [
    '10/03/2025', 'Paiement ENC-2025-000001', '', `4${nnbsp}000 FCFA`,
  ]);
  assert.deepEqual(await dialogue.locator('tbody tr').nth(1).locator('td').allInnerTexts(), [
    '01/03/2025', `Vente ${numeroVente}`, `10${nnbsp}000 FCFA`, '0 FCFA',
  ]);
  const [releve, reponse] = await Promise.all([
    page.context().waitForEvent('page'),
    page.waitForResponse('**/api/documents/releve'),
    dialogue.getByRole('button', { name: 'Imprimer le relevé de compte' }).click(),
  ]);
  const piece = await reponse.json();
  assert.equal(piece.reference, 'REL-CLI-0001');
  assert.equal(piece.kind, 'Facture');
  await releve.waitForLoadState();
  assert.equal(await releve.title(), 'Relevé CLI-0001');
  const rangees = releve.locator('tbody tr');
  assert.equal(await rangees.count(), 3);
  assert.equal(await rangees.nth(1).locator('td').nth(4).innerText(), `6${nnbsp}000 FCFA`);
  assert.deepEqual(await rangees.nth(2).locator('td').allInnerTexts(), ['Reste à payer', '0 FCFA']);
  await page.context().close();
});
