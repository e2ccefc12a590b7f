// What the bank reconciliation tab reads: GET /api/ecrans/rapprochement (the accounts offered,
// the chosen one's figures and its newest links) and POST /api/calculs/rapprochement (a
// statement's lines with a proposal each).

export interface CompteOffert {
  id: string;
  nom: string;
  type: string;
}

/** A treasury movement as the tab describes it. */
export interface FluxDecrit {
  id: string;
  /** ISO timestamp */
  date: string;
  montant: number;
  nature: string;
  /** French label of the nature, translated on screen */
  natureLibelle: string;
  libelle: string;
  reference: string;
}

export interface LienValide {
  id: string;
  /** the statement line's day, YYYY-MM-DD */
  date: string;
  libelle: string;
  montant: number;
  /** null when the movement no longer exists */
  flux: FluxDecrit | null;
}

export interface DonneesRapprochement {
  comptes: CompteOffert[];
  /** the account shown: the one asked for, else the first bank account offered, else "" */
  compteId: string;
  solde: number;
  nonRapprochees: number;
  /** at most 200, newest first */
  liens: LienValide[];
  nombreLiens: number;
}

export interface LigneReleve {
  date: string;
  libelle: string;
  montant: number;
}

export interface Proposition {
  index: number;
  fluxId: string | null;
  ecart: number;
}

export interface CalculRapprochement {
  lignes: LigneReleve[];
  propositions: Proposition[];
  dejaRapprochees: boolean[];
  /** the proposed movements by id */
  flux: Record<string, FluxDecrit>;
}
