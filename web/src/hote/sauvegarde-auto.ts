// The daily automatic backup asked for at the end of start-up. Whatever happens, start-up
// must not be disturbed by it.
import { hostPresent } from './presence';
import { chargerPont } from './chargement';
import { tenterSauvegardeAutomatique } from '../sauvegarde/sauvegarde';

/** How often the check is tried again while the sign-in screen waits for somebody. */
export const ATTENTE_CONNEXION_MS = 10_000;

type Attente = (ms: number) => Promise<void>;

const attendreVraiment: Attente = (ms) => new Promise((resoudre) => setTimeout(resoudre, ms));

/**
 * Makes the daily backup when it is due; answers whether one was made, never rejects. The
 * program hands out the data only to a signed-in session, so while the sign-in screen is shown
 * the check is tried again until somebody has signed in.
 */
export async function demarrerSauvegardeAuto(attendre: Attente = attendreVraiment): Promise<boolean> {
  try {
    // Backups are written only by the desktop application, through its bridge.
    if (!hostPresent()) return false;
    await chargerPont();
    for (;;) {
      const issue = await tenterSauvegardeAutomatique();
      if (issue !== 'connexion') return issue === 'faite';
      await attendre(ATTENTE_CONNEXION_MS);
    }
  } catch {
    return false;
  }
}
