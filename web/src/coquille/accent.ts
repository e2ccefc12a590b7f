// The colour pair of a space as style variables; the style sheet's defaults (blue) apply
// when the space is unknown.
import type { Espace } from './types';

export function styleAccent(espace: Espace | undefined): Record<string, string> {
  if (!espace) return {};
  return { '--accent': espace.texte, '--accent-vif': espace.vif };
}

export function espaceNomme(espaces: readonly Espace[], nom: string): Espace | undefined {
  return espaces.find((e) => e.nom === nom);
}
