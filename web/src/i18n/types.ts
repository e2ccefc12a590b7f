// The shapes of the language and country choices as the server sends them.

export type CodeLangue = 'fr' | 'en' | 'ha';

export interface Langue {
  code: string;
  /** the language's name in that language: "Français", "English", "Hausa" */
  nom: string;
}

/** What the interface needs of a country to translate and format; the server sends more. */
export interface PaysCourant {
  code: string;
  /** French name, translated at display */
  nom: string;
  drapeau: string;
  /** symbol shown after amounts */
  monnaie: string;
  /** "sahel" or "tropical" */
  zone: string;
}

/** One option of the country list. */
export interface PaysListe {
  code: string;
  nom: string;
  drapeau: string;
  monnaie: string;
}

/** GET /api/ecrans/preferences, read before anything is drawn. */
export interface Preferences {
  langue: string;
  pays: PaysCourant;
}

/** What the shell data carries for the settings' language and country choices. */
export interface PreferencesCoquille {
  langue?: string;
  langues?: Langue[];
  pays?: PaysCourant;
  listePays?: PaysListe[];
}
