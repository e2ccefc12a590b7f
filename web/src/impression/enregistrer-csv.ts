// Hands a CSV text (built by the server) to the desktop host, which saves it in the Downloads
// folder and opens it; in an ordinary browser the text is downloaded instead.
import { hostPresent } from '../hote/presence';
import { appelerHote } from '../hote/chargement';
import { t } from '../i18n/traduire';
import { telechargerFichier } from './telechargement';

const TYPE_CSV = 'text/csv;charset=utf-8';

/**
 * With the host: `save_report_csv` with `filename` and `content`, answering where the file was
 * saved, or rejecting with the host's French sentence. Without: downloads the text (its byte order
 * mark kept) and answers "Téléchargements du navigateur / <nomFichier>".
 */
export async function enregistrerCsv(nomFichier: string, contenu: string): Promise<string> {
  if (hostPresent()) {
    return appelerHote<string>('save_report_csv', { filename: nomFichier, content: contenu });
  }
  telechargerFichier(nomFichier, new Blob([contenu], { type: TYPE_CSV }));
  return t('Téléchargements du navigateur / {1}', { 1: nomFichier });
}
