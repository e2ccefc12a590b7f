// What GET /api/ecrans/inventaire answers; the differences are computed by the server.

export interface LigneCompte {
  articleId: string;
  attendu: number;
  compte: number | null;
  nom: string;
  code: string;
  unite: string;
  coutMoyen: number;
  ecart: number | null;
  valeurEcart: number | null;
}

export interface InventaireEnCours {
  id: string;
  numero: string;
  date: string;
  magasinId: string;
  statut: string;
  lignes: LigneCompte[];
  comptes: number;
  ecartTotal: number;
}

export interface InventaireValide {
  id: string;
  numero: string;
  date: string;
  magasin: string;
  ecarts: number;
}

export interface DonneesInventaire {
  magasins: { id: string; code: string; nom: string }[];
  magasinId: string;
  inventaire: InventaireEnCours | null;
  valides: InventaireValide[];
  peutValider: boolean;
}
