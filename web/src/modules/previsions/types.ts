// What the forecasts screen and its computation answer: every figure is the server's.
export interface Moyennes {
  encaissementsMoyens: number;
  achatsMoyens: number;
  autresSortiesMoyennes: number;
}

export interface EvenementPrevision {
  id: string;
  /** YYYY-MM */
  mois: string;
  libelle: string;
  /** positive for money in, negative for money out */
  montant: number;
}

export interface DonneesPrevisions {
  argentDisponible: number;
  /** YYYY-MM */
  moisCourant: string;
  moyennes: Moyennes;
  evenements: EvenementPrevision[];
}

export interface MoisPrevu {
  mois: string;
  encaissements: number;
  decaissements: number;
  connus: number;
  /** money available at the end of the month */
  solde: number;
}

export interface Projections {
  argentDisponible: number;
  moisCourant: string;
  moyennes: Moyennes;
  horizon: number;
  prevu: MoisPrevu[];
  favorable: MoisPrevu[];
  prudent: MoisPrevu[];
  /** the first forecast month below 0, or null */
  premierNegatif: string | null;
}
