// The password of a protected backup, asked in the program's own dialog: cancelling stops the
// import without a word, validating sends the file again with what was typed.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ActionsDialogue, Dialogue } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';

interface Proprietes {
  annuler(): void;
  valider(motDePasse: string): void;
}

const ID_TITRE = 'titre-mot-de-passe-entite';

export function DialogueMotDePasse({ annuler, valider }: Proprietes) {
  const [motDePasse, setMotDePasse] = useState('');
  const champ = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => champ.current?.focus(), []);
  return (
    <Dialogue
      idTitre={ID_TITRE}
      titre={t('Cette sauvegarde est protégée par un mot de passe.')}
      classe="dialogueMotDePasseEntite"
      fond="clic"
      boutonFermer={false}
      fermer={annuler}
    >
      <form
        class="modalCorps"
        onSubmit={(e) => {
          e.preventDefault();
          valider(motDePasse);
        }}
      >
        <label class="champ">
          <span>{t('Mot de passe de la sauvegarde')}</span>
          <input
            ref={champ}
            type="password"
            autocomplete="off"
            data-testid="mdp-entite"
            value={motDePasse}
            onInput={(e) => setMotDePasse(e.currentTarget.value)}
          />
        </label>
        <ActionsDialogue annuler={annuler} libelle={t('Ouvrir la sauvegarde')} enCours={false} />
      </form>
    </Dialogue>
  );
}
