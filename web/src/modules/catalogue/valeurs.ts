// Between the form's typed values and the record the server saves.
import type { FicheArticle, ValeursArticle } from './types';

/** An empty or unreadable number field counts as 0. */
export function lireNombre(texte: string): number {
  if (texte.trim() === '') return 0;
  const x = Number(texte);
  return Number.isFinite(x) ? x : 0;
}

export function valeursNouvelArticle(magasinId: string): ValeursArticle {
  return {
    nom: '',
    type: 'article',
    categorie: '',
    unite: 'pièce',
    prixVente: '',
    prixAchat: '',
    codeBarres: '',
    stockMin: '0',
    stockMax: '0',
    stockDepart: '0',
    magasinId,
    actif: true,
  };
}

/** A record read tolerantly by the server: missing members already arrive as '' or 0. */
export function valeursDe(a: FicheArticle): ValeursArticle {
  return {
    id: a.id,
    titre: `${a.code} · ${a.nom}`,
    nom: a.nom,
    type: a.type,
    categorie: a.categorie ?? '',
    unite: a.unite,
    prixVente: String(a.prixVente ?? 0),
    prixAchat: String(a.prixAchat ?? 0),
    codeBarres: a.codeBarres ?? '',
    stockMin: String(a.stockMin ?? 0),
    stockMax: String(a.stockMax ?? 0),
    stockDepart: '0',
    magasinId: '',
    actif: a.actif,
  };
}

/** The arguments of the save: the article's members apart from the two form-only fields. */
export function argumentsEnregistrement(v: ValeursArticle): Record<string, unknown> {
  const article: Record<string, unknown> = {
    nom: v.nom,
    type: v.type,
    categorie: v.categorie,
    unite: v.unite,
    prixVente: lireNombre(v.prixVente),
    prixAchat: lireNombre(v.prixAchat),
    codeBarres: v.codeBarres,
    stockMin: lireNombre(v.stockMin),
    stockMax: lireNombre(v.stockMax),
  };
  if (v.id !== undefined) {
    article.id = v.id;
    article.actif = v.actif;
  }
  return { article, stockDepart: v.id === undefined ? lireNombre(v.stockDepart) : 0, magasinId: v.magasinId };
}
