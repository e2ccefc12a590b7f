// The supplier payment dialog, pre-filled with what is owed. The amount has no maximum: a payment
// above the debt is accepted and its excess is not kept for later purchases.
import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import { montantTape } from './valeurs';
import { MODES_PAIEMENT, type Fournisseur, type ModePaiement } from './types';

interface Proprietes {
  fournisseur: Fournisseur;
  fermer(): void;
  apresEnregistrement(): void;
}

const ID_TITRE = 'titre-dialogue-paiement';

export function DialoguePaiement({ fournisseur, fermer, apresEnregistrement }: Proprietes) {
  const [montant, setMontant] = useState(String(fournisseur.du));
  const [mode, setMode] = useState<ModePaiement>('Espèces');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champ = useRef<HTMLInputElement>(null);

  useEffect(() => {
    champ.current?.select();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      await executerAction('enregistrerPaiementFournisseur', {
        fournisseurId: fournisseur.id,
        montant: montantTape(montant),
        mode,
      });
      apresEnregistrement();
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('PAIEMENT')}
      titre={fournisseur.nom}
      classe="dialoguePaiementFournisseur"
      fond="pression"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <LigneErreur erreur={erreur} />
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Montant payé (FCFA)')}</span>
            <input
              ref={champ}
              type="number"
              required
              min="1"
              step="any"
              value={montant}
              onInput={(e) => setMontant(e.currentTarget.value)}
            />
          </label>
          <label class="champ">
            <span>{t('Mode')}</span>
            <select aria-label={t('Mode')} value={mode} onChange={(e) => setMode(e.currentTarget.value as ModePaiement)}>
              {MODES_PAIEMENT.map((m) => (
                <option key={m} value={m}>
                  {t(m)}
                </option>
              ))}
            </select>
          </label>
        </div>
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer le paiement')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
