// The new-store dialog. The server trims the name and refuses an empty or taken one.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';

interface Proprietes {
  fermer(): void;
  apresCreation(): void;
}

const ID_TITRE = 'titre-dialogue-magasin';

export function DialogueMagasin({ fermer, apresCreation }: Proprietes) {
  const [nom, setNom] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champ = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champ.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      await executerAction('creerMagasin', { nom });
      apresCreation();
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('STOCK')}
      titre={t('Nouveau magasin')}
      classe="dialogueStock"
      fond="clic"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <LigneErreur erreur={erreur} classe="alerteStock" />
        <label class="champ">
          <span>{t('Nom du magasin')}</span>
          <input
            ref={champ}
            type="text"
            required
            placeholder={t('Ex. Boutique du marché, dépôt')}
            value={nom}
            onInput={(e) => setNom(e.currentTarget.value)}
          />
        </label>
        <ActionsDialogue annuler={fermer} libelle={t('Créer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
