// The "Comptabilité simplifiée" screen: the journal generated from the records and the balance
// of the accounts for a year or a month, each exported as CSV for the accountant. The server
// builds the lines, the totals and the files; this screen only shows and saves them.
import { useState } from 'preact/hooks';
import { demanderDocument, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { parametresTri, type EtatTri } from '../../commun/tri';
import { avertir } from '../../commun/messages';
import { t } from '../../i18n/traduire';
import { exporterCsv } from '../../impression/exporter-csv';
import type { ProprietesEcran } from '../types';
import { choixDesMois } from './mois';
import { Rapprochement } from './rapprochement';
import { TableBalance } from './table-balance';
import { TableJournal } from './table-journal';
import type { DonneesComptabilite, FichierCsv } from './types';

type Onglet = 'journal' | 'balance' | 'rapprochement';

function Onglets({ onglet, choisir }: { onglet: Onglet; choisir(o: Onglet): void }) {
  const bouton = (id: Onglet, libelle: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={id === onglet}
      class={id === onglet ? 'bouton' : 'bouton secondaire'}
      onClick={() => choisir(id)}
    >
      {libelle}
    </button>
  );
  return (
    <div class="ongletsComptabilite" role="tablist">
      {bouton('journal', t('Journal'))}
      {bouton('balance', t('Balance'))}
      {bouton('rapprochement', t('Rapprochement bancaire'))}
    </div>
  );
}

interface ProprietesBarre {
  donnees: DonneesComptabilite | null;
  annee: number | null;
  mois: number;
  choisirAnnee(a: number): void;
  choisirMois(m: number): void;
  exporter(): void;
}

function BarreComptabilite({ donnees, annee, mois, choisirAnnee, choisirMois, exporter }: ProprietesBarre) {
  const anneeAffichee = annee ?? donnees?.annee;
  return (
    <div class="barreComptabilite">
      <label>
        <span>{t('Année')}</span>
        <select
          aria-label={t('Année')}
          value={String(anneeAffichee ?? '')} onChange={(e) => choisirAnnee(Number(e.currentTarget.value))}>
          {(donnees?.annees ?? []).map((a) => (
            <option key={a} value={String(a)}>
              {String(a)}
            </option>
          ))}
        </select>
      </label>
      <label>
        <span>{t('Mois')}</span>
        <select aria-label={t('Mois')} value={String(mois)} onChange={(e) => choisirMois(Number(e.currentTarget.value))}>
          {choixDesMois().map((m) => (
            <option key={m.valeur} value={String(m.valeur)}>
              {m.libelle}
            </option>
          ))}
        </select>
      </label>
      {donnees && (
        <span data-testid="equilibre" class={donnees.equilibre ? 'badgeEquilibre equilibre' : 'badgeEquilibre desequilibre'}>
          {t(donnees.equilibre ? 'Équilibré : débit = crédit' : 'Déséquilibre')}
        </span>
      )}
      <span class="espaceur" />
      <button type="button" class="bouton" disabled={!donnees} onClick={exporter}>
        {t('Exporter pour le comptable (CSV)')}
      </button>
    </div>
  );
}

export function Comptabilite({ afficherMessage }: ProprietesEcran) {
  const [onglet, setOnglet] = useState<Onglet>('journal');
  const [annee, setAnnee] = useState<number | null>(null);
  const [mois, setMois] = useState(0);
  const [tri, setTri] = useState<EtatTri>(null);
  // Without a chosen year the server answers for the current one.
  const parametres: Record<string, string> = { mois: String(mois), ...parametresTri(tri) };
  if (annee !== null) parametres.annee = String(annee);
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesComptabilite>('comptabilite', parametres, [
    annee,
    mois,
    tri?.cle,
    tri?.sens,
  ]);

  const exporter = async () => {
    if (!donnees) return;
    let fichier: FichierCsv;
    try {
      fichier = await demanderDocument<FichierCsv>(onglet === 'balance' ? 'balanceCsv' : 'journalCsv', {
        annee: donnees.annee,
        mois,
      });
    } catch (e) {
      await avertir(t(messageDe(e)));
      return;
    }
    await exporterCsv(fichier.nomFichier, () => fichier.contenu, afficherMessage);
  };

  return (
    <div class="comptabilite">
      <Onglets onglet={onglet} choisir={setOnglet} />
      {onglet === 'rapprochement' ? (
        <Rapprochement signalerChangement={relire} />
      ) : (
        <section class="panel">
          <BarreComptabilite
            donnees={donnees}
            annee={annee}
            mois={mois}
            choisirAnnee={setAnnee}
            choisirMois={setMois}
            exporter={() => void exporter()}
          />
          <p class="noteComptabilite">
            {t(
              "Document de gestion préparatoire, à faire valider par un comptable. Les écritures sont créées toutes seules à partir de vos ventes, achats et mouvements d'argent.",
            )}
          </p>
          {echecLecture !== null && (
            <p class="erreurStockage" role="alert">
              {echecLecture}
            </p>
          )}
          {donnees && (onglet === 'journal' ? <TableJournal donnees={donnees} tri={tri} trier={setTri} /> : <TableBalance donnees={donnees} />)}
        </section>
      )}
    </div>
  );
}
