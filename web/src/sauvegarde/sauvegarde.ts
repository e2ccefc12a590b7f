// Backups seen from the interface. With the desktop window the program writes every backup into
// its backup folder itself, streamed from its data, so that neither the file's size nor its data
// passes the page; in a plain browser it builds the file and this side downloads it. The program
// checks the files read back. A restore first saves the current state ("avant-restauration").
import { calculer, demanderDocument, ErreurApi, executerAction, lireEcran } from '../api';
import { appelerHote } from '../hote/chargement';
import { hostPresent } from '../hote/presence';
import { t } from '../i18n/traduire';
import { telechargerFichier } from '../impression/telechargement';

export type MotifSauvegarde = 'auto' | 'manuelle' | 'avant-restauration' | 'avant-import';

/** Larger chosen files are refused before they are read. */
export const TAILLE_MAX_FICHIER_SAUVEGARDE = 60_000_000;
export const LONGUEUR_MIN_MOT_DE_PASSE = 8;

/** A backup file the program prepared, ready to be written. */
export interface FichierSauvegarde {
  motif: MotifSauvegarde;
  contenu: string;
  horodatage: string;
  /** the name of the browser download */
  nomFichier: string;
  creeLe: string;
  enregistrements: number;
}

export interface ResultatSauvegarde {
  chemin: string;
  dossier: string;
  enregistrements: number;
}

/** What the protection section shows (GET /api/ecrans/sauvegardes). */
export interface EtatSauvegardes {
  /** creeLe of the last backup, null when none was ever made */
  derniere: string | null;
  enregistrements: number;
  autoActive: boolean;
  /** entries a backup would hold: 0 means there is nothing to protect */
  entrees: number;
}

/** The members of a backup file besides its data, as the program read them. */
export interface EnteteSauvegarde {
  format?: unknown;
  versionFormat?: unknown;
  produit?: { id?: unknown; nom?: unknown; version?: unknown } | null;
  creeLe?: unknown;
  enregistrements?: unknown;
  controle?: unknown;
}

/** A file that passed every check, kept with what is needed to restore it. */
export interface LectureSauvegarde {
  sauvegarde: EnteteSauvegarde;
  /** number of members of donnees */
  tables: number;
  /** record count recomputed from donnees */
  enregistrements: number;
  contenu: string;
  motDePasse?: string;
}

/** An encrypted file read without its password; the screen asks for it. */
export class ErreurMotDePasseRequis extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ErreurMotDePasseRequis';
  }
}

export function lireEtatSauvegardes(): Promise<EtatSauvegardes> {
  return lireEcran<EtatSauvegardes>('sauvegardes');
}

/** The browser's stand-in for the backup folder. */
export function dossierDuNavigateur(): string {
  return t('Téléchargements du navigateur');
}

interface SauvegardeEcrite {
  path: string;
  dossier: string;
  enregistrements: number;
}

function telecharger(fichier: FichierSauvegarde): ResultatSauvegarde {
  telechargerFichier(fichier.nomFichier, new Blob([fichier.contenu], { type: 'application/json' }));
  return {
    chemin: t('Téléchargements du navigateur / {1}', { 1: fichier.nomFichier }),
    dossier: dossierDuNavigateur(),
    enregistrements: fichier.enregistrements,
  };
}

/** The file is written: a bookkeeping write the storage refuses does not undo that. */
async function noterReussite(fichier: FichierSauvegarde): Promise<void> {
  try {
    await executerAction('noterSauvegarde', { motif: fichier.motif, creeLe: fichier.creeLe });
  } catch {
    // ignored on purpose
  }
}

/**
 * Makes a backup of the current data (encrypted when a password is given) and writes it: into
 * the backup folder with the desktop window (the program writes and records it), as a download
 * otherwise.
 */
export async function enregistrerSauvegarde(motif: MotifSauvegarde, motDePasse = ''): Promise<ResultatSauvegarde> {
  const demande = motDePasse ? { motif, motDePasse } : { motif };
  if (hostPresent()) {
    const ecrite = await executerAction<SauvegardeEcrite>('enregistrerSauvegarde', demande);
    return { chemin: ecrite.path, dossier: ecrite.dossier, enregistrements: ecrite.enregistrements };
  }
  const fichier = await demanderDocument<FichierSauvegarde>('sauvegarde', demande);
  const resultat = telecharger(fichier);
  await noterReussite(fichier);
  return resultat;
}

/** How a try at the daily backup ended; 'connexion' when the server waits for a sign-in. */
export type IssueSauvegardeAuto = 'faite' | 'rien' | 'connexion';

/**
 * The daily automatic backup, when it is due; never rejects. The desktop program writes it into
 * the backup folder itself and records it: none of the data passes through the page.
 */
export async function tenterSauvegardeAutomatique(): Promise<IssueSauvegardeAuto> {
  try {
    // Automatic files go to the backup folder, which only the desktop program reaches.
    if (!hostPresent()) return 'rien';
    const reponse = await executerAction<{ faite: boolean }>('sauvegardeAutomatique', {});
    return reponse.faite ? 'faite' : 'rien';
  } catch (e) {
    return e instanceof ErreurApi && e.statut === 401 ? 'connexion' : 'rien';
  }
}

/** True when the daily backup was made now; false otherwise, silently. */
export async function sauvegardeAutomatique(): Promise<boolean> {
  return (await tenterSauvegardeAutomatique()) === 'faite';
}

/** Opens the backup folder (desktop window) and answers its path. */
export async function ouvrirDossierSauvegardes(): Promise<string> {
  if (!hostPresent()) return dossierDuNavigateur();
  return appelerHote<string>('open_backup_folder');
}

interface ReponseLecture {
  sauvegarde: EnteteSauvegarde;
  tables: number;
  enregistrements: number;
}

/**
 * Checks a chosen file; without a password an encrypted one raises ErreurMotDePasseRequis.
 * Every other refusal is an Error with the sentence to show.
 */
export async function lireSauvegarde(fichier: Blob, motDePasse?: string): Promise<LectureSauvegarde> {
  if (fichier.size > TAILLE_MAX_FICHIER_SAUVEGARDE) throw new Error(t('Fichier trop volumineux.'));
  const contenu = await fichier.text();
  const argumentsLecture: Record<string, unknown> = { contenu };
  if (motDePasse !== undefined) argumentsLecture.motDePasse = motDePasse;
  try {
    const lue = await calculer<ReponseLecture>('lireSauvegarde', argumentsLecture);
    return { sauvegarde: lue.sauvegarde, tables: lue.tables, enregistrements: lue.enregistrements, contenu, motDePasse };
  } catch (e) {
    if (e instanceof ErreurApi && e.corps.motDePasseRequis === true) throw new ErreurMotDePasseRequis(e.message);
    throw e;
  }
}

/**
 * Replaces all data with the file read: the current state is saved first ("avant-restauration")
 * when there is any, and nothing changes if that fails. The program puts every entry back when
 * the storage refuses the restore.
 */
export async function restaurerSauvegarde(lecture: LectureSauvegarde): Promise<void> {
  const etat = await lireEtatSauvegardes();
  if (etat.entrees > 0) await enregistrerSauvegarde('avant-restauration');
  const argumentsRestauration: Record<string, unknown> = { contenu: lecture.contenu };
  if (lecture.motDePasse !== undefined) argumentsRestauration.motDePasse = lecture.motDePasse;
  await executerAction('restaurerSauvegarde', argumentsRestauration);
}
