// One piece of advice as the server computes it; titre and texte are French, translated here.
export interface Conseil {
  id: string;
  niveau: 'urgent' | 'attention' | 'info' | 'bravo';
  module: string;
  titre: string;
  /** with named placeholders, filled from valeurs */
  texte: string;
  valeurs: Record<string, string | number>;
}

export interface DonneesConseiller {
  conseils: Conseil[];
}
