// What GET /api/ecrans/inventaire answers; the differences are computed by the server.
import type { EtatPage } from '../../commun/pagination';

export interface LigneCompte {
  articleId: string;
  attendu: number;
  compte: number | null;
  nom: string;
  code: string;
  unite: string;
  ecart: number | null;
  /** the cost figures, sent only to a role that may see costs */
  coutMoyen?: number;
  valeurEcart?: number | null;
}

export interface InventaireEnCours {
  id: string;
  numero: string;
  date: string;
  magasinId: string;
  statut: string;
  /** one page of the lines, in the order of the count */
  lignes: LigneCompte[];
  /** where that page stands; nombreLignes counts every line of the count */
  pageLignes: EtatPage & { parPage: number; nombreLignes: number };
  /** over every line: how many are counted, and the value of their differences (only to a role
   * that may see costs) */
  comptes: number;
  ecartTotal?: number;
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
