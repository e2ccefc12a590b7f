// Editing the cart held by the register screen. Amounts and totals are never computed here: the
// server answers them for the cart as it stands (calculs/panier).
import type { ArticleVendu, LignePanier } from './types';

/**
 * One more of the article: the line of the same article at its current price grows by 1, else a
 * new line at the article's price is appended (a price changed meanwhile starts a second line).
 */
export function ajouterArticle(lignes: readonly LignePanier[], article: ArticleVendu): LignePanier[] {
  const i = lignes.findIndex((l) => l.articleId === article.id && l.prixUnitaire === article.prixVente);
  if (i >= 0) return lignes.map((l, j) => (j === i ? { ...l, quantite: l.quantite + 1 } : l));
  return [...lignes, { articleId: article.id, libelle: article.nom, quantite: 1, prixUnitaire: article.prixVente, remise: 0 }];
}

/** A line without an article, or the cart unchanged when the text is blank or the amount not above 0. */
export function ajouterLigneLibre(lignes: readonly LignePanier[], texte: string, montant: number): LignePanier[] | null {
  const libelle = texte.trim();
  if (libelle === '' || !(montant > 0)) return null;
  return [...lignes, { articleId: null, libelle, quantite: 1, prixUnitaire: montant, remise: 0 }];
}

/** "−": one less, or the line goes when it holds 1 or less. */
export function retirerUn(lignes: readonly LignePanier[], index: number): LignePanier[] {
  const ligne = lignes[index];
  if (!ligne) return [...lignes];
  if (ligne.quantite <= 1) return lignes.filter((_, j) => j !== index);
  return lignes.map((l, j) => (j === index ? { ...l, quantite: l.quantite - 1 } : l));
}

/** The remove control of a line: the line goes, whatever its quantity. */
export function retirerLigne(lignes: readonly LignePanier[], index: number): LignePanier[] {
  return lignes.filter((_, j) => j !== index);
}

/** "+": one more. */
export function ajouterUn(lignes: readonly LignePanier[], index: number): LignePanier[] {
  return lignes.map((l, j) => (j === index ? { ...l, quantite: l.quantite + 1 } : l));
}

/** The quantity a typed entry gives: max(0.001, n); empty, zero or unreadable gives 1. */
export function quantiteTapee(texte: string): number {
  const n = Number(texte.replace(',', '.'));
  if (texte.trim() === '' || !Number.isFinite(n) || n === 0) return 1;
  return Math.max(0.001, n);
}

export function changerQuantite(lignes: readonly LignePanier[], index: number, texte: string): LignePanier[] {
  const quantite = quantiteTapee(texte);
  return lignes.map((l, j) => (j === index ? { ...l, quantite } : l));
}

/** A number field as sent to the server: null when empty or unreadable. */
export function nombreOuNul(texte: string): number | null {
  if (texte.trim() === '') return null;
  const n = Number(texte.replace(',', '.'));
  return Number.isFinite(n) ? n : null;
}
