// The cancellation dialog of a sale: what the sale held, what cancelling does, and the reason.
// The server refuses an empty reason and keeps the sale visible, struck through.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { Dialogue } from '../../commun/dialogue';
import { avertir } from '../../commun/messages';
import { t } from '../../i18n/traduire';
import { lignesAvecMontants } from './textes';
import type { LigneRegistre } from './types';

interface Proprietes {
  vente: LigneRegistre;
  fermer(): void;
  /** called once the sale is cancelled */
  apresAnnulation(): void;
}

const ID_TITRE = 'titre-dialogue-annulation';

export function DialogueAnnulation({ vente, fermer, apresAnnulation }: Proprietes) {
  const [motif, setMotif] = useState('');
  const [enCours, setEnCours] = useState(false);
  const champ = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champ.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    try {
      await executerAction('annulerVente', { venteId: vente.id, motif });
      apresAnnulation();
    } catch (err) {
      await avertir(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue idTitre={ID_TITRE} surtitre={t('ANNULATION')} titre={vente.numero} fond="clic" boutonFermer fermer={fermer}>
      <form class="modalCorps" onSubmit={soumettre}>
        <p>{lignesAvecMontants(vente.lignes)}</p>
        <p>
          {t(
            'La vente restera visible, barrée, avec le motif. Elle ne comptera plus dans la caisse ni dans les crédits.',
          )}
        </p>
        <label class="champ">
          <span>{t("Motif de l'annulation")}</span>
          <input
            ref={champ}
            type="text"
            required
            placeholder={t('Ex. erreur de saisie, article rendu')}
            value={motif}
            onInput={(ev) => setMotif(ev.currentTarget.value)}
          />
        </label>
        <div class="modalActions">
          <button type="button" class="bouton" onClick={fermer}>
            {t('Garder la vente')}
          </button>
          <button type="submit" class="bouton danger" disabled={enCours}>
            {t('Annuler la vente')}
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
