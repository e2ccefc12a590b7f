// The values of a piece of advice as its message shows them: amounts as money, except the rates,
// shares and counts, which stay plain numbers; a text through the dictionary.
import { formaterMontant, formaterNombre } from '../../i18n/formats';
import { traduireSiTexte } from '../../i18n/traduire';

const NOMBRES_SIMPLES: ReadonlySet<string> = new Set(['taux', 'part', 'retard', 'nombre']);

export function valeursAffichees(valeurs: Readonly<Record<string, string | number>>): Record<string, string> {
  const affichees: Record<string, string> = {};
  for (const [cle, valeur] of Object.entries(valeurs)) {
    if (typeof valeur === 'number') {
      affichees[cle] = NOMBRES_SIMPLES.has(cle) ? formaterNombre(valeur) : formaterMontant(valeur);
    } else {
      affichees[cle] = String(traduireSiTexte(valeur));
    }
  }
  return affichees;
}
