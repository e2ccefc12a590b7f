// The taxes screen in Chromium against the real program on 20 May 2026: the empty calendar, VAT
// ticked (its periods from April, April late and May running), edits that change the calendar
// before anything is saved, saving the list, paying the late period with the estimate offered,
// a second payment of it refused, the screen and its dialog at the small window sizes, and a role
// without the module refused by the server.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { actionDepuisPage, demarrer, navigateur, ouvrirPage } from './lanceur.mjs';

const nnbsp = '\u202f';
const fcfa = (n) => `${n.toLocaleString('fr-FR').replace(/\s/g, nnbsp)} FCFA`;
const MODULE_INTERDIT =
  'Votre rôle ne donne pas accès à ce module. Demandez au propriétaire si vous en avez besoin.';
const TAILLES = [
  { largeur: 1366, hauteur: 768 },
  { largeur: 1024, hauteur: 600 },
];

let navig;
let app;

before(async () => {
  navig = await navigateur();
  // Wednesday 20 May 2026, 11:00 in Niamey.
  app = await demarrer({ env: { KELVO_MAINTENANT: '2026-05-20T10:00:00.000Z' } });
});

after(async () => {
  await navig?.close();
  await app?.arreter();
});

const notice = (page, texte) => page.locator('.toast[role="status"]', { hasText: texte });

async function ouvrirModule(page, id, classe) {
  await page.locator(`.sidebar [data-module="${id}"]`).click();
  await page.locator(`.${classe}`).waitFor();
}

/** Neither the page nor an open dialog runs off the window's sides, and a dialog fits its height. */
async function verifierTaille(page, quoi) {
  const m = await page.evaluate(() => {
    const dialogue = document.querySelector('[role="dialog"]');
    const r = dialogue?.getBoundingClientRect();
    return {
      largeurPage: document.scrollingElement.scrollWidth,
      largeur: innerWidth,
      hauteur: innerHeight,
      dialogue: r ? { gauche: r.left, droite: r.right, haut: r.top, bas: r.bottom } : null,
    };
  });
  assert.ok(m.largeurPage <= m.largeur, `${quoi}: the page scrolls sideways (${m.largeurPage} > ${m.largeur})`);
  if (m.dialogue) {
    assert.ok(m.dialogue.gauche >= 0 && m.dialogue.droite <= m.largeur, `${quoi}: the dialog runs off the sides`);
    assert.ok(m.dialogue.haut >= 0 && m.dialogue.bas <= m.hauteur, `${quoi}: the dialog runs off the window`);
  }
}

async function capturer(page, nom) {
  const dossier = process.env.KELVO_CAPTURES;
  for (const taille of TAILLES) {
    await page.setViewportSize({ width: taille.largeur, height: taille.hauteur });
    await page.waitForFunction((l) => innerWidth === l, taille.largeur);
    const quoi = `${nom} ${taille.largeur}×${taille.hauteur}`;
    await verifierTaille(page, quoi);
    if (dossier) {
      mkdirSync(dossier, { recursive: true });
      await page.screenshot({ path: join(dossier, `impots-${nom}-${taille.largeur}x${taille.hauteur}.png`) });
    }
  }
  await page.setViewportSize({ width: 1440, height: 900 });
}

/** The calendar's rows as "period | deadline | estimate | state", in the order shown. */
async function calendrier(page) {
  const lignes = page.locator('.tableImpots:not(.tableMesImpots) tbody tr');
  const textes = [];
  for (let i = 0; i < (await lignes.count()); i += 1) {
    const c = await lignes.nth(i).locator('td').allInnerTexts();
    textes.push([c[1], c[2], c[3], c[4]].join(' | '));
  }
  return textes;
}

async function attendreCalendrier(page, attendu) {
  // The calendar follows each edit once the server has answered.
  let lu = [];
  for (let essai = 0; essai < 60; essai += 1) {
    lu = await calendrier(page);
    if (JSON.stringify(lu) === JSON.stringify(attendu)) break;
    await page.waitForTimeout(50);
  }
  assert.deepEqual(lu, attendu);
}

test('VAT ticked, edited, saved and its late month paid once', async () => {
  const page = await ouvrirPage(navig, app);
  await ouvrirModule(page, 'impots', 'impots');
  const ecran = page.locator('.impots');
  await ecran.getByText('Pays : Niger. Les taux et dates proposés sont indicatifs', { exact: false }).waitFor();
  await ecran
    .getByText('Cochez ci-dessous les impôts qui concernent votre entreprise pour voir les dates limites.')
    .waitFor();
  const enregistrer = ecran.getByRole('button', { name: 'Enregistrer mes impôts' });
  assert.equal(await enregistrer.isDisabled(), true);
  const tva = ecran.getByTestId('obligation-tva');
  assert.equal(await tva.getByLabel('Taux (%)').inputValue(), '19');
  assert.equal(await ecran.getByTestId('obligation-patente').getByLabel('Mois').inputValue(), '3');
  await capturer(page, 'vide');

  // Ticked on 20 May: from April, April late, May running and not payable.
  await tva.getByLabel('Concerné').check();
  await attendreCalendrier(page, [
    `2026-04 | 15/05/2026 | ${fcfa(0)} | En retard`,
    `2026-05 (en cours) | 15/06/2026 | ${fcfa(0)} | À venir`,
  ]);
  assert.equal(await ecran.getByTestId('impot-tva-2026-04').getByRole('button', { name: 'Payer' }).count(), 1);
  assert.equal(await ecran.getByTestId('impot-tva-2026-05').getByRole('button', { name: 'Payer' }).count(), 0);
  assert.equal(await enregistrer.isDisabled(), false);

  // Every edit asks the server for the calendar again, unsaved: quarterly, then a fixed amount.
  await tva.getByLabel('Fréquence').selectOption('trimestrielle');
  await attendreCalendrier(page, [`2026-T2 (en cours) | 15/07/2026 | ${fcfa(0)} | À venir`]);
  await tva.getByLabel('Fréquence').selectOption('mensuelle');
  await tva.getByLabel('Calcul').selectOption('fixe');
  await tva.getByLabel('Montant fixe').fill('25000');
  await tva.getByLabel('Jour limite').fill('31');
  await attendreCalendrier(page, [
    `2026-04 | 31/05/2026 | ${fcfa(25000)} | À payer`,
    `2026-05 (en cours) | 30/06/2026 | ${fcfa(25000)} | À venir`,
  ]);
  await capturer(page, 'saisie');

  await enregistrer.click();
  await notice(page, 'Impôts enregistrés').waitFor();
  await page.waitForFunction(() => {
    const b = [...document.querySelectorAll('.impots button')].find((x) => x.textContent === 'Enregistrer mes impôts');
    return b?.disabled === true;
  });
  // Read again, the screen shows what was saved.
  await page.reload();
  await ouvrirModule(page, 'impots', 'impots');
  await attendreCalendrier(page, [
    `2026-04 | 31/05/2026 | ${fcfa(25000)} | À payer`,
    `2026-05 (en cours) | 30/06/2026 | ${fcfa(25000)} | À venir`,
  ]);
  assert.equal(await page.getByTestId('obligation-tva').getByLabel('Concerné').isChecked(), true);

  await page.getByTestId('impot-tva-2026-04').getByRole('button', { name: 'Payer' }).click();
  const dialogue = page.getByRole('dialog', { name: 'TVA (régime du réel) · 2026-04' });
  await dialogue.getByText('IMPÔT', { exact: true }).waitFor();
  assert.equal(await dialogue.getByLabel('Montant payé (FCFA)').inputValue(), '25000');
  assert.equal(await dialogue.getByLabel('Payé avec').inputValue(), 'caisse');
  await dialogue.getByText('Saisissez le montant exact inscrit sur votre quittance.').waitFor();
  await capturer(page, 'paiement');
  // A refusal stays in the dialog.
  await dialogue.getByLabel('Montant payé (FCFA)').fill('0.4');
  await dialogue.getByLabel('Montant payé (FCFA)').evaluate((e) => e.form.noValidate = true);
  await dialogue.getByRole('button', { name: 'Enregistrer le paiement' }).click();
  await dialogue.getByText('Indiquez un montant.').waitFor();
  await dialogue.getByLabel('Montant payé (FCFA)').fill('24500');
  await dialogue.getByRole('button', { name: 'Enregistrer le paiement' }).click();
  await dialogue.waitFor({ state: 'detached' });
  await notice(page, "Paiement de l'impôt enregistré").waitFor();
  await attendreCalendrier(page, [
    `2026-04 | 31/05/2026 | ${fcfa(25000)} | Payé : ${fcfa(24500)}`,
    `2026-05 (en cours) | 30/06/2026 | ${fcfa(25000)} | À venir`,
  ]);
  assert.equal(await page.getByTestId('impot-tva-2026-04').getByRole('button', { name: 'Payer' }).count(), 0);
  await capturer(page, 'paye');

  // A second payment of the period, or one of the running month, is refused.
  const refus = (corps) =>
    page.evaluate(async (c) => {
      const r = await fetch('/api/actions/payerImpot', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(c),
      });
      return { statut: r.status, corps: await r.json() };
    }, corps);
  const paiement = { obligationId: 'tva', periode: '2026-04', montant: 25000, compteId: 'caisse' };
  assert.deepEqual(await refus(paiement), { statut: 400, corps: { erreur: 'Cette période est déjà payée.' } });
  assert.deepEqual(await refus({ ...paiement, periode: '2026-05' }), {
    statut: 400,
    corps: { erreur: "Cette période n'est pas encore terminée." },
  });

  // The payment left the cash box as a tax.
  await ouvrirModule(page, 'finances', 'finances');
  const ligne = page.locator('.tableFlux tbody tr', { hasText: 'TVA (régime du réel) – 2026-04' });
  await ligne.waitFor();
  assert.match(await ligne.innerText(), /Impôt/);
  await page.context().close();
});

test('a role without the module is refused every route of the screen', async () => {
  const page = await ouvrirPage(navig, app);
  await page.locator('.sidebar').waitFor();
  await actionDepuisPage(page, 'enregistrerUtilisateur', {
    utilisateur: { nom: 'Issa', prenom: 'Awa', identifiant: 'awa', fonction: '', structure: '', role: 'Propriétaire' },
    pin: '2468',
    confirmation: '2468',
  });
  const vendeur = await actionDepuisPage(page, 'enregistrerUtilisateur', {
    utilisateur: { nom: 'Issa', prenom: 'Ali', identifiant: 'ali', fonction: '', structure: '', role: 'Vendeur' },
    pin: '1357',
    confirmation: '1357',
  });

  const visite = await fetch(app.url, { redirect: 'manual' });
  const session = visite.headers.get('set-cookie').split(';')[0];
  const envoyer = (chemin, corps) =>
    fetch(`${app.origine}${chemin}`, {
      method: corps === undefined ? 'GET' : 'POST',
      headers: { 'Content-Type': 'application/json', Origin: app.origine, Cookie: session },
      body: corps === undefined ? undefined : JSON.stringify(corps),
    }).then(async (r) => ({ statut: r.status, corps: await r.json() }));
  assert.equal((await envoyer('/api/actions/connexion', { utilisateurId: vendeur.utilisateur.id, pin: '1357' })).statut, 200);
  const liste = { obligations: [{ id: 'patente', actif: true, montantFixe: 1000 }] };
  for (const [chemin, corps] of [
    ['/api/ecrans/impots', undefined],
    ['/api/calculs/calendrierImpots', liste],
    ['/api/actions/enregistrerObligations', liste],
    ['/api/actions/payerImpot', { obligationId: 'tva', periode: '2026-03', montant: 1000, compteId: 'caisse' }],
  ]) {
    assert.deepEqual(await envoyer(chemin, corps), { statut: 403, corps: { erreur: MODULE_INTERDIT } }, chemin);
  }
  // Nothing was stored: the list keeps the owner's VAT and nothing else is ticked.
  const ecran = await page.evaluate(async () => (await fetch('/api/ecrans/impots')).json());
  assert.deepEqual(
    ecran.obligations.filter((o) => o.actif).map((o) => o.id),
    ['tva'],
  );
  assert.deepEqual(
    ecran.calendrier.filter((l) => l.etat === 'paye').map((l) => l.periode),
    ['2026-04'],
  );
  await page.context().close();
});
