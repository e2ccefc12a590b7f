// What the purchase form sends, worked out from what is typed. Figures themselves come from the
// server (calculs/totalAchat); these only shape the request and the field's text.
import type { LigneEditee } from '../../commun/editeur-lignes';
import type { LigneAchat, ModePaiement } from './types';

/** The lines where an article was chosen, as a purchase stores them; the others are dropped. */
export function lignesRetenues(lignes: readonly LigneEditee[]): LigneAchat[] {
  return lignes
    .filter((l) => l.articleId !== null && l.articleId !== '')
    .map((l) => ({
      articleId: l.articleId as string,
      libelle: l.libelle,
      quantite: l.quantite,
      prixUnitaire: l.prixUnitaire,
    }));
}

/** A typed amount: null while the field is empty or not a number (the server decides then). */
export function montantTape(texte: string): number | null {
  if (texte.trim() === '') return null;
  const n = Number(texte);
  return Number.isFinite(n) ? n : null;
}

/** The amount field once a mode is chosen: 0 for a purchase on credit, empty otherwise. */
export function montantApresMode(mode: ModePaiement): string {
  return mode === 'Crédit' ? '0' : '';
}

/** What the purchase form sends to the server to compute or record the purchase. */
export function requeteAchat(
  lignes: readonly LigneEditee[],
  frais: string,
  mode: ModePaiement,
  paye: string,
): { lignes: LigneAchat[]; frais: number; mode: ModePaiement; paye: number | null } {
  return { lignes: lignesRetenues(lignes), frais: montantTape(frais) ?? 0, mode, paye: montantTape(paye) };
}
