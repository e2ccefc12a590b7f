// Paying one period: the amount (the estimate by default) and the account it leaves. The server
// checks that the calendar offers the period and that it is not paid yet; its refusals stay in
// the dialog.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { nomAffiche, t } from '../../i18n/traduire';
import type { LigneCalendrier } from './types';

interface Proprietes {
  ligne: LigneCalendrier;
  comptes: { id: string; nom: string }[];
  fermer(): void;
  apresPaiement(): void;
}

const ID_TITRE = 'titre-paiement-impot';

export function DialoguePaiement({ ligne, comptes, fermer, apresPaiement }: Proprietes) {
  const [montant, setMontant] = useState(ligne.estimation > 0 ? String(ligne.estimation) : '');
  const [compteId, setCompteId] = useState(comptes[0]?.id ?? '');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champMontant = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champMontant.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      await executerAction('payerImpot', {
        obligationId: ligne.obligationId,
        periode: ligne.periode,
        montant: Number(montant),
        compteId,
      });
      apresPaiement();
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('IMPÔT')}
      titre={`${t(ligne.nom)} · ${ligne.periode}`}
      classe="dialoguePaiementImpot"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Montant payé (FCFA)')}</span>
            <input ref={champMontant} type="number" required min="1" step="1" value={montant} onInput={(ev) => setMontant(ev.currentTarget.value)} />
          </label>
          <label class="champ">
            <span>{t('Payé avec')}</span>
            <select value={compteId} onChange={(ev) => setCompteId(ev.currentTarget.value)}>
              {comptes.map((c) => (
                <option key={c.id} value={c.id}>
                  {nomAffiche(c.nom)}
                </option>
              ))}
            </select>
          </label>
        </div>
        <p class="noteImpot">{t('Saisissez le montant exact inscrit sur votre quittance.')}</p>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer le paiement')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
