// What GET /api/ecrans/rapports answers: the catalogue of reports, in display order.

export interface Rapport {
  id: string;
  /** French, translated on screen */
  titre: string;
  texte: string;
  nomFichier: string;
}

export interface DonneesRapports {
  rapports: Rapport[];
}
