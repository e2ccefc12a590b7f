// The detail of a client: its sales (cancelled ones marked) and payments, newest first, as the
// server lists them, and the printed account statement.
import { useState } from 'preact/hooks';
import { demanderDocument, messageDe } from '../../api';
import { Dialogue } from '../../commun/dialogue';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { formaterDate, formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import type { DetailClient, FicheClient, OperationClient, PageImprimable } from './types';

interface Proprietes {
  client: FicheClient;
  fermer(): void;
}

const ID_TITRE = 'titre-dialogue-detail-client';

function libelleOperation(op: OperationClient): string {
  if (!op.vente) return `${t('Paiement')} ${op.numero}`;
  const vente = `${t('Vente')} ${op.numero}`;
  return op.annulee ? `${vente} (${t('annulée')})` : vente;
}

export function DialogueDetail({ client, fermer }: Proprietes) {
  const [impression, setImpression] = useState(false);
  const { donnees, echecLecture } = useLectureEcran<DetailClient>('detailClient', { clientId: client.id }, [client.id]);

  const imprimer = async () => {
    if (impression) return;
    setImpression(true);
    try {
      const page = await demanderDocument<PageImprimable>('releve', { clientId: client.id });
      await ouvrirDocument(page.html, page.reference, page.kind);
    } catch (e) {
      await avertir(t(messageDe(e)));
    } finally {
      setImpression(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={client.code}
      titre={client.nom}
      classe="dialogueDetailClient"
      fond="clic"
      boutonFermer
      fermer={fermer}
    >
      <div class="modalCorps">
        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}
        <table class="tableDonnees tableDetailClient">
          <thead>
            <tr>
              <th scope="col">{t('Date')}</th>
              <th scope="col">{t('Opération')}</th>
              <th scope="col" class="m">{t('Montant')}</th>
              <th scope="col" class="m">{t('Payé')}</th>
            </tr>
          </thead>
          <tbody>
            {donnees?.operations.map((op, i) => (
              <tr key={`${i}-${op.numero}`} class={op.annulee ? 'ligneAnnulee' : undefined}>
                <td>{formaterDate(op.date)}</td>
                <td>{libelleOperation(op)}</td>
                <td class="m">{op.montant === null ? '' : formaterMontant(op.montant)}</td>
                <td class="m">{formaterMontant(op.paye)}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <div class="modalActions">
          <button type="button" class="bouton principal" disabled={impression} onClick={() => void imprimer()}>
            {t('Imprimer le relevé de compte')}
          </button>
        </div>
      </div>
    </Dialogue>
  );
}
