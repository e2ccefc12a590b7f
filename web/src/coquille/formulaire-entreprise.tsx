// The company-profile form, a modal over a backdrop. Edits go to the caller as they are typed,
// so closing without saving keeps them for the next opening. Escape, the "×", "Annuler" and a
// press on the backdrop close it; a press inside it does not.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ActionsDialogue, Dialogue } from '../commun/dialogue';
import { t } from '../i18n/traduire';
import type { Structure } from './types';

interface Proprietes {
  valeurs: Structure;
  formes: readonly string[];
  surChangement(valeurs: Structure): void;
  fermer(): void;
  /** saves; a rejection leaves the form open */
  enregistrer(): Promise<void>;
}

const ID_TITRE = 'titre-formulaire-entreprise';

export function FormulaireEntreprise({ valeurs, formes, surChangement, fermer, enregistrer }: Proprietes) {
  const [enCours, setEnCours] = useState(false);
  const premierChamp = useRef<HTMLInputElement>(null);
  const monte = useRef(true);

  // Once per opening: focus the first field, give the focus back on closing.
  useLayoutEffect(() => {
    monte.current = true;
    const avant = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    premierChamp.current?.focus();
    return () => {
      monte.current = false;
      if (avant?.isConnected) avant.focus();
    };
  }, []);

  const champ = (cle: keyof Structure) => (e: JSX.TargetedEvent<HTMLInputElement | HTMLSelectElement>) =>
    surChangement({ ...valeurs, [cle]: e.currentTarget.value });

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    try {
      await enregistrer();
    } catch {
      // a refused write keeps the form open with the typed values, without a message
    } finally {
      if (monte.current) setEnCours(false);
    }
  };

  // A stored form outside the list is offered too, so opening the form never changes it silently.
  const options = formes.includes(valeurs.type) || !valeurs.type ? formes : [...formes, valeurs.type];

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('CONFIGURATION')}
      titre={t('Votre entreprise')}
      fond="pression"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Nom de l\'entreprise')}</span>
            <input ref={premierChamp} type="text" required value={valeurs.nom} onInput={champ('nom')} />
          </label>
          <label class="champ">
            <span>{t('Forme / statut')}</span>
            <select value={valeurs.type} onChange={champ('type')}>
              {options.map((forme) => (
                <option key={forme} value={forme}>
                  {t(forme)}
                </option>
              ))}
            </select>
          </label>
          <label class="champ">
            <span>{t('Région')}</span>
            <input type="text" value={valeurs.region} onInput={champ('region')} />
          </label>
          <label class="champ">
            <span>{t('Commune')}</span>
            <input type="text" value={valeurs.commune} onInput={champ('commune')} />
          </label>
          <label class="champ pleineLargeur">
            <span>{t('Responsable')}</span>
            <input type="text" value={valeurs.responsable} onInput={champ('responsable')} />
          </label>
        </div>
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
