// The supplier form: a new supplier or the edit of one. The server trims the name and refuses an
// empty or taken one; the refusal stays in the form.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { Fournisseur } from './types';

interface Proprietes {
  /** null: a new supplier */
  fournisseur: Fournisseur | null;
  fermer(): void;
  apresEnregistrement(): void;
}

const ID_TITRE = 'titre-formulaire-fournisseur';

export function FormulaireFournisseur({ fournisseur, fermer, apresEnregistrement }: Proprietes) {
  const [nom, setNom] = useState(fournisseur?.nom ?? '');
  const [telephone, setTelephone] = useState(fournisseur?.telephone ?? '');
  const [adresse, setAdresse] = useState(fournisseur?.adresse ?? '');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champNom = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champNom.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const fiche = fournisseur ? { id: fournisseur.id, nom, telephone, adresse } : { nom, telephone, adresse };
      await executerAction('enregistrerFournisseur', { fournisseur: fiche });
      apresEnregistrement();
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('FOURNISSEURS')}
      titre={fournisseur ? fournisseur.nom : t('Nouveau fournisseur')}
      classe="dialogueFournisseur"
      fond="pression"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <LigneErreur erreur={erreur} />
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Nom')}</span>
            <input ref={champNom} type="text" required value={nom} onInput={(e) => setNom(e.currentTarget.value)} />
          </label>
          <label class="champ">
            <span>{t('Téléphone')}</span>
            <input type="tel" value={telephone} onInput={(e) => setTelephone(e.currentTarget.value)} />
          </label>
          <label class="champ pleineLargeur">
            <span>{t('Adresse')}</span>
            <input type="text" value={adresse} onInput={(e) => setAdresse(e.currentTarget.value)} />
          </label>
        </div>
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
