// The "Finances" screen: the period, the money available and what came in and went out, the
// profit and how it is made up, the accounts, the operations a person enters, the cash count, the
// movements and their CSV export. Every figure comes from the server, read again after each save.
import { useState } from 'preact/hooks';
import { demanderDocument } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { formaterMontant } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import { exporterCsv } from '../../impression/exporter-csv';
import type { ProprietesEcran } from '../types';
import { CartesComptes } from './cartes-comptes';
import { DialogueComptage } from './dialogue-comptage';
import { DialogueCompte } from './dialogue-compte';
import { DialogueMotif } from './dialogue-motif';
import { DialogueOperation } from './dialogue-operation';
import { Figures } from './figures';
import { TableFlux } from './table-flux';
import { PERIODES, SAISIES } from './textes';
import type { CompteFinances, DonneesFinances, LigneFlux, Periode, TypeSaisi, ValeursCompte } from './types';

type Ouvert =
  | { sorte: 'operation'; type: TypeSaisi }
  | { sorte: 'compte'; valeurs: ValeursCompte }
  | { sorte: 'comptage'; compte: CompteFinances }
  | { sorte: 'annulation'; ligne: LigneFlux };

const NOUVEAU_COMPTE: ValeursCompte = { nom: '', type: 'banque', soldeOuverture: '0', actif: true };

function valeursDe(c: CompteFinances): ValeursCompte {
  return { id: c.id, nom: c.nom, type: c.type, soldeOuverture: String(c.soldeOuverture), actif: c.actif };
}

function BarrePeriode({ periode, choisir }: { periode: Periode; choisir(p: Periode): void }) {
  return (
    <div class="barrePeriode" role="group" aria-label={t('Période')}>
      {PERIODES.map((p) => (
        <button
          key={p.valeur}
          type="button"
          class={p.valeur === periode ? 'bouton' : 'bouton secondaire'}
          aria-pressed={p.valeur === periode}
          onClick={() => choisir(p.valeur)}
        >
          {t(p.libelle)}
        </button>
      ))}
    </div>
  );
}

interface ProprietesOutils {
  comptes: CompteFinances[];
  compteId: string;
  filtrer(id: string): void;
  saisir(type: TypeSaisi): void;
  exporter(): void;
}

function BarreOutils({ comptes, compteId, filtrer, saisir, exporter }: ProprietesOutils) {
  return (
    <div class="barreFinances">
      {SAISIES.map((s) => (
        <button key={s.type} type="button" class="bouton" onClick={() => saisir(s.type)}>
          {s.marque && <span aria-hidden="true">{`${s.marque} `}</span>}
          {t(s.libelle)}
        </button>
      ))}
      <span class="espaceur" />
      <select aria-label={t('Compte')} value={compteId} onChange={(e) => filtrer(e.currentTarget.value)}>
        <option value="">{t('Tous les comptes')}</option>
        {comptes.map((c) => (
          <option key={c.id} value={c.id}>
            {nomAffiche(c.nom)}
          </option>
        ))}
      </select>
      <button type="button" class="bouton" onClick={exporter}>
        {t('Exporter (CSV)')}
      </button>
    </div>
  );
}

export function Finances({ coquille, afficherMessage }: ProprietesEcran) {
  const [periode, setPeriode] = useState<Periode>('mois');
  const [compteId, setCompteId] = useState('');
  const [ouvert, setOuvert] = useState<Ouvert | null>(null);
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesFinances>('finances', { periode, compteId }, [
    periode,
    compteId,
  ]);

  const apres = (message: string) => {
    setOuvert(null);
    relire();
    if (message) afficherMessage(message);
  };

  const exporter = () =>
    void exporterCsv(
      `tresorerie-${periode}.csv`,
      async () => (await demanderDocument<{ contenu: string }>('tresorerieCsv', { periode, compteId })).contenu,
      afficherMessage,
    );

  return (
    <div class="finances">
      <section class="panel">
        <BarrePeriode periode={periode} choisir={setPeriode} />
        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}
        {donnees && <Figures donnees={donnees} />}
      </section>
      {donnees && (
        <CartesComptes
          comptes={donnees.comptes}
          compter={(compte) => setOuvert({ sorte: 'comptage', compte })}
          modifier={(c) => setOuvert({ sorte: 'compte', valeurs: valeursDe(c) })}
          nouveau={() => setOuvert({ sorte: 'compte', valeurs: NOUVEAU_COMPTE })}
        />
      )}
      <section class="panel">
        <BarreOutils
          comptes={donnees?.comptes ?? []}
          compteId={compteId}
          filtrer={setCompteId}
          saisir={(type) => setOuvert({ sorte: 'operation', type })}
          exporter={exporter}
        />
        {donnees && (
          <TableFlux
            flux={donnees.flux}
            peutAnnuler={coquille.peut.annuler}
            annuler={(ligne) => setOuvert({ sorte: 'annulation', ligne })}
          />
        )}
      </section>
      {donnees && ouvert?.sorte === 'operation' && (
        <DialogueOperation
          type={ouvert.type}
          donnees={donnees}
          fermer={() => setOuvert(null)}
          apresEnregistrement={(libelle) => apres(t('{1} enregistré(e)', { 1: libelle }))}
        />
      )}
      {donnees && ouvert?.sorte === 'compte' && (
        <DialogueCompte depart={ouvert.valeurs} donnees={donnees} fermer={() => setOuvert(null)} apresEnregistrement={() => apres('')} />
      )}
      {ouvert?.sorte === 'comptage' && (
        <DialogueComptage
          compte={ouvert.compte}
          fermer={() => setOuvert(null)}
          apresComptage={(ecart) =>
            apres(ecart === 0 ? t('Caisse juste : aucun écart') : t('Écart de {1} enregistré', { 1: formaterMontant(ecart) }))
          }
        />
      )}
      {ouvert?.sorte === 'annulation' && (
        <DialogueMotif ligne={ouvert.ligne} fermer={() => setOuvert(null)} apresAnnulation={() => apres('')} />
      )}
    </div>
  );
}
