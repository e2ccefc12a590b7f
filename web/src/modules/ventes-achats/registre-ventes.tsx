// The register tab: the period's figures, the sales of the period matching the search a page at
// a time, their reprints and cancellation, and the CSV export. The server filters, sums, pages
// and builds the files.
import { useState } from 'preact/hooks';
import { demanderDocument, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { Pagination } from '../../commun/pagination';
import { EnteteTriable, parametresTri, type EtatTri } from '../../commun/tri';
import { formaterJourEtHeure, formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { exporterCsv } from '../../impression/exporter-csv';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import { DialogueAnnulation } from './dialogue-annulation';
import type { DonneesRegistre, LigneRegistre, PageImprimable, Periode } from './types';

const PERIODES: readonly { valeur: Periode; libelle: string }[] = [
  { valeur: 'jour', libelle: "Aujourd'hui" },
  { valeur: 'semaine', libelle: 'Cette semaine' },
  { valeur: 'mois', libelle: 'Ce mois' },
  { valeur: 'tout', libelle: 'Tout' },
];

interface Proprietes {
  peutAnnuler: boolean;
  afficherMessage(texte: string): void;
}

async function reimprimer(nom: 'recuVente' | 'factureVente', venteId: string) {
  try {
    const page = await demanderDocument<PageImprimable>(nom, { venteId });
    await ouvrirDocument(page.html, page.reference, page.kind);
  } catch (e) {
    await avertir(t(messageDe(e)));
  }
}

function Statistiques({ donnees }: { donnees: DonneesRegistre }) {
  const r = donnees.resume;
  return (
    <div class="statsVentes">
      <div class="statVente">
        <span class="etiquetteStat">{t('Ventes')}</span>
        <strong data-testid="stat-ventes">{formaterMontant(r.ventes)}</strong>
        <small>{t('{1} vente(s)', { 1: formaterNombre(r.nombre) })}</small>
      </div>
      <div class="statVente">
        <span class="etiquetteStat">{t('Encaissé')}</span>
        <strong data-testid="stat-encaisse">{formaterMontant(r.encaisse)}</strong>
      </div>
      <div class="statVente alerte">
        <span class="etiquetteStat">{t('Vendu à crédit')}</span>
        <strong data-testid="stat-credits">{formaterMontant(r.credits)}</strong>
      </div>
      <div class="statVente">
        <span class="etiquetteStat">{t('Panier moyen')}</span>
        <strong data-testid="stat-panier">{formaterMontant(r.panierMoyen)}</strong>
      </div>
    </div>
  );
}

function LigneVente({ v, peutAnnuler, annuler }: { v: LigneRegistre; peutAnnuler: boolean; annuler(): void }) {
  return (
    <tr data-testid={`vente-${v.numero}`} class={v.annulee ? 'ligneAnnulee' : undefined}>
      <td>
        <strong>{v.numero}</strong>
        {v.annulee && (
          <>
            <br />
            <small>{`${t('Annulée')} : ${v.motifAnnulation}`}</small>
          </>
        )}
      </td>
      <td>{formaterJourEtHeure(v.date)}</td>
      <td>{v.nomClient || '—'}</td>
      <td>{v.articles}</td>
      <td class="n">{formaterMontant(v.total)}</td>
      <td class="n">{v.reste > 0 ? formaterMontant(v.reste) : ''}</td>
      <td>
        <div class="actionsVente">
          <button type="button" class="bouton" onClick={() => void reimprimer('recuVente', v.id)}>
            {t('Reçu')}
          </button>
          <button type="button" class="bouton" onClick={() => void reimprimer('factureVente', v.id)}>
            {t('Facture')}
          </button>
          {!v.annulee && peutAnnuler && (
            <button type="button" class="bouton danger" onClick={annuler}>
              {t('Annuler')}
            </button>
          )}
        </div>
      </td>
    </tr>
  );
}

export function RegistreVentes({ peutAnnuler, afficherMessage }: Proprietes) {
  const [periode, setPeriode] = useState<Periode>('jour');
  const [recherche, setRecherche] = useState('');
  const [page, setPage] = useState(0);
  const [tri, setTri] = useState<EtatTri>(null);
  const [aAnnuler, setAAnnuler] = useState<LigneRegistre | null>(null);
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesRegistre>(
    'ventes',
    { periode, recherche, page: String(page), ...parametresTri(tri) },
    [periode, recherche, page, tri?.cle, tri?.sens],
  );
  // Another period or search starts again from its first page.
  const choisirPeriode = (p: Periode) => {
    setPeriode(p);
    setPage(0);
  };
  const chercher = (texte: string) => {
    setRecherche(texte);
    setPage(0);
  };
  // The server sorts every row of the period, so another order starts from the first page too.
  const trier = (nouveau: EtatTri) => {
    setTri(nouveau);
    setPage(0);
  };
  const entete = { tri, changer: trier };

  const exporter = () =>
    void exporterCsv(
      `ventes-${periode}.csv`,
      async () => (await demanderDocument<{ contenu: string }>('ventesCsv', { periode, recherche })).contenu,
      afficherMessage,
    );

  return (
    <section class="panel registreVentes">
      {donnees && <Statistiques donnees={donnees} />}
      <div class="barreVentes">
        {PERIODES.map((p) => (
          <button
            key={p.valeur}
            type="button"
            class={p.valeur === periode ? 'bouton' : 'bouton secondaire'}
            aria-pressed={p.valeur === periode}
            onClick={() => choisirPeriode(p.valeur)}
          >
            {t(p.libelle)}
          </button>
        ))}
        <input
          type="search"
          class="rechercheVentes"
          aria-label={t('Chercher : numéro, client, article')}
          placeholder={t('Chercher : numéro, client, article')}
          value={recherche}
          onInput={(e) => chercher(e.currentTarget.value)}
        />
        <span class="espaceur" />
        <button type="button" class="bouton" onClick={exporter}>
          {t('Exporter (CSV)')}
        </button>
      </div>
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && donnees.ventes.length === 0 && <p class="videVentes">{t('Aucune vente sur cette période.')}</p>}
      {donnees && donnees.ventes.length > 0 && (
        <table class="tableDonnees tableVentes">
          <thead>
            <tr>
              <EnteteTriable cle="numero" {...entete}>
                {t('Numéro')}
              </EnteteTriable>
              <EnteteTriable cle="date" {...entete}>
                {t('Date')}
              </EnteteTriable>
              <th>{t('Client')}</th>
              <th>{t('Articles')}</th>
              <EnteteTriable cle="total" classe="n" {...entete}>
                {t('Total')}
              </EnteteTriable>
              <EnteteTriable cle="reste" classe="n" {...entete}>
                {t('Reste dû')}
              </EnteteTriable>
              <th>
                <span class="horsEcran">{t('Actions')}</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {donnees.ventes.map((v) => (
              <LigneVente key={v.id} v={v} peutAnnuler={peutAnnuler} annuler={() => setAAnnuler(v)} />
            ))}
          </tbody>
        </table>
      )}
      {donnees && <Pagination etat={donnees} libelle={t('Ventes et factures')} changer={setPage} />}
      {aAnnuler && (
        <DialogueAnnulation
          vente={aAnnuler}
          fermer={() => setAAnnuler(null)}
          apresAnnulation={() => {
            setAAnnuler(null);
            relire();
            afficherMessage(t('Vente annulée : elle reste visible, barrée'));
          }}
        />
      )}
    </section>
  );
}
