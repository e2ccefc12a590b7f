// A list of amounts: per line its label, its amount in francs and a remove button, then a button
// adding an empty line. Every change goes to `onChange` at once; the screen saves it.
import { t } from '../../i18n/traduire';
import type { LigneMontant } from './types';

interface Proprietes {
  titre: string;
  lignes: LigneMontant[];
  /** each line is a monthly amount */
  parMois?: boolean;
  onChange(lignes: LigneMontant[]): void;
}

/** The amount typed: an empty or invalid field counts 0, never below 0. */
function montantTape(champ: HTMLInputElement): number {
  const n = champ.valueAsNumber;
  return Number.isFinite(n) && n > 0 ? n : 0;
}

export function EditeurMontants({ titre, lignes, parMois = false, onChange }: Proprietes) {
  const changer = (index: number, ligne: LigneMontant) =>
    onChange(lignes.map((l, i) => (i === index ? ligne : l)));
  return (
    <fieldset class="editeurMontants">
      <legend>{titre}</legend>
      {lignes.map((ligne, index) => (
        <div class="ligneMontant" key={index}>
          <input
            type="text"
            class="libelleMontant"
            aria-label={t('Libellé')}
            value={ligne.libelle}
            maxLength={200}
            onInput={(e) => changer(index, { ...ligne, libelle: e.currentTarget.value })}
          />
          <input
            type="number"
            class="montantLigne"
            min="0"
            step="1"
            aria-label={t('{1} (FCFA)', { 1: ligne.libelle || t('Montant') })}
            value={ligne.montant === 0 ? '' : String(ligne.montant)}
            onInput={(e) => changer(index, { ...ligne, montant: montantTape(e.currentTarget) })}
          />
          {parMois && <span class="parMois">{t('par mois')}</span>}
          <button
            type="button"
            class="bouton secondary retirerLigne"
            aria-label={t('Retirer la ligne')}
            title={t('Retirer la ligne')}
            onClick={() => onChange(lignes.filter((_, i) => i !== index))}
          >
            ✕
          </button>
        </div>
      ))}
      <button
        type="button"
        class="bouton secondary ajouterLigne"
        onClick={() => onChange([...lignes, { libelle: '', montant: 0 }])}
      >
        <span aria-hidden="true">+</span>
        {t('Ligne')}
      </button>
    </fieldset>
  );
}
