// The client form, a dialog: "Nouveau client" or "Modifier le client". The browser checks that a
// name is typed; the server trims it, checks that no other client has it and stores the record.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { ValeursClient } from './types';

interface Proprietes {
  valeurs: ValeursClient;
  erreur: string | null;
  surChangement(valeurs: ValeursClient): void;
  enregistrer(valeurs: ValeursClient): Promise<void>;
  fermer(): void;
}

const ID_TITRE = 'titre-formulaire-client';

type CleTexte = Exclude<keyof ValeursClient, 'id'>;

export function FormulaireClient({ valeurs, erreur, surChangement, enregistrer, fermer }: Proprietes) {
  const [enCours, setEnCours] = useState(false);
  const premierChamp = useRef<HTMLInputElement>(null);
  const monte = useRef(true);

  useLayoutEffect(() => {
    monte.current = true;
    premierChamp.current?.focus();
    return () => {
      monte.current = false;
    };
  }, []);

  const champ = (cle: CleTexte) => (e: JSX.TargetedEvent<HTMLInputElement>) =>
    surChangement({ ...valeurs, [cle]: e.currentTarget.value });

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    try {
      await enregistrer(valeurs);
    } finally {
      if (monte.current) setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('CLIENTS')}
      titre={valeurs.id === undefined ? t('Nouveau client') : t('Modifier le client')}
      classe="formulaireClient"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Nom')}</span>
            <input ref={premierChamp} type="text" required value={valeurs.nom} onInput={champ('nom')} />
          </label>
          <label class="champ">
            <span>{t('Téléphone')}</span>
            <input type="tel" value={valeurs.telephone} onInput={champ('telephone')} />
          </label>
          <label class="champ">
            <span>{t('Adresse')}</span>
            <input type="text" value={valeurs.adresse} onInput={champ('adresse')} />
          </label>
          <label class="champ">
            <span>{t('Plafond de crédit (FCFA, 0 = sans plafond)')}</span>
            <input type="number" min="0" step="any" value={valeurs.plafond} onInput={champ('plafond')} />
          </label>
          <label class="champ pleineLargeur">
            <span>{t('Note')}</span>
            <input type="text" value={valeurs.note} onInput={champ('note')} />
          </label>
        </div>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
