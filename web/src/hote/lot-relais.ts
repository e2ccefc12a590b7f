// Saving a relay lot of SMS or the phone export: into the Downloads folder by the desktop host,
// as a browser download without it.
import { hostPresent } from './presence';
import { appelerHote } from './chargement';
import { t } from '../i18n/traduire';
import { telechargerFichier } from '../impression/telechargement';

const TYPE_JSON = 'application/json';

/**
 * With the host: `save_relais_lot` with `filename` and `content`, answering the saved file's
 * path or rejecting with the host's French sentence. Without: downloads the text as JSON under
 * `nomFichier` and answers "Téléchargements du navigateur / <nomFichier>".
 */
export async function enregistrerLotRelais(nomFichier: string, contenu: string): Promise<string> {
  if (hostPresent()) {
    return appelerHote<string>('save_relais_lot', { filename: nomFichier, content: contenu });
  }
  telechargerFichier(nomFichier, new Blob([contenu], { type: TYPE_JSON }));
  return t('Téléchargements du navigateur / {1}', { 1: nomFichier });
}
