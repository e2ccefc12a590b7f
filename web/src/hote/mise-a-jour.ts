// Client side of the updater. Loaded on first use only. Until the updater screens arrive no
// offer is ever found, so nothing is shown.
import { hostPresent } from './presence';

export interface OffreMiseAJour {
  version: string;
  notes: string;
  installer(progression: (pourcentage: number) => void): Promise<void>;
}

/** The newer version offered, or null (always null outside the desktop window). */
export async function chercherMiseAJour(): Promise<OffreMiseAJour | null> {
  if (!hostPresent()) return null;
  return null;
}
