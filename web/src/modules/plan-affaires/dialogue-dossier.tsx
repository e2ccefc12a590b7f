// The funding file's preparation: the sections to print, who it is for, then the printing.
import { useState } from 'preact/hooks';
import { Dialogue } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { Rubrique } from './types';

interface Proprietes {
  titre: string;
  rubriques: Rubrique[];
  imprimer(rubriques: string[], destinataire: string): Promise<void>;
  fermer(): void;
}

export function DialogueDossier({ titre, rubriques, imprimer, fermer }: Proprietes) {
  const [choisies, setChoisies] = useState<string[]>(rubriques.map((r) => r.id));
  const [destinataire, setDestinataire] = useState('');
  const [enCours, setEnCours] = useState(false);
  const basculer = (id: string, coche: boolean) =>
    setChoisies(rubriques.map((r) => r.id).filter((x) => (x === id ? coche : choisies.includes(x))));
  const lancer = async () => {
    setEnCours(true);
    try {
      await imprimer(choisies, destinataire.trim());
    } finally {
      setEnCours(false);
    }
  };
  return (
    <Dialogue
      idTitre="titre-dossier-financement"
      surtitre={t('DOSSIER DE FINANCEMENT')}
      titre={titre}
      classe="dialogueDossier"
      fond="clic"
      boutonFermer={true}
      fermer={fermer}
    >
      <div class="modalCorps">
        <fieldset class="rubriquesDossier">
          {rubriques.map((r) => (
            <label key={r.id}>
              <input
                type="checkbox"
                checked={choisies.includes(r.id)}
                onChange={(e) => basculer(r.id, e.currentTarget.checked)}
              />{' '}
              {t(r.titre)}
            </label>
          ))}
        </fieldset>
        <label class="champ">
          <span>{t('Pour qui ? (banque, programme d\'appui…)')}</span>
          <input type="text" value={destinataire} onInput={(e) => setDestinataire(e.currentTarget.value)} />
        </label>
        <div class="modalActions">
          <button
            type="button"
            class="bouton principal"
            data-testid="imprimer-dossier"
            disabled={choisies.length === 0 || enCours}
            onClick={() => void lancer()}
          >
            {t('Imprimer ou enregistrer en PDF')}
          </button>
        </div>
      </div>
    </Dialogue>
  );
}
