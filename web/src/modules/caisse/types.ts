// What the server sends to the register (GET /api/ecrans/caisse and its computations).
import type { Structure } from '../../coquille/types';

export interface MagasinCaisse {
  id: string;
  code: string;
  nom: string;
}

/** An active article as a tile; `stock` only for a stocked article that has moved. */
export interface TuileArticle {
  id: string;
  code: string;
  nom: string;
  type: string;
  prixVente: number;
  codeBarres: string;
  stock: number | null;
}

export interface ClientCaisse {
  id: string;
  nom: string;
  telephone: string;
  plafond: number;
  /** what the client owes now */
  du: number;
}

export interface DonneesCaisse {
  magasins: MagasinCaisse[];
  /** the store the sale takes its stock from */
  magasinId: string;
  articles: TuileArticle[];
  /** true when the catalogue holds no active article at all */
  aucunArticle: boolean;
  clients: ClientCaisse[];
  vendeur: string;
  entreprise: Structure;
  /** the payment modes in display order */
  modes: string[];
}

/** What any article record holds that the cart needs. */
export interface ArticleVendu {
  id: string;
  code: string;
  nom: string;
  prixVente: number;
}

export interface LignePanier {
  articleId: string | null;
  libelle: string;
  quantite: number;
  prixUnitaire: number;
  remise: number;
}

/** What the chosen client may still take on credit, as the server counts it. */
export interface CreditClient {
  /** 0 when the client has no ceiling */
  plafond: number;
  /** what the client owes now */
  du: number;
  /** the ceiling less the debt, never below 0; null without a ceiling */
  possible: number | null;
  /** the cart's remainder on credit is above `possible` */
  depasse: boolean;
}

/** POST /api/calculs/panier */
export interface CalculPanier {
  montants: number[];
  total: number;
  paye: number;
  rendu: number;
  reste: number;
  /** null when no client is chosen */
  credit: CreditClient | null;
}

/** A stored sale, as far as the screen shows it. */
export interface VenteEnregistree {
  id: string;
  numero: string;
  total: number;
}
