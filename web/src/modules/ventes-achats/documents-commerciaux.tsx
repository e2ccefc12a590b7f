// The quotes and orders tab: the list with its states, printing, invoicing, cancelling, and
// the form of a new document. Every state change is made and checked by the server, which also
// sends the list one page at a time with its totals over every document.
import { useState } from 'preact/hooks';
import { demanderDocument, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { Pagination } from '../../commun/pagination';
import { formaterDate, formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import { DialogueFacturation } from './dialogue-facturation';
import { FormulaireDocument } from './formulaire-document';
import { etatDocument } from './textes';
import type { DocumentListe, DonneesDocuments, PageImprimable, TypeDocument } from './types';

interface Proprietes {
  peutAnnuler: boolean;
  afficherMessage(texte: string): void;
}

async function imprimer(documentId: string) {
  try {
    const page = await demanderDocument<PageImprimable>('imprimerDocument', { documentId });
    await ouvrirDocument(page.html, page.reference, page.kind);
  } catch (e) {
    await avertir(t(messageDe(e)));
  }
}

interface ProprietesLigne {
  d: DocumentListe;
  peutAnnuler: boolean;
  facturer(): void;
  annuler(): void;
}

function LigneDocument({ d, peutAnnuler, facturer, annuler }: ProprietesLigne) {
  const ouvert = d.statut === 'ouvert';
  return (
    <tr data-testid={`document-${d.numero}`} class={d.statut === 'annulé' ? 'ligneAnnulee' : undefined}>
      <td>
        <strong>{d.numero}</strong>
      </td>
      <td>{formaterDate(d.date)}</td>
      <td>{d.nomClient || t('Client comptant')}</td>
      <td class="n">{formaterMontant(d.total)}</td>
      <td class="etatDocument">{etatDocument(d)}</td>
      <td>
        <div class="actionsVente">
          <button type="button" class="bouton" onClick={() => void imprimer(d.id)}>
            {t('Imprimer')}
          </button>
          {ouvert && (
            <button type="button" class="bouton" onClick={facturer}>
              {t('Facturer')}
            </button>
          )}
          {ouvert && peutAnnuler && (
            <button type="button" class="bouton danger" onClick={annuler}>
              {t('Annuler')}
            </button>
          )}
        </div>
      </td>
    </tr>
  );
}

export function DocumentsCommerciaux({ peutAnnuler, afficherMessage }: Proprietes) {
  const [nouveau, setNouveau] = useState<TypeDocument | null>(null);
  const [aFacturer, setAFacturer] = useState<DocumentListe | null>(null);
  const [page, setPage] = useState(0);
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesDocuments>('documents', { page: String(page) }, [
    page,
  ]);

  const annuler = async (d: DocumentListe) => {
    try {
      await executerAction('annulerDocument', { documentId: d.id });
      relire();
    } catch (e) {
      await avertir(t(messageDe(e)));
    }
  };

  return (
    <section class="panel documentsCommerciaux">
      <div class="barreVentes">
        <button type="button" class="bouton" aria-label={t('Nouveau devis')} onClick={() => setNouveau('devis')}>
          {t('+ Nouveau devis')}
        </button>
        <button
          type="button"
          class="bouton"
          aria-label={t('Nouveau bon de commande')}
          onClick={() => setNouveau('commande')}
        >
          {t('+ Nouveau bon de commande')}
        </button>
      </div>
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && donnees.documents.length === 0 && (
        <p class="videVentes">{t('Aucun devis ni bon de commande.')}</p>
      )}
      {donnees && donnees.documents.length > 0 && (
        <table class="tableDonnees tableDocuments">
          <thead>
            <tr>
              <th>{t('Numéro')}</th>
              <th>{t('Date')}</th>
              <th>{t('Client')}</th>
              <th class="n">{t('Total')}</th>
              <th>{t('État')}</th>
              <th>
                <span class="horsEcran">{t('Actions')}</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {donnees.documents.map((d) => (
              <LigneDocument
                key={d.id}
                d={d}
                peutAnnuler={peutAnnuler}
                facturer={() => setAFacturer(d)}
                annuler={() => void annuler(d)}
              />
            ))}
          </tbody>
        </table>
      )}
      {donnees && donnees.totaux.nombre > 0 && (
        <p class="totauxListe" data-testid="totaux-documents">
          {t('{1} document(s) · {2} en attente : {3}', {
            1: formaterNombre(donnees.totaux.nombre),
            2: formaterNombre(donnees.totaux.ouverts),
            3: formaterMontant(donnees.totaux.totalOuverts),
          })}
        </p>
      )}
      {donnees && <Pagination etat={donnees} libelle={t('Devis et bons de commande')} changer={setPage} />}
      {nouveau && donnees && (
        <FormulaireDocument
          type={nouveau}
          donnees={donnees}
          fermer={() => setNouveau(null)}
          apresEnregistrement={(d) => {
            setNouveau(null);
            setPage(0);
            relire();
            afficherMessage(t('{1} enregistré', { 1: d.numero }));
          }}
        />
      )}
      {aFacturer && (
        <DialogueFacturation
          document={aFacturer}
          fermer={() => setAFacturer(null)}
          apresFacturation={(venteNumero) => {
            const numero = aFacturer.numero;
            setAFacturer(null);
            relire();
            afficherMessage(t('Facture {1} créée à partir de {2}', { 1: venteNumero, 2: numero }));
          }}
        />
      )}
    </section>
  );
}
