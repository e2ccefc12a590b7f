// What the payroll screen receives from the server. Every amount is computed there.

export interface Tranche {
  jusqua: number | null;
  taux: number;
}

export interface Bareme {
  pays: string;
  date: string;
  source: string;
  relecteur: string;
  cnssSalarie: number;
  cnssEmployeur: number;
  plafondCnss: number;
  tranchesImpot: Tranche[];
  joursOuvres: number;
}

export interface LignePaie {
  employeId: string;
  nom: string;
  paye: boolean;
  bulletinId?: string;
  numero?: string;
  detailBase: string;
  /** detailBase in the interface language */
  detailAffiche: string;
  base: number;
  primes: number;
  brut: number;
  cnssSalarie: number;
  impot: number;
  avanceDeduite: number;
  net: number;
  /** an unpaid monthly employee with absences or half days: the box is offered */
  montrerRetenir: boolean;
  retenirAbsences: boolean;
  /** something gross to pay */
  payable: boolean;
}

export interface TotauxPaie {
  nombre: number;
  brut: number;
  net: number;
  chargesPatronales: number;
  coutTotal: number;
  aReverser: number;
  avances: number;
}

export interface ComptePaie {
  id: string;
  nom: string;
  type: string;
}

export interface DonneesPaie {
  mois: string;
  moisCourant: string;
  bareme: Bareme;
  lignes: LignePaie[];
  totaux: TotauxPaie;
  comptes: ComptePaie[];
  compteParDefaut: string;
}

/** The scale as the form holds it: each field as typed. */
export interface BaremeSaisi {
  cnssSalarie: string;
  cnssEmployeur: string;
  plafondCnss: string;
  joursOuvres: string;
  tranchesImpot: { jusqua: string | null; taux: string }[];
}

export interface PageImprimable {
  html: string;
  reference: string;
  kind: string;
}
