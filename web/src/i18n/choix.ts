// The language and country choices of the settings: store the code on the server, then reload
// the whole page so that everything is drawn again in the new language, country and currency.
import { executerAction } from '../api';

export type Recharger = () => void;

const rechargerLaPage: Recharger = () => window.location.reload();

async function choisir(action: string, code: string, recharger: Recharger): Promise<void> {
  try {
    await executerAction(action, { code });
  } catch {
    // A refused choice is not reported: the reloaded page shows the choice still in force.
  }
  recharger();
}

/** Stores the language code ("fr", "en", "ha") and reloads the page. */
export function choisirLangue(code: string, recharger: Recharger = rechargerLaPage): Promise<void> {
  return choisir('choisirLangue', code, recharger);
}

/** Stores the country code and reloads the page. Amounts already stored are never converted. */
export function choisirPays(code: string, recharger: Recharger = rechargerLaPage): Promise<void> {
  return choisir('choisirPays', code, recharger);
}
