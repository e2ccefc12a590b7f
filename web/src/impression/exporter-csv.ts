// The export action of a screen's table: one place that saves the CSV and tells the user how it
// went, so every screen behaves alike.
import { avertir } from '../commun/messages';
import { t } from '../i18n/traduire';
import { enregistrerCsv } from './enregistrer-csv';

function texteDErreur(erreur: unknown): string {
  return erreur instanceof Error ? erreur.message : String(erreur);
}

/**
 * Gets the CSV text from `construire` (usually a request to the server), saves it with
 * enregistrerCsv, then shows the toast "CSV enregistré : <where it went>". When building or
 * saving fails, the program's message box shows the error's text and no toast is shown. Never
 * rejects; answers whether the file was saved, once that box is closed.
 */
export async function exporterCsv(
  nomFichier: string,
  construire: () => string | Promise<string>,
  afficherMessage: (texte: string) => void,
): Promise<boolean> {
  let emplacement: string;
  try {
    emplacement = await enregistrerCsv(nomFichier, await construire());
  } catch (erreur) {
    await avertir(texteDErreur(erreur));
    return false;
  }
  afficherMessage(t('CSV enregistré : {1}', { 1: emplacement }));
  return true;
}
