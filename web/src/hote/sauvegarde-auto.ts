// The daily automatic backup asked for at the end of start-up. Whatever happens, start-up
// must not be disturbed by it.
import { hostPresent } from './presence';
import { chargerPont } from './chargement';

/** Starts the daily backup when it is due; answers whether one was made, never rejects. */
export async function demarrerSauvegardeAuto(): Promise<boolean> {
  try {
    // Backups are written only by the desktop application, through its bridge.
    if (!hostPresent()) return false;
    await chargerPont();
    // Writing the daily file arrives with the backup settings.
    return false;
  } catch {
    return false;
  }
}
