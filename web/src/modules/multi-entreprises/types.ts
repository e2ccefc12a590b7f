// What GET /api/ecrans/multi-entreprises answers.

export interface IndicateurMulti {
  cle: string;
  /** the French column title, translated on screen */
  titre: string;
}

export interface LigneEntreprise {
  /** null for this computer's own business */
  id: string | null;
  nom: string;
  source: 'local' | 'sauvegarde';
  /** creeLe of the imported backup; null for the local row */
  sauvegardeDu: string | null;
  valeurs: Record<string, number>;
}

export interface DonneesMultiEntreprises {
  indicateurs: IndicateurMulti[];
  lignes: LigneEntreprise[];
  total: { nombre: number; valeurs: Record<string, number> };
}

export interface ReponseImport {
  entite: { id: string; nom: string };
  ecran: DonneesMultiEntreprises;
}
