// The customer messages screen in Chromium against the real program: clients late in paying
// (made through the API), the reminder template with its preview and counter, a client unticked
// and ticked again, the lot prepared and its QR codes stepped through, then the lots listed.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { capturer } from './captures-ecran.mjs';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const JOUR_MS = 86_400_000;

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // 1 March 2025, 11:00 in Niamey; the test moves the clock forward so that credit falls late.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2025-03-01T10:00:00.000Z', KELVO_HORLOGE_REGLABLE: '1' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

async function client(page, nom, telephone) {
  return (await actionDepuisPage(page, 'enregistrerClient', { client: { nom, telephone } })).client;
}

async function venteACredit(page, clientId, montant) {
  await actionDepuisPage(page, 'enregistrerVente', {
    vente: {
      clientId,
      lignes: [{ articleId: null, libelle: 'Riz', quantite: 1, prixUnitaire: montant, remise: 0 }],
      remise: 0,
      mode: 'Crédit',
      recu: 0,
    },
  });
}

test('reminders to late clients, one unticked, the lot prepared and its QR codes', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.shell').waitFor();
  await actionDepuisPage(page, 'enregistrerStructure', { structure: { nom: 'Boutique Awa et fils' } });
  const awa = await client(page, 'Awa Diallo', '96 12 34 56');
  const moussa = await client(page, 'Moussa Issa', '90 11 22 33');
  const zara = await client(page, 'Zara Ali', '');
  await client(page, 'Binta Sow', '91 00 00 00');
  await venteACredit(page, awa.id, 15000);
  await venteACredit(page, moussa.id, 5000);
  await venteACredit(page, zara.id, 2000);
  await actionDepuisPage(page, 'avancerHorloge', { ms: 10 * JOUR_MS });

  await page.locator('.sidebar [data-module="messages"]').click();
  const ecran = page.locator('.messagesClients');
  await ecran.getByText('Préparez les SMS ici').waitFor();

  // The reminder lists the late clients only, newest first; Zara has no number.
  const panneau = ecran.locator('.panneauDestinataires');
  await panneau.getByRole('heading', { name: 'Clients en retard de paiement' }).waitFor();
  assert.deepEqual(await panneau.locator('tbody td:nth-child(2)').allInnerTexts(), [
    'Zara Ali',
    'Moussa Issa',
    'Awa Diallo',
  ]);
  const ligneZara = panneau.locator('tbody tr', { hasText: 'Zara Ali' });
  assert.equal(await ligneZara.locator('.pastilleEtat').innerText(), 'numéro manquant ou invalide');
  assert.equal(await panneau.locator('tbody tr', { hasText: 'Awa Diallo' }).locator('td').nth(2).innerText(), '+22796123456');

  const apercu = page.getByTestId('apercu-sms');
  const preparer = page.getByTestId('preparer-sms');
  await apercu.filter({ hasText: 'Moussa Issa' }).waitFor();
  assert.equal(
    await apercu.innerText(),
    'Boutique Awa et fils : bonjour Moussa Issa, il reste 5 000 FCFA a payer depuis le 01/03/2025. Merci de passer regler.',
  );
  assert.equal(await preparer.innerText(), 'Préparer 2 SMS');
  await ecran.getByText('117 caractères · 1 SMS par client').waitFor();
  await capturer(page, 'messages-relance', ecran.locator('.formulaireSms'));

  // Unticking Moussa: the preview is Awa's message, one SMS to prepare; ticking again brings
  // him back.
  await page.getByRole('checkbox', { name: 'Moussa Issa' }).uncheck();
  await apercu.filter({ hasText: 'Awa Diallo' }).waitFor();
  await preparer.filter({ hasText: 'Préparer 1 SMS' }).waitFor();
  await page.getByRole('checkbox', { name: 'Moussa Issa' }).check();
  await preparer.filter({ hasText: 'Préparer 2 SMS' }).waitFor();
  // Zara has no number: unticking her changes nothing to send.
  await page.getByRole('checkbox', { name: 'Zara Ali' }).uncheck();
  await apercu.filter({ hasText: 'Moussa Issa' }).waitFor();
  assert.equal(await preparer.innerText(), 'Préparer 2 SMS');

  // The text is the user's: a longer one still goes to both.
  const texte = page.getByTestId('texte-sms');
  await texte.fill(`${await texte.inputValue()} Ka gode, à bientôt !`);
  await apercu.filter({ hasText: 'a bientot !' }).waitFor();

  await preparer.click();
  const dialogue = page.getByRole('dialog');
  const etape = page.getByTestId('qr-etape');
  await etape.waitFor();
  const total = Number((await etape.innerText()).match(/^Code 1 sur (\d+)$/)?.[1]);
  assert.ok(total >= 2, `two SMS need more than one code (${total})`);
  await dialogue.getByText('KELVO RELAIS', { exact: true }).waitFor();
  await dialogue.getByText('Sur le téléphone : KELVO Relais → Recevoir un lot → scannez chaque code dans l\'ordre.').waitFor();
  assert.equal(await dialogue.getByRole('button', { name: 'Précédent' }).isDisabled(), true);
  await page.getByText(/Lot de 2 SMS enregistré : Téléchargements du navigateur \/ kelvo-relais-LOT-\d{8}-\d{6}-[0-9A-Z]{4}\.json/).waitFor();
  await capturer(page, 'messages-qr');

  const images = [];
  for (let i = 1; i <= total; i++) {
    await etape.filter({ hasText: `Code ${i} sur ${total}` }).waitFor();
    images.push(await dialogue.getByTestId('qr-image').getAttribute('src'));
    if (i < total) {
      assert.equal(await dialogue.getByRole('button', { name: 'Terminé' }).count(), 0);
      await dialogue.getByRole('button', { name: 'Suivant' }).click();
    }
  }
  assert.equal(new Set(images).size, total, 'each step shows its own code');
  await dialogue.getByRole('button', { name: 'Précédent' }).click();
  await etape.filter({ hasText: `Code ${total - 1} sur ${total}` }).waitFor();
  await dialogue.getByRole('button', { name: 'Suivant' }).click();
  await dialogue.getByRole('button', { name: 'Terminé' }).click();
  await dialogue.waitFor({ state: 'detached' });

  // The lot is kept: listed at once, and again when the screen opens.
  const lots = ecran.locator('.panneauLots');
  await lots.getByRole('heading', { name: 'Lots déjà préparés' }).waitFor();
  assert.match(await lots.locator('li').first().innerText(), /11 mars 2025 à \d\d:\d\d[\s\S]*Relance de crédit[\s\S]*2 SMS/);

  // Another template goes to every client, with the Hausa text when that language is chosen.
  await ecran.getByLabel('Modèle').selectOption({ label: 'Nouvel arrivage' });
  await panneau.getByRole('heading', { name: 'Clients', exact: true }).waitFor();
  await panneau.locator('tbody tr', { hasText: 'Binta Sow' }).waitFor();
  assert.equal(await panneau.locator('th', { hasText: 'Reste dû' }).count(), 0);
  await ecran.getByLabel('Langue du SMS').selectOption({ label: 'Hausa' });
  await apercu.filter({ hasText: 'Boutique Awa et fils: Sannu Binta Sow, sabon kaya na [kaya] ya iso.' }).waitFor();
  await preparer.filter({ hasText: 'Préparer 3 SMS' }).waitFor();
  await capturer(page, 'messages-arrivage', panneau);
});
