// The suppliers screen: what is owed and bought this month, the supplier file with its debts, the
// purchases with their voucher and cancellation, the supplier payments, and the dialogs that
// record them. Every figure comes from the server and is read again after each save; the two long
// lists come one page at a time, with their totals over every row, for every supplier or one.
import { useState } from 'preact/hooks';
import { demanderDocument, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { EnteteTriable, parametresTri, type EtatTri } from '../../commun/tri';
import { Pagination } from '../../commun/pagination';
import { formaterDate, formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import type { ProprietesEcran } from '../types';
import { DialogueMotif } from './dialogue-motif';
import { DialoguePaiement } from './dialogue-paiement';
import { FormulaireAchat } from './formulaire-achat';
import { FormulaireFournisseur } from './formulaire-fournisseur';
import type { Achat, DonneesFournisseurs, Fournisseur, PaiementFournisseur } from './types';

type Ouvert =
  | { sorte: 'fournisseur'; fournisseur: Fournisseur | null }
  | { sorte: 'achat' }
  | { sorte: 'paiement'; fournisseur: Fournisseur }
  | { sorte: 'annulation'; achat: Achat }
  | null;

function Statistiques({ donnees }: { donnees: DonneesFournisseurs }) {
  const s = donnees.statistiques;
  return (
    <div class="statsFournisseurs">
      <div class={s.dettes > 0 ? 'statFournisseur alerte' : 'statFournisseur'}>
        <span class="etiquetteStat">{t('Je dois aux fournisseurs')}</span>
        <strong data-testid="dettes-fournisseurs">{formaterMontant(s.dettes)}</strong>
      </div>
      <div class="statFournisseur">
        <span class="etiquetteStat">{t('Achats ce mois')}</span>
        <strong>{formaterMontant(s.achatsMois)}</strong>
      </div>
      <div class="statFournisseur">
        <span class="etiquetteStat">{t('Fournisseurs')}</span>
        <strong>{formaterNombre(s.fournisseurs)}</strong>
      </div>
    </div>
  );
}

interface ProprietesTableFournisseurs {
  fournisseurs: Fournisseur[];
  payer(f: Fournisseur): void;
  modifier(f: Fournisseur): void;
}

function TableFournisseurs({ fournisseurs, payer, modifier }: ProprietesTableFournisseurs) {
  if (fournisseurs.length === 0) return <p class="videFournisseurs">{t("Aucun fournisseur pour l'instant.")}</p>;
  return (
    <table class="tableDonnees tableFournisseurs">
      <thead>
        <tr>
          <th>{t('Fournisseur')}</th>
          <th>{t('Téléphone')}</th>
          <th class="n">{t('Je dois')}</th>
          <th>
            <span class="horsEcran">{t('Actions')}</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {fournisseurs.map((f) => (
          <tr key={f.id}>
            <td>
              <strong>{f.nom}</strong>
              <br />
              <small>{f.code}</small>
            </td>
            <td>{f.telephone}</td>
            <td class="n" data-testid={`dette-${f.nom}`}>
              {f.du > 0 ? formaterMontant(f.du) : '—'}
            </td>
            <td>
              <div class="actionsFournisseur">
                {f.du > 0 && (
                  <button type="button" class="bouton" onClick={() => payer(f)}>
                    {t('Payer')}
                  </button>
                )}
                <button type="button" class="bouton" onClick={() => modifier(f)}>
                  {t('Modifier')}
                </button>
              </div>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

interface ProprietesTableAchats {
  achats: Achat[];
  peutAnnuler: boolean;
  imprimer(a: Achat): void;
  annuler(a: Achat): void;
  tri: EtatTri;
  trier(tri: EtatTri): void;
}

function TableAchats({ achats, peutAnnuler, imprimer, annuler, tri, trier }: ProprietesTableAchats) {
  const entete = { tri, changer: trier };
  if (achats.length === 0) return <p class="videFournisseurs">{t("Aucun achat pour l'instant.")}</p>;
  return (
    <table class="tableDonnees tableAchats">
      <thead>
        <tr>
          <EnteteTriable cle="numero" {...entete}>
            {t('Numéro')}
          </EnteteTriable>
          <EnteteTriable cle="date" {...entete}>
            {t('Date')}
          </EnteteTriable>
          <th>{t('Fournisseur')}</th>
          <th>{t('Articles')}</th>
          <EnteteTriable cle="total" classe="n" {...entete}>
            {t('Total')}
          </EnteteTriable>
          <EnteteTriable cle="paye" classe="n" {...entete}>
            {t("Payé à l'achat")}
          </EnteteTriable>
          <th>
            <span class="horsEcran">{t('Actions')}</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {achats.map((a) => (
          <tr key={a.id} class={a.annule ? 'ligneAnnulee' : undefined} data-testid={`achat-${a.numero}`}>
            <td>
              <strong>{a.numero}</strong>
            </td>
            <td>{formaterDate(a.date)}</td>
            <td>{a.fournisseur}</td>
            <td>{a.articles}</td>
            <td class="n">{formaterMontant(a.total)}</td>
            <td class="n">{formaterMontant(a.paye)}</td>
            <td>
              <div class="actionsFournisseur">
                <button type="button" class="bouton" onClick={() => imprimer(a)}>
                  {t("Bon d'achat")}
                </button>
                {peutAnnuler && !a.annule && (
                  <button type="button" class="bouton danger" onClick={() => annuler(a)}>
                    {t('Annuler')}
                  </button>
                )}
              </div>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function TablePaiements({ paiements }: { paiements: PaiementFournisseur[] }) {
  if (paiements.length === 0) return <p class="videFournisseurs">{t("Aucun paiement pour l'instant.")}</p>;
  return (
    <table class="tableDonnees tablePaiementsFournisseurs">
      <thead>
        <tr>
          <th>{t('Numéro')}</th>
          <th>{t('Date')}</th>
          <th>{t('Fournisseur')}</th>
          <th>{t('Mode')}</th>
          <th class="n">{t('Montant')}</th>
        </tr>
      </thead>
      <tbody>
        {paiements.map((p) => (
          <tr key={p.id} data-testid={`paiement-${p.numero}`}>
            <td>
              <strong>{p.numero}</strong>
            </td>
            <td>{formaterDate(p.date)}</td>
            <td>{p.fournisseur}</td>
            <td>{t(p.mode)}</td>
            <td class="n">{formaterMontant(p.montant)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

interface ProprietesFiltre {
  fournisseurs: Fournisseur[];
  choisi: string;
  choisir(id: string): void;
}

/** Narrows both lists to one supplier's records: that supplier's detail. */
function FiltreFournisseur({ fournisseurs, choisi, choisir }: ProprietesFiltre) {
  return (
    <label class="champ filtreFournisseur">
      <span>{t('Fournisseur')}</span>
      <select aria-label={t('Fournisseur')} value={choisi} onChange={(e) => choisir(e.currentTarget.value)}>
        <option value="">{t('Tous les fournisseurs')}</option>
        {fournisseurs.map((f) => (
          <option key={f.id} value={f.id}>
            {f.nom}
          </option>
        ))}
      </select>
    </label>
  );
}

export function Fournisseurs({ coquille, afficherMessage }: ProprietesEcran) {
  const [ouvert, setOuvert] = useState<Ouvert>(null);
  const [erreur, setErreur] = useState<string | null>(null);
  const [pageAchats, setPageAchats] = useState(0);
  const [triAchats, setTriAchats] = useState<EtatTri>(null);
  const [pagePaiements, setPagePaiements] = useState(0);
  const [fournisseurId, setFournisseurId] = useState('');
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesFournisseurs>(
    'fournisseurs',
    {
      pageAchats: String(pageAchats),
      pagePaiements: String(pagePaiements),
      fournisseurId,
      ...parametresTri(triAchats),
    },
    [pageAchats, pagePaiements, fournisseurId, triAchats?.cle, triAchats?.sens],
  );

  const fermer = () => setOuvert(null);
  // What was just recorded is the newest record: the first pages show it.
  const apres = (message?: string) => {
    setOuvert(null);
    setPageAchats(0);
    setPagePaiements(0);
    relire();
    if (message) afficherMessage(message);
  };
  const choisirFournisseur = (id: string) => {
    setFournisseurId(id);
    setPageAchats(0);
    setPagePaiements(0);
  };

  const imprimer = async (a: Achat) => {
    setErreur(null);
    try {
      const doc = await demanderDocument<{ html: string; reference: string; kind: string }>('bonAchat', {
        achatId: a.id,
      });
      await ouvrirDocument(doc.html, doc.reference, doc.kind);
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  const annuler = async (achat: Achat, motif: string) => {
    await executerAction('annulerAchat', { achatId: achat.id, motif });
    apres();
  };

  const message = echecLecture ?? erreur;
  return (
    <div class="fournisseurs">
      <section class="panel">
        {message !== null && (
          <p class="erreurStockage" role="alert">
            {message}
          </p>
        )}
        {donnees && <Statistiques donnees={donnees} />}
        <div class="barreFournisseurs">
          <button
            type="button"
            class="bouton"
            aria-label={t('Nouveau fournisseur')}
            onClick={() => setOuvert({ sorte: 'fournisseur', fournisseur: null })}
          >
            {t('+ Nouveau fournisseur')}
          </button>
          <button
            type="button"
            class="bouton principal"
            aria-label={t('Nouvel achat')}
            disabled={!donnees || donnees.fournisseurs.length === 0}
            onClick={() => setOuvert({ sorte: 'achat' })}
          >
            {t('+ Nouvel achat')}
          </button>
        </div>
        {donnees && (
          <TableFournisseurs
            fournisseurs={donnees.fournisseurs}
            payer={(f) => setOuvert({ sorte: 'paiement', fournisseur: f })}
            modifier={(f) => setOuvert({ sorte: 'fournisseur', fournisseur: f })}
          />
        )}
      </section>

      {donnees && (
        <section class="panel">
          <div class="enteteAchats">
            <h3>{t('Achats')}</h3>
            {donnees.fournisseurs.length > 0 && (
              <FiltreFournisseur
                fournisseurs={donnees.fournisseurs}
                choisi={donnees.fournisseurId ?? ''}
                choisir={choisirFournisseur}
              />
            )}
          </div>
          <TableAchats
            achats={donnees.achats}
            peutAnnuler={coquille.peut.annuler}
            imprimer={imprimer}
            annuler={(a) => setOuvert({ sorte: 'annulation', achat: a })}
            tri={triAchats}
            trier={(nouveau) => {
              // The server sorts every purchase, so another order starts from the first page.
              setTriAchats(nouveau);
              setPageAchats(0);
            }}
          />
          {donnees.totauxAchats.nombre > 0 && (
            <p class="totauxListe" data-testid="totaux-achats">
              {t("{1} achat(s) · total {2} · payé à l'achat {3}", {
                1: formaterNombre(donnees.totauxAchats.nombre),
                2: formaterMontant(donnees.totauxAchats.total),
                3: formaterMontant(donnees.totauxAchats.paye),
              })}
            </p>
          )}
          <Pagination etat={donnees.pageAchats} libelle={t('Achats')} changer={setPageAchats} />
        </section>
      )}

      {donnees && (
        <section class="panel">
          <h3>{t('Paiements aux fournisseurs')}</h3>
          <TablePaiements paiements={donnees.paiements} />
          {donnees.totauxPaiements.nombre > 0 && (
            <p class="totauxListe" data-testid="totaux-paiements">
              {t('{1} paiement(s) · total {2}', {
                1: formaterNombre(donnees.totauxPaiements.nombre),
                2: formaterMontant(donnees.totauxPaiements.montant),
              })}
            </p>
          )}
          <Pagination
            etat={donnees.pagePaiements}
            libelle={t('Paiements aux fournisseurs')}
            changer={setPagePaiements}
          />
        </section>
      )}

      {ouvert?.sorte === 'fournisseur' && (
        <FormulaireFournisseur fournisseur={ouvert.fournisseur} fermer={fermer} apresEnregistrement={() => apres()} />
      )}
      {ouvert?.sorte === 'achat' && donnees && (
        <FormulaireAchat
          donnees={donnees}
          fermer={fermer}
          apresEnregistrement={(a) => apres(t('Achat {1} enregistré : le stock est mis à jour', { 1: a.numero }))}
        />
      )}
      {ouvert?.sorte === 'paiement' && (
        <DialoguePaiement
          fournisseur={ouvert.fournisseur}
          fermer={fermer}
          apresEnregistrement={() => apres(t('Paiement au fournisseur enregistré'))}
        />
      )}
      {ouvert?.sorte === 'annulation' && (
        <DialogueMotif fermer={fermer} repondre={(motif) => annuler(ouvert.achat, motif)} />
      )}
    </div>
  );
}
