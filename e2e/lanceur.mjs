// Starts the real program in serve-only mode on a temporary data folder and drives Chromium.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const racine = join(dirname(fileURLToPath(import.meta.url)), '..');
export const executable = process.env.KELVO_EXECUTABLE ?? join(racine, 'build', 'kelvo-dubri');

// Starts kelvo-dubri --sans-fenetre; resolves with { url (with the token), origine, jeton, donnees, arreter }.
export async function demarrer({ donnees, env = {} } = {}) {
  const dossier = donnees ?? mkdtempSync(join(tmpdir(), 'kelvo-e2e-'));
  const enfant = spawn(executable, ['--sans-fenetre', '--donnees', dossier], {
    env: { ...process.env, TZ: 'Africa/Niamey', HOME: dossier, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let sortie = '';
  let erreurs = '';
  enfant.stderr.on('data', (d) => { erreurs += d; });
  const ligne = await new Promise((resoudre, rejeter) => {
    const minuterie = setTimeout(() => rejeter(new Error(`pas de ligne de démarrage\n${sortie}\n${erreurs}`)), 15000);
    enfant.stdout.on('data', (d) => {
      sortie += d;
      const m = sortie.match(/PELTO VUSK : (http:\/\/127\.0\.0\.1:\d+\/\?jeton=[^\s]+)/);
      if (m) { clearTimeout(minuterie); resoudre(m[1]); }
    });
    enfant.on('exit', (code) => { clearTimeout(minuterie); rejeter(new Error(`sortie ${code}\n${sortie}\n${erreurs}`)); });
  });
  const url = new URL(ligne);
  return {
    url: ligne,
    origine: url.origin,
    jeton: url.searchParams.get('jeton'),
    donnees: dossier,
    journal: () => sortie + erreurs,
    async arreter({ garder = false } = {}) {
      if (enfant.exitCode === null) {
        enfant.kill('SIGTERM');
        await new Promise((r) => enfant.once('exit', r));
      }
      if (!garder && !donnees) rmSync(dossier, { recursive: true, force: true });
    },
  };
}

function cheminChromium() {
  if (process.env.KELVO_CHROMIUM) return process.env.KELVO_CHROMIUM;
  for (const nom of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [nom]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('Chromium introuvable sur le PATH (ou KELVO_CHROMIUM)');
}

// A fresh headless Chromium; the caller closes it.
export async function navigateur() {
  return chromium.launch({
    executablePath: cheminChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// A page signed in with the launch token (the server answers with its cookie and a redirect to /).
export async function ouvrirPage(navig, app, { largeur = 1440, hauteur = 900 } = {}) {
  const contexte = await navig.newContext({ viewport: { width: largeur, height: hauteur }, locale: 'fr-FR' });
  const page = await contexte.newPage();
  await page.goto(app.url);
  return page;
}

/** Runs a server action from the page's own session; fails the test on a refusal. */
export async function actionDepuisPage(page, nom, args) {
  const r = await page.evaluate(
    async ([n, a]) => {
      const reponse = await fetch(`/api/actions/${n}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(a),
      });
      return { statut: reponse.status, corps: await reponse.json() };
    },
    [nom, args],
  );
  if (r.statut !== 200) throw new Error(`${nom} : ${r.statut} ${JSON.stringify(r.corps)}`);
  return r.corps;
}
