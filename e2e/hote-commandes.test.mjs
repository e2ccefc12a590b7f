// The host commands through the real program: /hote with the window's token, a temporary home
// and a recording opener in place of xdg-open.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { platform, machine, tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { setTimeout as pause } from 'node:timers/promises';
import { demarrer } from './lanceur.mjs';

const JETON_HOTE = randomBytes(16).toString('hex');

let app;
let cookie;
let racine;
let home;
let temporaire;
let journal;

before(async () => {
  racine = mkdtempSync(join(tmpdir(), 'kelvo-hote-'));
  home = join(racine, 'home');
  temporaire = join(racine, 'tmp');
  mkdirSync(join(home, 'Downloads'), { recursive: true });
  mkdirSync(temporaire);
  const ouvreur = join(racine, 'ouvreur.sh');
  journal = `${ouvreur}.journal`;
  writeFileSync(ouvreur, '#!/bin/sh\n{ printf \'%s\\n\' "$#"; printf \'%s\\n\' "$@"; } >> "$0.journal"\n');
  chmodSync(ouvreur, 0o700);
  app = await demarrer({
    env: { KELVO_JETON_HOTE: JETON_HOTE, KELVO_OUVREUR: ouvreur, HOME: home, TMPDIR: temporaire },
  });
  const reponse = await fetch(app.url, { redirect: 'manual' });
  cookie = reponse.headers.get('set-cookie').split(';')[0];
});

after(async () => {
  await app?.arreter();
  if (racine) rmSync(racine, { recursive: true, force: true });
});

// A host command as the window's bridge sends it; answers { statut, corps }.
async function commande(nom, args) {
  const reponse = await fetch(`${app.origine}/hote/${nom}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Origin: app.origine, Cookie: cookie, 'X-Kelvo-Hote': JETON_HOTE },
    body: JSON.stringify(args),
  });
  return { statut: reponse.status, corps: await reponse.json() };
}

// Every call of the recording opener so far: the list of its arguments.
function appelsOuvreur() {
  if (!existsSync(journal)) return [];
  const lignes = readFileSync(journal, 'utf8').split('\n');
  const appels = [];
  for (let i = 0; i + 1 < lignes.length;) {
    const nombre = Number(lignes[i]);
    appels.push(lignes.slice(i + 1, i + 1 + nombre));
    i += 1 + nombre;
  }
  return appels;
}

// For an opener the command does not wait for: its call shows up once it has run.
async function attendreAppel(argument) {
  for (let essai = 0; essai < 200; essai += 1) {
    if (appelsOuvreur().some((appel) => appel.length === 1 && appel[0] === argument)) return;
    await pause(50);
  }
  assert.fail(`l'ouvreur n'a pas été appelé avec ${argument} : ${JSON.stringify(appelsOuvreur())}`);
}

test('save_report_csv écrit dans Downloads sous son nom horodaté et ouvre le fichier', async () => {
  const contenu = '\uFEFF"Date";"Montant"\r\n"14/03/2025";"1 500"';
  const { statut, corps } = await commande('save_report_csv', { filename: 'ventes-2025-03.csv', content: contenu });
  assert.equal(statut, 200, JSON.stringify(corps));
  const chemin = corps.resultat;
  assert.equal(dirname(chemin), join(home, 'Downloads'));
  assert.match(basename(chemin), /^ventes-2025-03-[1-9][0-9]{18,}\.csv$/);
  assert.equal(readFileSync(chemin, 'utf8'), contenu);
  await attendreAppel(chemin);
});

test('un nom refusé reçoit le texte exact et rien n\'est écrit', async () => {
  const avant = readdirSync(join(home, 'Downloads'));
  for (const filename of ['Ventes.csv', '-ventes.csv', '.csv', '../ventes.csv', 'ventes.CSV', `${'a'.repeat(61)}.csv`]) {
    const { statut, corps } = await commande('save_report_csv', { filename, content: 'x' });
    assert.equal(statut, 400, filename);
    assert.deepEqual(corps, { erreur: 'Nom de CSV invalide ou contenu trop volumineux' }, filename);
  }
  assert.deepEqual(readdirSync(join(home, 'Downloads')), avant);
  assert.ok(!existsSync(join(home, 'ventes.csv')));
});

test('un argument manquant est refusé en le nommant', async () => {
  const { statut, corps } = await commande('save_report_csv', { filename: 'ventes.csv' });
  assert.equal(statut, 400);
  assert.deepEqual(corps, { erreur: "Commande save_report_csv : l'argument content manque." });
});

test('platform_name donne le système et le processeur', async () => {
  const { statut, corps } = await commande('platform_name', {});
  assert.equal(statut, 200);
  assert.deepEqual(corps, { resultat: `${platform()} / ${machine()}` });
});

test("open_commercial_document écrit la page dans le dossier temporaire et attend l'ouvreur", async () => {
  const html = '<!doctype html><html lang="fr"><body>Reçu n° VTE-2025-0001</body></html>';
  const { statut, corps } = await commande('open_commercial_document', { html, reference: 'VTE-2025-0001', kind: 'Reçu' });
  assert.equal(statut, 200, JSON.stringify(corps));
  assert.deepEqual(corps, { resultat: null });
  const dossier = join(temporaire, 'kelvo-dubri-documents');
  const fichiers = readdirSync(dossier);
  assert.equal(fichiers.length, 1);
  assert.match(fichiers[0], /^Reçu-VTE-2025-0001-[1-9][0-9]*-[1-9][0-9]{18,}\.html$/);
  assert.equal(readFileSync(join(dossier, fichiers[0]), 'utf8'), html);
  // Waited for: already recorded when the answer arrives.
  assert.deepEqual(appelsOuvreur().at(-1), [join(dossier, fichiers[0])]);

  const refus = await commande('open_commercial_document', { html, reference: 'XY-12', kind: 'Reçu' });
  assert.equal(refus.statut, 400);
  assert.deepEqual(refus.corps, { erreur: 'Reference de document invalide' });
});

test('save_backup range la sauvegarde dans le dossier des sauvegardes', async () => {
  const contenu = '{"format":"rondex-sauvegarde","versionFormat":1,"donnees":{}}';
  const { statut, corps } = await commande('save_backup', { contenu, horodatage: '2025-03-14', motif: 'auto' });
  assert.equal(statut, 200, JSON.stringify(corps));
  // No Documents folder in this home: the backups go into the home folder itself.
  const dossier = join(home, 'KELVO Sauvegardes', 'KELVO DUBRI');
  assert.deepEqual(corps, { resultat: { path: join(dossier, 'sauvegarde-auto-2025-03-14.json'), dossier } });
  assert.equal(readFileSync(join(dossier, 'sauvegarde-auto-2025-03-14.json'), 'utf8'), contenu);
  assert.deepEqual(readdirSync(dossier), ['sauvegarde-auto-2025-03-14.json']);

  const refus = await commande('save_backup', { contenu, horodatage: '2025-03-14', motif: 'Auto' });
  assert.deepEqual(refus.corps, { erreur: 'Type de sauvegarde inconnu' });
});
