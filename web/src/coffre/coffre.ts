// Storage of the vault's file contents. With the desktop window the files live in its vault
// folder (save_vault_file, open_vault_file, delete_vault_file); in a plain browser each file is a
// Store entry kept by the program, and opening one shows it in a new tab.
import { demanderDocument, executerAction } from '../api';
import { appelerHote } from '../hote/chargement';
import { hostPresent } from '../hote/presence';
import { t } from '../i18n/traduire';
import { telechargerFichier } from '../impression/telechargement';

/** 20 MiB of file content, checked before anything is encoded. */
export const TAILLE_MAX_FICHIER_COFFRE = 20 * 1024 * 1024;
/** Bytes turned into characters at a time, so that a large file cannot exhaust the call stack. */
export const TRANCHE_BASE64 = 32_768;
/** How long an opened document's temporary address stays valid. */
export const DUREE_ADRESSE_DOCUMENT_MS = 60_000;

/** Standard padded Base64 of the bytes; the same text as encoding them all at once. */
export function encoderBase64(octets: Uint8Array): string {
  let binaire = '';
  for (let debut = 0; debut < octets.length; debut += TRANCHE_BASE64) {
    binaire += String.fromCharCode(...octets.subarray(debut, debut + TRANCHE_BASE64));
  }
  return btoa(binaire);
}

export function decoderBase64(texte: string): Uint8Array<ArrayBuffer> {
  const binaire = atob(texte);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i += 1) octets[i] = binaire.charCodeAt(i);
  return octets;
}

/** Stores a chosen file under its stored name; a file of the same name is replaced. */
export async function enregistrerFichierCoffre(nom: string, fichier: Blob): Promise<void> {
  if (fichier.size > TAILLE_MAX_FICHIER_COFFRE) throw new Error(t('Fichier trop volumineux (20 Mo au plus).'));
  const base64 = encoderBase64(new Uint8Array(await fichier.arrayBuffer()));
  if (hostPresent()) {
    await appelerHote('save_vault_file', { nom, base64 });
    return;
  }
  await executerAction('enregistrerFichierCoffre', { nom, type: fichier.type ?? '', base64 });
}

interface FichierStocke {
  nom: string;
  type: string;
  base64: string;
}

/** Opens a stored file: with the desktop's usual program, or in a new browser tab. */
export async function ouvrirFichierCoffre(nom: string): Promise<void> {
  if (hostPresent()) {
    await appelerHote('open_vault_file', { nom });
    return;
  }
  const stocke = await demanderDocument<FichierStocke>('fichierCoffre', { nom });
  const contenu = new Blob([decoderBase64(stocke.base64)], { type: stocke.type || 'application/octet-stream' });
  const adresse = URL.createObjectURL(contenu);
  const onglet = window.open(adresse, '_blank');
  // A blocked tab: the file is downloaded instead.
  if (!onglet) telechargerFichier(nom, contenu);
  setTimeout(() => URL.revokeObjectURL(adresse), DUREE_ADRESSE_DOCUMENT_MS);
}

/** Removes a stored file; a name never stored counts as removed. */
export async function supprimerFichierCoffre(nom: string): Promise<void> {
  if (hostPresent()) {
    await appelerHote('delete_vault_file', { nom });
    return;
  }
  await executerAction('supprimerFichierCoffre', { nom });
}

/**
 * Replaces a record's file: the new one is saved under its new name first, then the old one is
 * deleted, a failed deletion ignored; so a failed save never loses the previous file.
 */
export async function remplacerFichierCoffre(ancienNom: string, nouveauNom: string, fichier: Blob): Promise<void> {
  await enregistrerFichierCoffre(nouveauNom, fichier);
  if (ancienNom === nouveauNom) return;
  try {
    await supprimerFichierCoffre(ancienNom);
  } catch {
    // the old file stays behind; the record points to the new one
  }
}
