// Hands a finished printable page (built by the server) to the desktop host, which stores it and
// opens it for printing; in an ordinary browser the page opens in a new window instead.
import { hostPresent } from '../hote/presence';
import { appelerHote } from '../hote/chargement';
import { telechargerFichier } from './telechargement';

/** How long the page's object address stays valid once the new window has it. */
export const DUREE_ADRESSE_DOCUMENT_MS = 60_000;

const TYPE_PAGE = 'text/html;charset=utf-8';

function ouvrirFenetre(adresse: string): Window | null {
  try {
    return window.open(adresse, '_blank');
  } catch {
    // Some browsers throw instead of answering null when pop-ups are refused.
    return null;
  }
}

/**
 * With the host: `open_commercial_document` with `html`, `reference` and `kind`; resolves once the
 * host has answered and rejects with its French sentence. Without: opens the page in a new window,
 * or, when no window can be opened, downloads it as "<kind>-<reference>.html".
 */
export async function ouvrirDocument(html: string, reference: string, kind: string): Promise<void> {
  if (hostPresent()) {
    await appelerHote<null>('open_commercial_document', { html, reference, kind });
    return;
  }
  const page = new Blob([html], { type: TYPE_PAGE });
  const adresse = URL.createObjectURL(page);
  if (ouvrirFenetre(adresse) === null) telechargerFichier(`${kind}-${reference}.html`, page);
  setTimeout(() => URL.revokeObjectURL(adresse), DUREE_ADRESSE_DOCUMENT_MS);
}
