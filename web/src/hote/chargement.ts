// Lazy entry points to the host-side modules: each becomes its own chunk, fetched only when a
// feature first needs it, and never without the host.
import { hostPresent } from './presence';
import { t } from '../i18n/traduire';
import type { OffreMiseAJour } from './mise-a-jour';

function horsApplication(): Error {
  return new Error(t('Cette fonction n\'est disponible que dans l\'application de bureau.'));
}

/** Loads the bridge module; rejects without the host so a browser never fetches it. */
export async function chargerPont(): Promise<typeof import('./pont')> {
  if (!hostPresent()) throw horsApplication();
  return import('./pont');
}

/** Runs a host command with named arguments; rejects with the host's French sentence. */
export async function appelerHote<T>(commande: string, argumentsCommande: Record<string, unknown> = {}): Promise<T> {
  const { invoquer } = await chargerPont();
  return invoquer<T>(commande, argumentsCommande);
}

/** Asks the updater for a newer version; without the host it answers null without loading it. */
export async function chercherMiseAJourDiffere(): Promise<OffreMiseAJour | null> {
  if (!hostPresent()) return null;
  const { chercherMiseAJour } = await import('./mise-a-jour');
  return chercherMiseAJour();
}
