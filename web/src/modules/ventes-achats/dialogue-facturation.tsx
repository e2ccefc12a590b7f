// Invoicing a quote or order: the amount paid now (empty: the whole total). The server creates
// the sale, takes the goods out of stock and marks the document invoiced.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import { lignesAvecMontants, montantSaisi } from './textes';
import type { DocumentListe } from './types';

interface Proprietes {
  document: DocumentListe;
  fermer(): void;
  /** called with the number of the sale created */
  apresFacturation(venteNumero: string): void;
}

const ID_TITRE = 'titre-dialogue-facturation';

export function DialogueFacturation({ document, fermer, apresFacturation }: Proprietes) {
  const [montant, setMontant] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champ = useRef<HTMLInputElement>(null);
  const lignes = document.lignes.map((l, i) => ({ ...l, montant: document.montants[i] ?? 0 }));

  useLayoutEffect(() => {
    champ.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const r = await executerAction<{ vente: { numero: string } }>('facturerDocument', {
        documentId: document.id,
        montant: montantSaisi(montant),
      });
      apresFacturation(r.vente.numero);
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('FACTURATION')}
      titre={document.numero}
      fond="clic"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <p>{lignesAvecMontants(lignes)}</p>
        <label class="champ">
          <span>{t('Montant payé maintenant (FCFA)')}</span>
          <input
            ref={champ}
            type="number"
            min="0"
            step="any"
            placeholder={String(document.total)}
            value={montant}
            onInput={(ev) => setMontant(ev.currentTarget.value)}
          />
        </label>
        <p class="aideFacturation">
          {t("Le stock sort au moment de la facture. S'il reste à payer, la somme devient un crédit du client.")}
        </p>
        <LigneErreur erreur={erreur} />
        <div class="modalActions">
          <button type="submit" class="bouton principal" disabled={enCours}>
            {t('Créer la facture')}
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
