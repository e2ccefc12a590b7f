// "Je valide cette vente ?": the cart line by line and its figures, as the server computed them.
import { useLayoutEffect, useRef } from 'preact/hooks';
import { Dialogue } from '../../commun/dialogue';
import { formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { CalculPanier, LignePanier } from './types';

interface Proprietes {
  lignes: LignePanier[];
  calcul: CalculPanier;
  /** the chosen client's name, empty for a walk-in client */
  client: string;
  enCours: boolean;
  confirmer(): void;
  fermer(): void;
}

export function DialogueConfirmation({ lignes, calcul, client, enCours, confirmer, fermer }: Proprietes) {
  const bouton = useRef<HTMLButtonElement>(null);
  // Before the first paint, so that an Enter pressed at once already confirms.
  useLayoutEffect(() => bouton.current?.focus(), []);
  const resume = [`${t('Total')} ${formaterMontant(calcul.total)}`, `${t('Payé')} ${formaterMontant(calcul.paye)}`];
  if (calcul.reste > 0) resume.push(`${t('Crédit')} ${formaterMontant(calcul.reste)} (${client})`);
  return (
    <Dialogue
      idTitre="titre-confirmation-vente"
      surtitre={t('CONFIRMATION')}
      titre={t('Je valide cette vente ?')}
      classe="dialogueCaisse"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <div class="modalCorps">
        <ul class="lignesConfirmation">
          {lignes.map((l, i) => (
            <li key={i}>
              {`${formaterNombre(l.quantite)} × ${l.libelle} : `}
              <strong>{formaterMontant(calcul.montants[i] ?? 0)}</strong>
            </li>
          ))}
        </ul>
        <p class="resumeConfirmation">{resume.join(' · ')}</p>
        <div class="modalActions">
          <button type="button" class="bouton" onClick={fermer}>
            {t('Corriger')}
          </button>
          <button ref={bouton} type="button" class="bouton principal" data-testid="confirmer" disabled={enCours} onClick={confirmer}>
            {t('Oui, valider')}
          </button>
        </div>
      </div>
    </Dialogue>
  );
}
