// Start-up of the language: read the choices, load the dictionary, before anything is drawn.
import { lireEcran } from '../api';
import { chargerDictionnaire } from './dictionnaires';
import { installerLangue, NIGER, type Dictionnaire } from './traduire';
import type { CodeLangue, PaysCourant, Preferences } from './types';

function lireLangue(valeur: unknown): CodeLangue {
  return valeur === 'en' || valeur === 'ha' ? valeur : 'fr';
}

function lirePays(valeur: unknown): PaysCourant {
  if (!valeur || typeof valeur !== 'object') return NIGER;
  const p = valeur as Record<string, unknown>;
  const textes = ['code', 'nom', 'drapeau', 'monnaie', 'zone'].every((cle) => typeof p[cle] === 'string');
  return textes ? (p as unknown as PaysCourant) : NIGER;
}

/**
 * Reads the language and the country (GET /api/ecrans/preferences), loads the dictionary and
 * installs them; French and Niger when they cannot be read. Returns the language in force.
 */
export async function preparerLangue(
  lire: () => Promise<Preferences> = () => lireEcran<Preferences>('preferences'),
): Promise<CodeLangue> {
  let lues: Partial<Preferences> = {};
  try {
    const reponse: unknown = await lire();
    if (reponse && typeof reponse === 'object') lues = reponse as Partial<Preferences>;
  } catch {
    // The start-up screen reports an unreachable server; the page starts in French meanwhile.
  }
  const langue = lireLangue(lues.langue);
  let dictionnaire: Dictionnaire = new Map();
  if (langue !== 'fr') {
    try {
      dictionnaire = await chargerDictionnaire(langue);
    } catch {
      // Without its dictionary every text shows in French.
    }
  }
  installerLangue(langue, lirePays(lues.pays), dictionnaire);
  document.documentElement.lang = langue;
  return langue;
}
