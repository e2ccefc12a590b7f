// What the business plan screen reads from the server.

export interface Investissement {
  libelle: string;
  montant: number;
  dureeAns: number;
}

export interface LigneMontant {
  libelle: string;
  montant: number;
}

export interface Plan {
  nom: string;
  description: string;
  debut: string;
  investissements: Investissement[];
  stockDepart: number;
  apport: number;
  subvention: number;
  pret: { montant: number; tauxAnnuel: number; dureeMois: number };
  ventes: number[];
  tauxAchat: number;
  chargesFixes: LigneMontant[];
  salaires: number;
  partCredit: number;
  croissance: number;
}

export interface MoisPrevision {
  ventes: number;
  achats: number;
  charges: number;
  salaires: number;
  amortissements: number;
  interets: number;
  resultat: number;
  tresorerie: number;
}

export interface Prevision {
  mois: MoisPrevision[];
  total: MoisPrevision;
  besoinTotal: number;
  financement: number;
  depart: number;
  seuil: number | null;
  moisPointMort: number | null;
  tresorerieMin: number;
  moisNegatifs: number[];
}

export interface Rubrique {
  id: string;
  titre: string;
}

export interface DossierPrepare {
  id: string;
  date: string;
  rubriques: string[];
  destinataire: string;
}

export interface DonneesPlan {
  plan: Plan;
  prevision: Prevision;
  ventesReelles: number | null;
  /** the twelve months YYYY-MM from the start */
  mois: string[];
  rubriques: Rubrique[];
  dossiers: DossierPrepare[];
}

export interface PageImprimable {
  html: string;
  reference: string;
  kind: string;
}
