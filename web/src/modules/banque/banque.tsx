// The "Banque & prêts" screen: the capital still due and the running loans, the table of loans
// with their next instalment, paying it from the loan's own account, and the dialogs of a new
// loan and of a loan's schedule. Every figure comes from the server, read again after each save.
import { useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { formaterDate, formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { DialogueEcheancier } from './dialogue-echeancier';
import { DialoguePret } from './dialogue-pret';
import type { DonneesBanque, PretEcran } from './types';

type Ouvert = { sorte: 'nouveau' } | { sorte: 'echeancier'; pret: PretEcran };

const NOTE =
  'Chaque échéance payée sort du compte choisi : le capital rembourse la dette, seuls les intérêts diminuent le bénéfice. Rappel dans les Alertes 3 jours avant. Le dossier de financement pour la banque arrive avec le Plan d\'affaires.';

function ProchaineEcheance({ pret }: { pret: PretEcran }) {
  const p = pret.prochaine;
  if (p === null) return <span class="badgePret rembourse">{t('Remboursé')}</span>;
  return (
    <span>
      {formaterDate(p.date)} · <strong>{formaterMontant(p.total)}</strong>{' '}
      <small>({t('n° {1} sur {2}', { 1: p.n, 2: pret.nombreEcheances })})</small>
    </span>
  );
}

interface ProprietesLigne {
  pret: PretEcran;
  enCours: boolean;
  voir(): void;
  payer(): void;
}

function LignePret({ pret, enCours, voir, payer }: ProprietesLigne) {
  return (
    <tr data-testid={`restant-${pret.preteur}`} class={pret.annule ? 'annule' : undefined}>
      <td>
        <strong>{pret.numero}</strong>
        <small class="conditionsPret">
          {formaterNombre(pret.tauxAnnuel)} % · {formaterNombre(pret.dureeMois)} {t('mois')}
        </small>
      </td>
      <td>{pret.preteur}</td>
      <td class="n">{formaterMontant(pret.montant)}</td>
      <td class="n">{formaterMontant(pret.restantDu)}</td>
      <td class="prochaineEcheance">
        <ProchaineEcheance pret={pret} />
      </td>
      <td class="n">{formaterMontant(pret.coutTotal)}</td>
      <td class="actionsPret">
        <div>
          <button type="button" class="bouton petit" onClick={voir}>
            {t('Échéancier')}
          </button>
          {pret.prochaine !== null && !pret.annule && (
            <button type="button" class="bouton principal petit" disabled={enCours} onClick={payer}>
              {t("Payer l'échéance")}
            </button>
          )}
        </div>
      </td>
    </tr>
  );
}

function TablePrets(props: { prets: PretEcran[]; payant: string | null; voir(p: PretEcran): void; payer(p: PretEcran): void }) {
  if (props.prets.length === 0) return <p class="videBanque">{t('Aucun prêt enregistré.')}</p>;
  return (
    <div class="defilementPrets">
      <table class="tableDonnees tablePrets">
        <thead>
          <tr>
            <th>{t('Prêt')}</th>
            <th>{t('Prêteur')}</th>
            <th class="n">{t('Montant')}</th>
            <th class="n">{t('Restant dû')}</th>
            <th>{t('Prochaine échéance')}</th>
            <th class="n">{t('Coût total du crédit')}</th>
            <th>
              <span class="horsEcran">{t('Actions')}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {props.prets.map((p) => (
            <LignePret key={p.id} pret={p} enCours={props.payant === p.id} voir={() => props.voir(p)} payer={() => props.payer(p)} />
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function Banque({ afficherMessage }: ProprietesEcran) {
  const [ouvert, setOuvert] = useState<Ouvert | null>(null);
  const [payant, setPayant] = useState<string | null>(null);
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesBanque>('banque', undefined, []);

  const fermer = () => {
    setOuvert(null);
    // A loan whose operations were refused is stored all the same.
    relire();
  };

  const payer = async (pret: PretEcran) => {
    if (payant !== null) return;
    setPayant(pret.id);
    try {
      await executerAction('payerEcheance', { pretId: pret.id });
      afficherMessage(t('Échéance payée'));
    } catch (e) {
      await avertir(t(messageDe(e)));
    } finally {
      setPayant(null);
      relire();
    }
  };

  return (
    <div class="banque">
      <section class="panel">
        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}
        {donnees && (
          <div class="figuresBanque">
            <div class="figureFinances">
              <span class="etiquetteFigure">{t('Capital restant dû')}</span>
              <strong data-testid="restant-du">{formaterMontant(donnees.capitalRestantDu)}</strong>
            </div>
            <div class="figureFinances">
              <span class="etiquetteFigure">{t('Prêts en cours')}</span>
              <strong data-testid="prets-en-cours">{formaterNombre(donnees.pretsEnCours)}</strong>
            </div>
          </div>
        )}
      </section>
      <section class="panel">
        <div class="barreBanque">
          <button type="button" class="bouton principal" disabled={!donnees} onClick={() => setOuvert({ sorte: 'nouveau' })}>
            <span aria-hidden="true">+ </span>
            {t('Nouveau prêt')}
          </button>
        </div>
        {donnees && (
          <TablePrets prets={donnees.prets} payant={payant} voir={(pret) => setOuvert({ sorte: 'echeancier', pret })} payer={(p) => void payer(p)} />
        )}
        <p class="noteBanque">{t(NOTE)}</p>
      </section>
      {donnees && ouvert?.sorte === 'nouveau' && (
        <DialoguePret
          donnees={donnees}
          fermer={fermer}
          apresEnregistrement={(numero) => {
            fermer();
            afficherMessage(t('Prêt {1} enregistré', { 1: numero }));
          }}
        />
      )}
      {ouvert?.sorte === 'echeancier' && <DialogueEcheancier pret={ouvert.pret} fermer={() => setOuvert(null)} afficherMessage={afficherMessage} />}
    </div>
  );
}
