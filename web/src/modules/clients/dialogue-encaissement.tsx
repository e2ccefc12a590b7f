// The payment dialog of a client who owes something. The maximum of the amount field is only a
// hint: the server rounds the amount and refuses more than the client owes at that moment. Once
// the payment is stored the dialog says so and offers its 76 mm receipt, which the server builds
// from the stored payment, as the register offers a sale's.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { demanderDocument, executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import type { LigneClient, PageImprimable } from './types';

interface Proprietes {
  ligne: LigneClient;
  fermer(): void;
  /** called with the stored payment's number and amount; the dialog stays open for the receipt */
  apresEnregistrement(numero: string, montant: number): void;
}

interface PaiementEnregistre {
  id: string;
  numero: string;
  montant: number;
}

const ID_TITRE = 'titre-dialogue-encaissement';
const MODES = ['Espèces', 'Mobile money', 'Banque'] as const;

export function DialogueEncaissement({ ligne, fermer, apresEnregistrement }: Proprietes) {
  const [montant, setMontant] = useState(String(ligne.du));
  const [mode, setMode] = useState<string>(MODES[0]);
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const [enregistre, setEnregistre] = useState<PaiementEnregistre | null>(null);
  const champMontant = useRef<HTMLInputElement>(null);
  const boutonRecu = useRef<HTMLButtonElement>(null);

  useLayoutEffect(() => {
    champMontant.current?.focus();
  }, []);
  // The amount field is gone once the payment is stored: the receipt is the next step.
  useLayoutEffect(() => {
    if (enregistre) boutonRecu.current?.focus();
  }, [enregistre]);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const reponse = await executerAction<{ encaissement: PaiementEnregistre }>('enregistrerEncaissement', {
        clientId: ligne.client.id,
        montant: Number(montant),
        mode,
      });
      setEnregistre(reponse.encaissement);
      apresEnregistrement(reponse.encaissement.numero, reponse.encaissement.montant);
    } catch (err) {
      setErreur(t(messageDe(err)));
    } finally {
      setEnCours(false);
    }
  };

  const imprimerRecu = async (paiement: PaiementEnregistre) => {
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const page = await demanderDocument<PageImprimable>('recuEncaissement', { encaissementId: paiement.id });
      await ouvrirDocument(page.html, page.reference, page.kind);
    } catch (err) {
      setErreur(t(messageDe(err)));
    } finally {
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
      {enregistre ? (
        <div class="modalCorps">
          <p class="encaissementEnregistre" role="status">
            {t('Paiement {1} enregistré : {2}', { 1: enregistre.numero, 2: formaterMontant(enregistre.montant) })}
          </p>
          <LigneErreur erreur={erreur} />
          <div class="modalActions">
            <button type="button" class="bouton" onClick={fermer}>
              {t('Fermer')}
            </button>
            <button
              ref={boutonRecu}
              type="button"
              class="bouton principal"
              disabled={enCours}
              data-testid="recu-encaissement"
              onClick={() => void imprimerRecu(enregistre)}
            >
              {t('Imprimer le reçu')}
            </button>
          </div>
        </div>
      ) : (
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
      )}
    </Dialogue>
  );
}
