// One card per account (inactive ones dimmed) with its balance, "Compter" on the active cash
// accounts, "Modifier", and a last card that opens a new account.
import { formaterMontant } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import type { CompteFinances } from './types';

interface Proprietes {
  comptes: CompteFinances[];
  compter(compte: CompteFinances): void;
  modifier(compte: CompteFinances): void;
  nouveau(): void;
}

function Carte({ compte, compter, modifier }: { compte: CompteFinances; compter(): void; modifier(): void }) {
  return (
    <article class={compte.actif ? 'carteCompte' : 'carteCompte inactif'} aria-label={nomAffiche(compte.nom)}>
      <span class="typeCompte">{t(compte.libelleType)}</span>
      <h3>{nomAffiche(compte.nom)}</h3>
      <strong data-testid={`solde-${compte.nom}`} class={compte.solde < 0 ? 'negatif' : undefined}>
        {formaterMontant(compte.solde)}
      </strong>
      {compte.solde < 0 && <p class="alerteSolde">{t('Solde négatif : vérifiez votre caisse.')}</p>}
      <div class="actionsCompte">
        {compte.peutCompter && (
          <button type="button" class="bouton" onClick={compter}>
            {t('Compter')}
          </button>
        )}
        <button type="button" class="bouton secondaire" onClick={modifier}>
          {t('Modifier')}
        </button>
      </div>
    </article>
  );
}

export function CartesComptes({ comptes, compter, modifier, nouveau }: Proprietes) {
  return (
    <div class="cartesComptes">
      {comptes.map((c) => (
        <Carte key={c.id} compte={c} compter={() => compter(c)} modifier={() => modifier(c)} />
      ))}
      <button type="button" class="carteCompte nouveauCompte" onClick={nouveau}>
        <span aria-hidden="true">+</span> {t('Compte')}
      </button>
    </div>
  );
}
