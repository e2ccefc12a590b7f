// The platform the desktop application runs on, for the about panel.
import { hostPresent } from './presence';
import { appelerHote } from './chargement';

/** What is shown when no host answers: the interface runs in an ordinary browser. */
export const PLATEFORME_NAVIGATEUR = 'Navigateur de développement';

/**
 * The host's `platform_name` ("linux / x86_64"); "Navigateur de développement" without the host
 * or on any failure, including an answer that is not a text. Never rejects.
 */
export async function nomPlateforme(): Promise<string> {
  if (!hostPresent()) return PLATEFORME_NAVIGATEUR;
  try {
    const nom = await appelerHote<unknown>('platform_name');
    return typeof nom === 'string' ? nom : PLATEFORME_NAVIGATEUR;
  } catch {
    return PLATEFORME_NAVIGATEUR;
  }
}
