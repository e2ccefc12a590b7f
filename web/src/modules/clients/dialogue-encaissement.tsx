// The payment dialog of a client who owes something. The maximum of the amount field is only a
// hint: the server rounds the amount and refuses more than the client owes at that moment.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { LigneClient } from './types';

interface Proprietes {
  ligne: LigneClient;
  fermer(): void;
  /** called with the stored payment's number and amount */
  apresEnregistrement(numero: string, montant: number): void;
}

const ID_TITRE = 'titre-dialogue-encaissement';
const MODES = ['Espèces', 'Mobile money', 'Banque'] as const;

export function DialogueEncaissement({ ligne, fermer, apresEnregistrement }: Proprietes) {
  const [montant, setMontant] = useState(String(ligne.du));
  const [mode, setMode] = useState<string>(MODES[0]);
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
      const reponse = await executerAction<{ encaissement: { numero: string; montant: number } }>(
        'enregistrerEncaissement',
        { clientId: ligne.client.id, montant: Number(montant), mode },
      );
      apresEnregistrement(reponse.encaissement.numero, reponse.encaissement.montant);
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('ENCAISSEMENT')}
      titre={ligne.client.nom}
      classe="dialogueEncaissement"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <p class="resteEncaissement">
          {t('Reste dû')} : <strong>{formaterMontant(ligne.du)}</strong>.{' '}
          {t('Le paiement solde d\'abord la dette la plus ancienne.')}
        </p>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Montant reçu (FCFA)')}</span>
            <input
              ref={champMontant}
              type="number"
              required
              min="1"
              max={String(ligne.du)}
              step="any"
              data-testid="montant-encaisse"
              value={montant}
              onInput={(e) => setMontant(e.currentTarget.value)}
            />
          </label>
          <label class="champ">
            <span id="libelle-mode-encaissement">{t('Mode')}</span>
            <select aria-labelledby="libelle-mode-encaissement" value={mode} onChange={(e) => setMode(e.currentTarget.value)}>
              {MODES.map((m) => (
                <option key={m} value={m}>
                  {t(m)}
                </option>
              ))}
            </select>
          </label>
        </div>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer le paiement')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
