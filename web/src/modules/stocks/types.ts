// What GET /api/ecrans/stocks answers: every figure is computed by the server.

export interface MagasinStock {
  id: string;
  code: string;
  nom: string;
  actif: boolean;
}

export interface LigneStock {
  id: string;
  code: string;
  nom: string;
  unite: string;
  prixAchat: number;
  stockMin: number;
  stockMax: number;
  quantite: number;
  coutMoyen: number;
  etat: string;
  libelleEtat: string;
  classeEtat: string;
  aCommander: number;
  valeur: number;
}

export interface MouvementRecent {
  id: string;
  date: string;
  articleId: string;
  article: string;
  type: string;
  libelle: string;
  magasin: string;
  quantite: number;
  reference: string;
  note: string;
}

export interface MotifSortie {
  type: string;
  libelle: string;
}

export interface DonneesStocks {
  magasins: MagasinStock[];
  magasinId: string;
  statistiques: { valeur: number; aRacheter: number; stockes: number };
  articles: LigneStock[];
  mouvements: MouvementRecent[];
  motifs: MotifSortie[];
}

/** The dialog opened by a row button. */
export type SorteMouvement = 'entree' | 'sortie' | 'transfert';
