// What GET /api/ecrans/apprendre answers.
import type { Professionnel, SourceFiche } from '../creation/encadre-source';

export interface FicheApprendre {
  id: string;
  icone: string;
  /** French; shown through t() */
  titre: string;
  paragraphes: string[];
  /** read according to the stored list */
  lue: boolean;
}

export interface DonneesApprendre {
  fiches: FicheApprendre[];
  /** the stored ids, removed cards included */
  lues: string[];
  nombreLues: number;
  total: number;
  source: SourceFiche;
  professionnels: Professionnel[];
}

/** What POST /api/documents/guide answers. */
export interface PageGuide {
  html: string;
  reference: string;
  kind: string;
}
