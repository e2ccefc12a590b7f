// Backup files as another program that follows the format makes and reads them: a browser front
// end with JSON.stringify, JSON.parse and WebCrypto (PBKDF2-HMAC-SHA-256, AES-256-GCM). The
// browser tests use it to check that such a file restores here and that ours reads there.
//
// Also usable by hand:
//   node e2e/interop-sauvegarde.mjs fabriquer entrees.json [mot-de-passe] > sauvegarde.json
//   node e2e/interop-sauvegarde.mjs lire sauvegarde.json [mot-de-passe]   (prints the entries)
import { webcrypto } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const { subtle } = webcrypto;

export const PRODUIT = { id: 'dubri', nom: 'PELTO VUSK', version: '1.1.0' };
export const ITERATIONS = 310000;
export const CLES_DE_SUIVI = [
  'kelvo-dubri-sauvegarde-derniere',
  'kelvo-dubri-sauvegarde-derniere-auto',
  'kelvo-dubri-sauvegarde-auto-active',
];

// btoa and atob, as a page has them, over bytes.
function base64(octets) {
  let binaire = '';
  for (const o of new Uint8Array(octets)) binaire += String.fromCharCode(o);
  return btoa(binaire);
}

function octetsDe(texte) {
  const binaire = atob(texte);
  return Uint8Array.from(binaire, (c) => c.charCodeAt(0));
}

async function empreinte(texte) {
  const octets = new Uint8Array(await subtle.digest('SHA-256', new TextEncoder().encode(texte)));
  return [...octets].map((o) => o.toString(16).padStart(2, '0')).join('');
}

async function cleDe(motDePasse, sel, iterations) {
  const base = await subtle.importKey('raw', new TextEncoder().encode(motDePasse), 'PBKDF2', false, ['deriveKey']);
  return subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations },
    base,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

function compterEnregistrements(donnees) {
  let total = 0;
  for (const valeur of Object.values(donnees)) {
    try {
      const lu = JSON.parse(valeur);
      if (Array.isArray(lu)) total += lu.length;
    } catch {
      // a value that is not JSON counts 0
    }
  }
  return total;
}

/**
 * The text of a backup of `entrees` (key → stored text), as a browser front end writes it:
 * bookkeeping keys left out, keys in the default (UTF-16) order, encrypted when a password is given.
 */
export async function fabriquerSauvegarde(entrees, { motDePasse = '', produit = PRODUIT, creeLe = new Date().toISOString(), iterations = ITERATIONS } = {}) {
  const donnees = {};
  for (const cle of Object.keys(entrees).filter((c) => !CLES_DE_SUIVI.includes(c)).sort()) donnees[cle] = entrees[cle];
  const texteDonnees = JSON.stringify(donnees);
  const sauvegarde = {
    format: 'rondex-sauvegarde',
    versionFormat: 1,
    produit,
    creeLe,
    enregistrements: compterEnregistrements(donnees),
    controle: await empreinte(texteDonnees),
    donnees,
  };
  if (!motDePasse) return JSON.stringify(sauvegarde);
  const sel = webcrypto.getRandomValues(new Uint8Array(16));
  const iv = webcrypto.getRandomValues(new Uint8Array(12));
  const cle = await cleDe(motDePasse, sel, iterations);
  const chiffre = await subtle.encrypt({ name: 'AES-GCM', iv }, cle, new TextEncoder().encode(texteDonnees));
  return JSON.stringify({
    ...sauvegarde,
    donnees: {},
    chiffrement: { algorithme: 'AES-256-GCM', derivation: 'PBKDF2-SHA256', iterations, sel: base64(sel), iv: base64(iv) },
    donneesChiffrees: base64(chiffre),
  });
}

/**
 * Reads a backup text as a browser front end would: decrypts it with the file's salt, nonce and
 * iteration count, checks the format, the product and the digest. Answers { sauvegarde, donnees }
 * (sauvegarde as parsed from the file); throws an Error naming the failed check.
 */
export async function lireSauvegarde(texte, motDePasse) {
  const sauvegarde = JSON.parse(texte);
  let donnees = sauvegarde.donnees;
  if (sauvegarde.chiffrement && sauvegarde.donneesChiffrees) {
    if (motDePasse === undefined) throw new Error('mot de passe requis');
    const { sel, iv, iterations } = sauvegarde.chiffrement;
    const cle = await cleDe(motDePasse, octetsDe(sel), iterations);
    const clair = await subtle.decrypt({ name: 'AES-GCM', iv: octetsDe(iv) }, cle, octetsDe(sauvegarde.donneesChiffrees));
    donnees = JSON.parse(new TextDecoder().decode(clair));
  }
  if (sauvegarde.format !== 'rondex-sauvegarde' || !donnees || typeof donnees !== 'object') throw new Error('format');
  if (sauvegarde.produit?.id !== PRODUIT.id) throw new Error('produit');
  if (Object.values(donnees).some((v) => typeof v !== 'string')) throw new Error('contenu');
  if ((await empreinte(JSON.stringify(donnees))) !== sauvegarde.controle) throw new Error('controle');
  if (compterEnregistrements(donnees) !== sauvegarde.enregistrements) throw new Error('enregistrements');
  return { sauvegarde, donnees };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [action, chemin, motDePasse] = process.argv.slice(2);
  if (action === 'fabriquer') {
    process.stdout.write(await fabriquerSauvegarde(JSON.parse(readFileSync(chemin, 'utf8')), { motDePasse }));
  } else if (action === 'lire') {
    const { donnees } = await lireSauvegarde(readFileSync(chemin, 'utf8'), motDePasse);
    process.stdout.write(`${JSON.stringify(donnees, null, 2)}\n`);
  } else {
    process.stderr.write('usage : interop-sauvegarde.mjs fabriquer|lire <fichier> [mot-de-passe]\n');
    process.exitCode = 2;
  }
}
