// What GET /api/ecrans/tableauDeBord answers.

export interface MeilleurArticle {
  libelle: string;
  montant: number;
  quantite: number;
  /** bar width in percent, already at least the minimum */
  largeur: number;
}

export interface CompteDisponible {
  id: string;
  nom: string;
  solde: number;
}

/** Present only for roles that may see margins. */
export interface PanneauArgent {
  disponible: number;
  comptes: CompteDisponible[];
  benefice: number;
  ventes: number;
  depenses: number;
}

/** One first step of a new business, in the server's order. */
export interface PremierPas {
  /** "entreprise", "pin", "article", "vente" or "sauvegarde" */
  id: string;
  fait: boolean;
}

export interface DonneesTableauDeBord {
  /** today, YYYY-MM-DD */
  jour: string;
  ventesJour: number;
  nombreJour: number;
  encaisseJour: number;
  ventesSemaine: number;
  credits: number;
  clientsEnRetard: number;
  meilleurs: MeilleurArticle[];
  argent?: PanneauArgent;
  /** Present only for the owner while a step is left. */
  premiersPas?: PremierPas[];
}
