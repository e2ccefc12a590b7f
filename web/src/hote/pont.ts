// The call to a named host command through the object the native window injects. Loaded on
// first use only (see chargement.ts).
import { hostPresent } from './presence';
import { t } from '../i18n/traduire';

/** Runs a host command with its named arguments; rejects with the host's French sentence. */
export async function invoquer<T>(commande: string, argumentsCommande: Record<string, unknown> = {}): Promise<T> {
  if (!hostPresent()) throw new Error(t('Cette fonction n\'est disponible que dans l\'application de bureau.'));
  return (await window.__KELVO_HOTE__!.invoke(commande, argumentsCommande)) as T;
}
