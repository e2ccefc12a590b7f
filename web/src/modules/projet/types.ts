// What GET /api/ecrans/projet and its actions answer.

export interface ChoixQuestion {
  valeur: string;
  libelle: string;
}

export interface QuestionProjet {
  champ: string;
  question: string;
  plusieurs: boolean;
  choix: ChoixQuestion[];
}

/** The answers, one value per question, several for the know-how. */
export type Reponses = Record<string, string | string[]>;

export interface IdeeProjet {
  id: string;
  nom: string;
  description: string;
  minimum: number;
  maximum: number;
  raisons: string[];
}

export interface LigneMontant {
  libelle: string;
  montant: number;
}

export interface Demarrage {
  investissements: LigneMontant[];
  chargesMensuelles: LigneMontant[];
  moisDeReserve: number;
  ressources: LigneMontant[];
  tauxMarge: number;
}

export interface CalculDemarrage {
  investissements: number;
  chargesMensuelles: number;
  reserve: number;
  besoin: number;
  ressources: number;
  manque: number;
  ventesPourCouvrir: number;
}

export interface DonneesProjet {
  questions: QuestionProjet[];
  reponses: Reponses;
  reponsesEnregistrees: boolean;
  idees: IdeeProjet[];
  ideeChoisie: string;
  /** the chosen activity's name, translated, or null */
  activite: string | null;
  demarrage: Demarrage;
  calcul: CalculDemarrage;
  /** after a choice: the chosen activity's name */
  choisie?: string;
}
