// Backups and restore through the settings screen, against the real program, in a plain browser
// (downloads) and with the desktop bridge injected (the backup folder). The files made and read
// on the other side come from e2e/interop-sauvegarde.mjs, which works as a browser front end
// with JSON.stringify and WebCrypto: a file made that way restores here, ours reads there.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { demarrer, navigateur } from './lanceur.mjs';
import { CLES_DE_SUIVI, fabriquerSauvegarde, lireSauvegarde } from './interop-sauvegarde.mjs';

const racine = join(dirname(fileURLToPath(import.meta.url)), '..');
const sourcePont = readFileSync(join(racine, 'web', 'pont-hote.js'), 'utf8');

// Stored texts as a browser front end keeps them, with the characters a writer gets wrong:
// quotes, backslashes, controls, U+2028, an emoji, an unpaired surrogate, keys whose UTF-16
// order differs from their UTF-8 order.
const ENTREES = {
  'kelvo-dubri-ventes-v1': JSON.stringify([
    { id: 'v1', numero: 'REC-2024-000001', total: 1500 },
    { id: 'v2', numero: 'REC-2024-000002', total: 250 },
    { id: 'v3', numero: 'REC-2024-000003', total: 0 },
  ]),
  'kelvo-dubri-clients-v1': JSON.stringify([{ id: 'c1', nom: 'Awa "la grande" \\ é 😀', note: 'ligne 1\nligne 2\u0001\t' }]),
  'kelvo-dubri-structure': JSON.stringify({ nom: 'Boutique Éclair', type: 'SARL', region: 'Niamey\u2028', commune: '', responsable: 'Awa' }),
  'kelvo-dubri-pays': JSON.stringify('NE'),
  'kelvo-dubri-note': 'texte brut \ud800 sans JSON',
  'kelvo-dubri-\ue000': '[1]',
  'kelvo-dubri-😀': '[1,2]',
  'kelvo-dubri-sauvegarde-derniere': '2020-01-01T00:00:00.000Z',
};
const INCLUSES = Object.fromEntries(Object.entries(ENTREES).filter(([cle]) => !CLES_DE_SUIVI.includes(cle)));
const ENREGISTREMENTS = 7;
const TABLES = 7;

const AUTRES = {
  'kelvo-dubri-articles-v1': JSON.stringify([{ id: 'a1', code: 'ART-0001', nom: 'Savon' }, { id: 'a2', code: 'ART-0002', nom: 'Riz' }]),
  'kelvo-dubri-structure': JSON.stringify({ nom: 'Dépôt Sahel', type: 'GIE' }),
};

let navig;
const aArreter = [];
const dossiers = [];

before(async () => {
  navig = await navigateur();
});

after(async () => {
  await navig?.close();
  for (const app of aArreter) await app.arreter();
  for (const d of dossiers) rmSync(d, { recursive: true, force: true });
});

function dossierTemporaire(prefixe) {
  const d = mkdtempSync(join(tmpdir(), prefixe));
  dossiers.push(d);
  return d;
}

async function lancer(env = {}) {
  const app = await demarrer({ env });
  aArreter.push(app);
  return app;
}

/** A page of the program; with `jetonHote`, the desktop bridge is injected as the window does. */
async function ouvrir(app, { jetonHote } = {}) {
  const contexte = await navig.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-FR', acceptDownloads: true });
  if (jetonHote) await contexte.addInitScript({ content: sourcePont.replace('__JETON_HOTE__', JSON.stringify(jetonHote)) });
  const page = await contexte.newPage();
  await page.goto(app.url);
  await page.locator('.shell').waitFor();
  return page;
}

async function ouvrirParametres(page) {
  await page.locator('.sidebar [data-module="parametres"]').click();
  await page.getByRole('heading', { name: '💾 Données et sauvegardes' }).waitFor();
  await page.getByTestId('donnees-actuelles').filter({ hasNotText: '…' }).waitFor();
}

const statut = (page) => page.locator('.protection [role="status"]');

async function statutNonVide(page) {
  await statut(page).filter({ hasText: /\S/ }).waitFor();
  return statut(page).innerText();
}

async function donneesActuelles(page) {
  return page.getByTestId('donnees-actuelles').innerText();
}

/** Hands a backup text (or a file path) to the restore chooser. */
async function choisirFichier(page, contenu, nom = 'sauvegarde.json') {
  const fichier = typeof contenu === 'string' ? { name: nom, mimeType: 'application/json', buffer: Buffer.from(contenu) } : contenu.chemin;
  await page.getByTestId('fichier-restauration').setInputFiles(fichier);
}

/** Confirms the open restore panel and waits for the reload that follows it. */
async function confirmerRestauration(page) {
  const recharge = page.waitForEvent('load', { timeout: 20000 });
  await page.getByRole('button', { name: 'Remplacer mes données par cette sauvegarde' }).click();
  assert.equal(await statutNonVide(page), 'Restauration terminée. Le logiciel redémarre avec les données de la sauvegarde…');
  await recharge;
  await page.locator('.shell').waitFor();
}

/** Runs an action that downloads a file; answers the file's name and text. */
async function telecharger(page, action) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  return { nom: download.suggestedFilename(), texte: readFileSync(await download.path(), 'utf8') };
}

test('plain browser: a backup made elsewhere restores, and our backups, plain or encrypted, read there', async () => {
  const app = await lancer();
  const page = await ouvrir(app);
  const telechargements = [];
  page.on('download', (d) => telechargements.push(d.suggestedFilename()));
  await ouvrirParametres(page);
  assert.equal(await page.getByTestId('derniere-sauvegarde').innerText(), 'Aucune sauvegarde');
  assert.match(await page.getByTestId('derniere-sauvegarde').getAttribute('class'), /\bancienne\b/);
  assert.equal(await donneesActuelles(page), '0 enregistrement(s)');

  await choisirFichier(page, await fabriquerSauvegarde(ENTREES));
  const panneau = page.locator('.confirmationRestauration');
  await panneau.waitFor();
  assert.equal(await panneau.getByRole('heading').innerText(), 'Restaurer cette sauvegarde ?');
  const texte = await panneau.innerText();
  assert.match(texte, /PELTO VUSK \(version 1\.1\.0\)/);
  assert.match(texte, new RegExp(`${ENREGISTREMENTS} enregistrement\\(s\\) dans ${TABLES} registre\\(s\\)`));
  assert.match(texte, /✓ fichier complet et non modifié/);
  assert.match(texte, /Toutes les données actuelles \(0 enregistrement\(s\)\) seront remplacées\./);
  await confirmerRestauration(page);
  // An empty Store has nothing to save first.
  assert.deepEqual(telechargements, []);
  assert.equal(await page.locator('.sidebar').getByText('Boutique Éclair').count(), 1);

  await ouvrirParametres(page);
  assert.equal(await donneesActuelles(page), `${ENREGISTREMENTS} enregistrement(s)`);
  const plain = await telecharger(page, () => page.getByRole('button', { name: '💾 Sauvegarder maintenant' }).click());
  assert.match(plain.nom, /^sauvegarde-dubri-\d{4}-\d{2}-\d{2}-\d{6}\.json$/);
  assert.equal(
    await statutNonVide(page),
    `Sauvegarde terminée : ${ENREGISTREMENTS} enregistrement(s) dans « Téléchargements du navigateur / ${plain.nom} ».`,
  );
  assert.ok(plain.texte.startsWith('{"format":"rondex-sauvegarde","versionFormat":1,"produit":{"id":"dubri","nom":"PELTO VUSK","version":"1.1.0"},"creeLe":"'));
  const lu = await lireSauvegarde(plain.texte);
  assert.deepEqual(lu.donnees, INCLUSES);
  assert.deepEqual(Object.keys(lu.sauvegarde.donnees), Object.keys(INCLUSES).sort());
  assert.equal(lu.sauvegarde.enregistrements, ENREGISTREMENTS);
  assert.notEqual(await page.getByTestId('derniere-sauvegarde').innerText(), 'Aucune sauvegarde');
  assert.doesNotMatch(await page.getByTestId('derniere-sauvegarde').getAttribute('class'), /\bancienne\b/);

  const champ = page.getByTestId('mdp-sauvegarde');
  await champ.fill('court');
  await page.getByRole('button', { name: '🔒 Sauvegarder avec mot de passe' }).click();
  assert.equal(await statutNonVide(page), 'Le mot de passe doit contenir au moins 8 caractères.');

  await champ.fill('cheval correct');
  const chiffre = await telecharger(page, () => page.getByRole('button', { name: '🔒 Sauvegarder avec mot de passe' }).click());
  const fichierChiffre = JSON.parse(chiffre.texte);
  assert.deepEqual(fichierChiffre.donnees, {});
  assert.deepEqual(Object.keys(fichierChiffre.chiffrement), ['algorithme', 'derivation', 'iterations', 'sel', 'iv']);
  assert.equal(fichierChiffre.chiffrement.iterations, 310000);
  await assert.rejects(lireSauvegarde(chiffre.texte), /mot de passe requis/);
  await assert.rejects(lireSauvegarde(chiffre.texte, 'cheval incorrect'));
  assert.deepEqual((await lireSauvegarde(chiffre.texte, 'cheval correct')).donnees, INCLUSES);
  assert.deepEqual(telechargements, [plain.nom, chiffre.nom]);
  await page.context().close();
});

test('plain browser: an encrypted backup asks for its password, and the state before is saved first', async () => {
  const app = await lancer();
  const page = await ouvrir(app);
  await ouvrirParametres(page);
  await choisirFichier(page, await fabriquerSauvegarde(AUTRES));
  await confirmerRestauration(page);
  await ouvrirParametres(page);
  assert.equal(await donneesActuelles(page), '2 enregistrement(s)');

  await choisirFichier(page, await fabriquerSauvegarde(ENTREES, { motDePasse: 'sésame 2024' }));
  assert.equal(await statutNonVide(page), 'Cette sauvegarde est protégée par un mot de passe.');
  const champ = page.getByTestId('mdp-lecture');
  await champ.waitFor();
  assert.equal(await champ.evaluate((e) => e === document.activeElement), true);
  assert.equal(await champ.getAttribute('type'), 'password');

  await champ.fill('pas le bon');
  await page.getByRole('button', { name: 'Ouvrir la sauvegarde' }).click();
  await statut(page).filter({ hasText: 'Mot de passe incorrect, ou sauvegarde endommagée.' }).waitFor();
  assert.equal(await page.getByTestId('mdp-lecture').count(), 1);
  assert.equal(await page.locator('.confirmationRestauration').count(), 0);

  await page.getByTestId('mdp-lecture').fill('sésame 2024');
  await page.getByRole('button', { name: 'Ouvrir la sauvegarde' }).click();
  await page.locator('.confirmationRestauration').waitFor();
  assert.match(await page.locator('.confirmationRestauration').innerText(), /Toutes les données actuelles \(2 enregistrement\(s\)\) seront remplacées/);
  const [avant] = await Promise.all([page.waitForEvent('download'), confirmerRestauration(page)]);
  assert.match(avant.suggestedFilename(), /^avant-restauration-dubri-\d{4}-\d{2}-\d{2}-\d{6}\.json$/);
  assert.deepEqual((await lireSauvegarde(readFileSync(await avant.path(), 'utf8'))).donnees, AUTRES);

  await ouvrirParametres(page);
  assert.equal(await donneesActuelles(page), `${ENREGISTREMENTS} enregistrement(s)`);
  // Our own encrypted file restores through the same form.
  await page.getByTestId('mdp-sauvegarde').fill('un autre secret');
  const notre = await telecharger(page, () => page.getByRole('button', { name: '🔒 Sauvegarder avec mot de passe' }).click());
  // The screen takes no file while the backup is still being recorded.
  await statut(page).filter({ hasText: 'Sauvegarde terminée' }).waitFor();
  await choisirFichier(page, notre.texte);
  await page.getByTestId('mdp-lecture').fill('un autre secret');
  await page.getByRole('button', { name: 'Ouvrir la sauvegarde' }).click();
  await page.locator('.confirmationRestauration').waitFor();
  assert.match(await page.locator('.confirmationRestauration').innerText(), new RegExp(`${ENREGISTREMENTS} enregistrement\\(s\\) dans ${TABLES} registre\\(s\\)`));
  await page.context().close();
});

test('plain browser: damaged, foreign and oversized files are refused and nothing changes', async () => {
  const app = await lancer();
  const page = await ouvrir(app);
  await ouvrirParametres(page);
  await choisirFichier(page, await fabriquerSauvegarde(ENTREES));
  await confirmerRestauration(page);
  await ouvrirParametres(page);

  const bon = await fabriquerSauvegarde(ENTREES);
  const objet = JSON.parse(bon);
  const inverse = { ...objet, donnees: Object.fromEntries(Object.entries(objet.donnees).reverse()) };
  const integrite = "Sauvegarde endommagée ou modifiée : le contrôle d'intégrité a échoué. Rien n'a été restauré.";
  const gros = join(dossierTemporaire('kelvo-e2e-gros-'), 'gros.json');
  writeFileSync(gros, Buffer.alloc(60_000_001, 0x20));
  const cas = [
    ['members reordered', JSON.stringify(inverse), integrite],
    ['one character changed', bon.replace('REC-2024-000002', 'REC-2024-000003'), integrite],
    ['another product', await fabriquerSauvegarde(AUTRES, { produit: { id: 'vam', nom: 'RONDEX VAM', version: '2.0.0' } }),
      'Cette sauvegarde vient de RONDEX VAM : elle ne peut pas être restaurée dans PELTO VUSK.'],
    ['not JSON', '{"format":"rondex-sauvegarde",', "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX (format illisible)."],
    ['another format', JSON.stringify({ ...objet, format: 'rondex-export' }), "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX."],
    ['60,000,001 bytes', { chemin: gros }, 'Fichier trop volumineux.'],
  ];
  for (const [nom, contenu, message] of cas) {
    await choisirFichier(page, contenu);
    await statut(page).filter({ hasText: message }).waitFor();
    assert.equal(await page.locator('.confirmationRestauration').count(), 0, nom);
    assert.equal(await page.getByTestId('fichier-restauration').evaluate((e) => e.value), '', nom);
  }
  const verification = await telecharger(page, () => page.getByRole('button', { name: '💾 Sauvegarder maintenant' }).click());
  assert.deepEqual((await lireSauvegarde(verification.texte)).donnees, INCLUSES);
  await page.context().close();
});

test('desktop bridge: daily automatic backup at start, manual backups and the safety copy go to the backup folder', async () => {
  const jetonHote = randomBytes(16).toString('hex');
  const maison = dossierTemporaire('kelvo-e2e-maison-');
  mkdirSync(join(maison, 'Documents'));
  const dossierSauvegardes = join(maison, 'Documents', 'KELVO Sauvegardes', 'KELVO DUBRI');
  const traces = join(maison, 'ouvertures.txt');
  const ouvreur = join(maison, 'ouvreur.sh');
  writeFileSync(ouvreur, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${traces}'\n`);
  chmodSync(ouvreur, 0o755);
  const app = await lancer({ KELVO_JETON_HOTE: jetonHote, HOME: maison, KELVO_OUVREUR: ouvreur, KELVO_HORLOGE_REGLABLE: '1' });
  const fichiers = () => (existsSync(dossierSauvegardes) ? readdirSync(dossierSauvegardes).sort() : []);
  const autos = () => fichiers().filter((f) => /^sauvegarde-auto-\d{4}-\d{2}-\d{2}\.json$/.test(f));

  // Follows the daily check of the next start: answers whether the program made the backup;
  // it answers once its file is written and recorded.
  const suivreDemarrage = (page) =>
    page
      .waitForResponse((r) => r.url().endsWith('/api/actions/sauvegardeAutomatique'))
      .then(async (r) => (await r.json()).faite);
  const demarrage = async (page) => {
    const suivi = suivreDemarrage(page);
    await page.reload();
    await page.locator('.shell').waitFor();
    return suivi;
  };

  const contexte = await navig.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-FR' });
  await contexte.addInitScript({ content: sourcePont.replace('__JETON_HOTE__', JSON.stringify(jetonHote)) });
  const page = await contexte.newPage();
  const premiere = suivreDemarrage(page);
  await page.goto(app.url);
  await page.locator('.shell').waitFor();
  // An empty Store: no automatic backup.
  assert.equal(await premiere, false);
  assert.deepEqual(autos(), []);

  await ouvrirParametres(page);
  await choisirFichier(page, await fabriquerSauvegarde(ENTREES));
  await page.locator('.confirmationRestauration').waitFor();
  const recharge = page.waitForEvent('load', { timeout: 20000 });
  const apresRestauration = suivreDemarrage(page);
  await page.getByRole('button', { name: 'Remplacer mes données par cette sauvegarde' }).click();
  await recharge;
  // Nothing was there to save before the restore.
  assert.deepEqual(fichiers().filter((f) => f.startsWith('avant-restauration-')), []);
  // The first start with data makes the day's file.
  assert.equal(await apresRestauration, true);
  assert.equal(autos().length, 1);
  assert.deepEqual((await lireSauvegarde(readFileSync(join(dossierSauvegardes, autos()[0]), 'utf8'))).donnees, INCLUSES);

  // A second start the same day does nothing.
  assert.equal(await demarrage(page), false);
  assert.equal(autos().length, 1);

  // Switched off, the next day's start makes none; switched on again, it does.
  await ouvrirParametres(page);
  const boite = page.getByRole('checkbox', { name: /Sauvegarde automatique/ });
  assert.equal(await boite.isChecked(), true);
  await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/actions/choisirSauvegardeAuto')), boite.uncheck()]);
  await page.evaluate(() =>
    fetch('/api/actions/avancerHorloge', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ ms: 86_400_000 }) }),
  );
  assert.equal(await demarrage(page), false);
  assert.equal(autos().length, 1);
  await ouvrirParametres(page);
  await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/actions/choisirSauvegardeAuto')), page.getByRole('checkbox', { name: /Sauvegarde automatique/ }).check()]);
  assert.equal(await demarrage(page), true);
  assert.equal(autos().length, 2);

  // A manual backup lands in the folder under its time stamp.
  await ouvrirParametres(page);
  await page.getByRole('button', { name: '💾 Sauvegarder maintenant' }).click();
  const message = await statutNonVide(page);
  const manuel = message.match(/^Sauvegarde terminée : 7 enregistrement\(s\) dans « (.+) »\.$/);
  assert.ok(manuel, message);
  assert.equal(dirname(manuel[1]), dossierSauvegardes);
  const nomManuel = manuel[1].slice(dossierSauvegardes.length + 1);
  assert.match(nomManuel, /^sauvegarde-\d{4}-\d{2}-\d{2}-\d{6}\.json$/);
  assert.deepEqual((await lireSauvegarde(readFileSync(manuel[1], 'utf8'))).donnees, INCLUSES);

  // An encrypted one, restored through the screen with its password: the state before is saved.
  await page.getByTestId('mdp-sauvegarde').fill('mot de passe solide');
  await page.getByRole('button', { name: '🔒 Sauvegarder avec mot de passe' }).click();
  await statut(page).filter({ hasText: 'Sauvegarde terminée' }).waitFor();
  const chemin = (await statut(page).innerText()).match(/« (.+) »/)[1];
  await choisirFichier(page, { chemin });
  await page.getByTestId('mdp-lecture').fill('mot de passe solide');
  await page.getByRole('button', { name: 'Ouvrir la sauvegarde' }).click();
  await page.locator('.confirmationRestauration').waitFor();
  await confirmerRestauration(page);
  const avant = fichiers().filter((f) => /^avant-restauration-\d{4}-\d{2}-\d{2}-\d{6}\.json$/.test(f));
  assert.equal(avant.length, 1);
  assert.deepEqual((await lireSauvegarde(readFileSync(join(dossierSauvegardes, avant[0]), 'utf8'))).donnees, INCLUSES);

  // The folder button starts the desktop opener on the backup folder.
  await ouvrirParametres(page);
  await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/hote/open_backup_folder')),
    page.getByRole('button', { name: '📂 Ouvrir le dossier des sauvegardes' }).click(),
  ]);
  // The host starts the opener without waiting for it: its trace comes a moment later.
  for (let essai = 0; essai < 100 && !existsSync(traces); essai += 1) await page.waitForTimeout(50);
  assert.equal(readFileSync(traces, 'utf8').trim(), dossierSauvegardes);
  assert.equal(await statut(page).innerText(), '');
  await contexte.close();
});

test('desktop bridge: with a PIN set, the daily backup waits for the sign-in, then is made', async () => {
  const jetonHote = randomBytes(16).toString('hex');
  const maison = dossierTemporaire('kelvo-e2e-maison-');
  mkdirSync(join(maison, 'Documents'));
  const dossierSauvegardes = join(maison, 'Documents', 'KELVO Sauvegardes', 'KELVO DUBRI');
  const app = await lancer({ KELVO_JETON_HOTE: jetonHote, HOME: maison });
  // The owner is made from a plain browser: with the bridge, this first page would make its own
  // daily backup at start, sometimes after the owner exists, and the check below would race it.
  const premiere = await ouvrir(app);
  const creation = await premiere.evaluate(async () => {
    const r = await fetch('/api/actions/enregistrerUtilisateur', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        utilisateur: { nom: 'Diallo', prenom: 'Awa', identifiant: 'awa', fonction: '', structure: '', role: 'Propriétaire' },
        pin: '2468',
        confirmation: '2468',
      }),
    });
    return r.status;
  });
  assert.equal(creation, 200);
  await premiere.context().close();

  // A new session: the sign-in screen first, and the program refuses the data until then.
  const contexte = await navig.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-FR' });
  await contexte.addInitScript({ content: sourcePont.replace('__JETON_HOTE__', JSON.stringify(jetonHote)) });
  const page = await contexte.newPage();
  const refusee = page.waitForResponse((r) => r.url().endsWith('/api/actions/sauvegardeAutomatique'));
  await page.goto(app.url);
  assert.equal((await refusee).status(), 401);
  assert.equal(existsSync(dossierSauvegardes), false);

  const faite = page.waitForResponse(
    async (r) => r.url().endsWith('/api/actions/sauvegardeAutomatique') && r.status() === 200 && (await r.json()).faite,
    { timeout: 30000 },
  );
  await page.getByTestId('connexion-awa').click();
  await page.getByLabel('Code PIN de Awa', { exact: true }).fill('2468');
  await page.getByRole('button', { name: 'Entrer', exact: true }).click();
  await page.locator('.shell').waitFor();
  await faite;
  const autos = readdirSync(dossierSauvegardes).filter((f) => /^sauvegarde-auto-\d{4}-\d{2}-\d{2}\.json$/.test(f));
  assert.equal(autos.length, 1);
  const { donnees } = await lireSauvegarde(readFileSync(join(dossierSauvegardes, autos[0]), 'utf8'));
  assert.deepEqual(JSON.parse(donnees['kelvo-dubri-utilisateurs-v1']).map((u) => u.identifiant), ['awa']);
  await contexte.close();
});
