// An amount list: per line a label, an amount and a remove button, then a button adding a line.
import { t } from '../../i18n/traduire';
import { montantTape } from './saisie';
import type { LigneMontant } from './types';

interface Proprietes {
  lignes: LigneMontant[];
  suffixe?: string;
  changer(lignes: LigneMontant[]): void;
}

export function EditeurMontants({ lignes, suffixe, changer }: Proprietes) {
  const modifier = (index: number, ligne: LigneMontant) =>
    changer(lignes.map((l, i) => (i === index ? ligne : l)));
  return (
    <div class="editeurMontants">
      {lignes.map((l, index) => (
        <div class="ligneMontant" key={index}>
          <input
            type="text"
            aria-label={t('Libellé')}
            value={l.libelle}
            onInput={(e) => modifier(index, { ...l, libelle: e.currentTarget.value })}
          />
          <input
            type="number"
            min="0"
            aria-label={`${l.libelle} (FCFA)`}
            value={l.montant === 0 ? '' : String(l.montant)}
            onInput={(e) => modifier(index, { ...l, montant: montantTape(e.currentTarget.valueAsNumber) })}
          />
          {suffixe && <span class="suffixeMontant">{suffixe}</span>}
          <button
            type="button"
            class="bouton secondaire retirerLigne"
            aria-label={t('Retirer la ligne')}
            onClick={() => changer(lignes.filter((_, i) => i !== index))}
          >
            ✕
          </button>
        </div>
      ))}
      <button type="button" class="bouton secondaire" onClick={() => changer([...lignes, { libelle: '', montant: 0 }])}>
        + {t('Ligne')}
      </button>
    </div>
  );
}
