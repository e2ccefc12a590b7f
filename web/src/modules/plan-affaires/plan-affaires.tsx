// The "Plan d'affaires" screen: the plan typed in sections, every change saved at once and the
// forecast the server computes shown with it; the funding file prepared for a bank.
import { useEffect, useRef, useState } from 'preact/hooks';
import { demanderDocument, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { formaterDateHeure, formaterMontant, formaterNombre, nomCourtDuMois } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import type { ProprietesEcran } from '../types';
import { DialogueDossier } from './dialogue-dossier';
import { EditeurMontants } from './editeur-montants';
import { montantTape, nombreBorne } from './saisie';
import type { DonneesPlan, DossierPrepare, MoisPrevision, PageImprimable, Plan, Prevision } from './types';
import './plan-affaires.css';

const moisCourt = (mois: string) => nomCourtDuMois(Number(mois.slice(5, 7)));
const milliers = (x: number) => formaterNombre(Math.round(x / 1000));

function Figures({ prevision }: { prevision: Prevision }) {
  const p = prevision;
  const total = p.total;
  return (
    <section class="figuresPlan" aria-label={t('Résultats du plan')}>
      <div class="figurePlan">
        <span>{t('Besoin total')}</span>
        <strong>{formaterMontant(p.besoinTotal)}</strong>
        <small>{t('financé : {1}', { 1: formaterMontant(p.financement) })}</small>
      </div>
      <div class={total.resultat < 0 ? 'figurePlan alerte' : 'figurePlan'}>
        <span>{t("Résultat de l'année 1")}</span>
        <strong data-testid="resultat-plan">{formaterMontant(total.resultat)}</strong>
      </div>
      <div class="figurePlan">
        <span>{t('Seuil de rentabilité (ventes par an)')}</span>
        <strong data-testid="seuil-plan">{p.seuil === null ? '—' : formaterMontant(p.seuil)}</strong>
        <small>
          {p.moisPointMort === null
            ? t('non atteint la première année')
            : t('atteint au mois {1}', { 1: p.moisPointMort })}
        </small>
      </div>
      <div class={p.tresorerieMin < 0 ? 'figurePlan alerte' : 'figurePlan'}>
        <span>{t('Trésorerie la plus basse')}</span>
        <strong data-testid="treso-min">{formaterMontant(p.tresorerieMin)}</strong>
        <small>
          {p.moisNegatifs.length > 0
            ? t('négative aux mois {1}', { 1: p.moisNegatifs.join(', ') })
            : t('jamais négative')}
        </small>
      </div>
    </section>
  );
}

function ChampMontant({ libelle, valeur, changer }: { libelle: string; valeur: number; changer(n: number): void }) {
  return (
    <label class="champ">
      <span>{libelle}</span>
      <input
        type="number"
        min="0"
        value={valeur === 0 ? '' : String(valeur)}
        onInput={(e) => changer(montantTape(e.currentTarget.valueAsNumber))}
      />
    </label>
  );
}

interface ProprietesChampNombre {
  libelle: string;
  valeur: number;
  minimum: number;
  maximum: number;
  pas?: string;
  changer(n: number): void;
}

function ChampNombre({ libelle, valeur, minimum, maximum, pas, changer }: ProprietesChampNombre) {
  return (
    <label class="champ">
      <span>{libelle}</span>
      <input
        type="number"
        min={String(minimum)}
        max={String(maximum)}
        step={pas ?? 'any'}
        value={String(valeur)}
        onInput={(e) => {
          const n = e.currentTarget.valueAsNumber;
          if (Number.isFinite(n)) changer(nombreBorne(n, minimum, maximum));
        }}
      />
    </label>
  );
}

const LIGNES: { cle: keyof MoisPrevision; libelle: string }[] = [
  { cle: 'ventes', libelle: 'Ventes' },
  { cle: 'achats', libelle: 'Achats' },
  { cle: 'charges', libelle: 'Charges fixes' },
  { cle: 'salaires', libelle: 'Salaires' },
  { cle: 'amortissements', libelle: 'Amortissements' },
  { cle: 'interets', libelle: 'Intérêts' },
  { cle: 'resultat', libelle: 'Résultat' },
];

function TableMois({ prevision, mois }: { prevision: Prevision; mois: string[] }) {
  return (
    <div class="tableDefilante">
      <table class="tablePlan" data-testid="table-plan">
        <thead>
          <tr>
            <th />
            {mois.map((m) => (
              <th key={m} class="n">
                {moisCourt(m)}
              </th>
            ))}
            <th class="n">{t('Total')}</th>
          </tr>
        </thead>
        <tbody>
          {LIGNES.map(({ cle, libelle }) => (
            <tr key={cle} class={cle === 'resultat' ? 'ligneResultat' : ''}>
              <th scope="row">{t(libelle)}</th>
              {prevision.mois.map((m, i) => (
                <td key={i} class={cle === 'resultat' && m[cle] < 0 ? 'n negatif' : 'n'}>
                  {milliers(m[cle])}
                </td>
              ))}
              <td class={cle === 'resultat' && prevision.total[cle] < 0 ? 'n negatif' : 'n'}>
                {milliers(prevision.total[cle])}
              </td>
            </tr>
          ))}
          <tr class="ligneTresorerie">
            <th scope="row">{t('Trésorerie fin de mois')}</th>
            {prevision.mois.map((m, i) => (
              <td key={i} class={m.tresorerie < 0 ? 'n negatif' : 'n'}>
                {milliers(m.tresorerie)}
              </td>
            ))}
            <td />
          </tr>
        </tbody>
      </table>
    </div>
  );
}

function Dossiers({ dossiers, titres }: { dossiers: DossierPrepare[]; titres: Map<string, string> }) {
  return (
    <details class="dossiersPrepares">
      <summary>{t('Dossiers déjà préparés ({1})', { 1: dossiers.length })}</summary>
      <ul>
        {dossiers.map((d) => (
          <li key={d.id}>
            <strong>{formaterDateHeure(d.date)}</strong> · {d.destinataire || '—'} ·{' '}
            {d.rubriques.map((r) => t(titres.get(r) ?? r)).join(', ')}
          </li>
        ))}
      </ul>
    </details>
  );
}

export function PlanAffaires({ afficherMessage }: ProprietesEcran) {
  const { donnees: lues, echecLecture } = useLectureEcran<DonneesPlan>('plan-affaires', undefined, []);
  const [donnees, setDonnees] = useState<DonneesPlan | null>(null);
  const [plan, setPlan] = useState<Plan | null>(null);
  const [dialogue, setDialogue] = useState(false);
  const [tousMois, setTousMois] = useState('');
  const derniere = useRef(0);
  const file = useRef<Promise<void>>(Promise.resolve());

  useEffect(() => {
    if (lues) {
      setDonnees(lues);
      setPlan(lues.plan);
    }
  }, [lues]);

  if (echecLecture && !donnees) return <p class="echecLecture">{echecLecture}</p>;
  if (!donnees || !plan) return <div class="registrePage planAffaires" />;

  // Each change is saved at once, one save after the other so that an older plan never lands
  // after a newer one; only the latest answer's forecast is shown.
  const changer = (modif: Partial<Plan>) => {
    const nouveau = { ...plan, ...modif };
    setPlan(nouveau);
    const numero = ++derniere.current;
    file.current = file.current.then(() =>
      executerAction<DonneesPlan>('enregistrerPlanAffaires', { plan: nouveau }).then(
        (r) => {
          if (numero === derniere.current) setDonnees(r);
        },
        (e: unknown) => void avertir(t(messageDe(e))),
      ),
    );
  };

  const titres = new Map(donnees.rubriques.map((r) => [r.id, r.titre]));
  const prevision = donnees.prevision;

  const imprimer = async (rubriques: string[], destinataire: string) => {
    try {
      const page = await demanderDocument<PageImprimable>('dossierPlan', { rubriques });
      await ouvrirDocument(page.html, page.reference, page.kind);
      const r = await executerAction<{ dossiers: DossierPrepare[] }>('noterDossierPlan', { rubriques, destinataire });
      setDonnees({ ...donnees, dossiers: r.dossiers });
      setDialogue(false);
      afficherMessage(t('Dossier de financement préparé'));
    } catch (e) {
      await avertir(t(messageDe(e)));
    }
  };

  return (
    <div class="registrePage planAffaires">
      <Figures prevision={prevision} />

      <section class="panel">
        <h2>{t('Le projet')}</h2>
        <div class="grillePlan">
          <label class="champ">
            <span>{t('Nom du projet')}</span>
            <input type="text" value={plan.nom} onInput={(e) => changer({ nom: e.currentTarget.value })} />
          </label>
          <label class="champ">
            <span>{t('Début prévu')}</span>
            <input
              type="month"
              value={plan.debut}
              onChange={(e) => {
                if (/^\d{4}-\d{2}$/.test(e.currentTarget.value)) changer({ debut: e.currentTarget.value });
              }}
            />
          </label>
        </div>
        <label class="champ">
          <span>{t('Description : quoi, pour qui, où')}</span>
          <textarea rows={3} value={plan.description} onInput={(e) => changer({ description: e.currentTarget.value })} />
        </label>
      </section>

      <section class="panel">
        <h2>{t('Investissements et financement')}</h2>
        <div class="tableDefilante">
          <table class="tableInvestissements">
            <thead>
              <tr>
                <th>{t('Investissement')}</th>
                <th>{t('Montant (FCFA)')}</th>
                <th>{t("Durée d'utilisation (ans)")}</th>
                <th>
                  <span class="horsEcran">{t('Retirer la ligne')}</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {plan.investissements.map((inv, index) => {
                const modifier = (m: Partial<typeof inv>) =>
                  changer({
                    investissements: plan.investissements.map((x, i) => (i === index ? { ...x, ...m } : x)),
                  });
                return (
                  <tr key={index}>
                    <td>
                      <input
                        type="text"
                        aria-label={t('Investissement')}
                        value={inv.libelle}
                        onInput={(e) => modifier({ libelle: e.currentTarget.value })}
                      />
                    </td>
                    <td>
                      <input
                        type="number"
                        min="0"
                        aria-label={t('Montant (FCFA)')}
                        value={inv.montant === 0 ? '' : String(inv.montant)}
                        onInput={(e) => modifier({ montant: montantTape(e.currentTarget.valueAsNumber) })}
                      />
                    </td>
                    <td>
                      <input
                        type="number"
                        min="1"
                        max="30"
                        aria-label={t("Durée d'utilisation (ans)")}
                        value={String(inv.dureeAns)}
                        onInput={(e) => {
                          const n = e.currentTarget.valueAsNumber;
                          if (Number.isFinite(n)) modifier({ dureeAns: nombreBorne(n, 1, 30) });
                        }}
                      />
                    </td>
                    <td>
                      <button
                        type="button"
                        class="bouton secondaire retirerLigne"
                        aria-label={t('Retirer la ligne')}
                        onClick={() => changer({ investissements: plan.investissements.filter((_, i) => i !== index) })}
                      >
                        ✕
                      </button>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
        <button
          type="button"
          class="bouton secondaire"
          onClick={() =>
            changer({ investissements: [...plan.investissements, { libelle: '', montant: 0, dureeAns: 5 }] })
          }
        >
          + {t('Investissement')}
        </button>
        <div class="grillePlan">
          <ChampMontant
            libelle={t('Stock de départ (FCFA)')}
            valeur={plan.stockDepart}
            changer={(n) => changer({ stockDepart: n })}
          />
          <ChampMontant
            libelle={t('Apport personnel (FCFA)')}
            valeur={plan.apport}
            changer={(n) => changer({ apport: n })}
          />
          <ChampMontant
            libelle={t('Subvention ou aide (FCFA)')}
            valeur={plan.subvention}
            changer={(n) => changer({ subvention: n })}
          />
          <ChampMontant
            libelle={t('Prêt demandé (FCFA)')}
            valeur={plan.pret.montant}
            changer={(n) => changer({ pret: { ...plan.pret, montant: n } })}
          />
          <ChampNombre
            libelle={t("Taux d'intérêt annuel (%)")}
            valeur={plan.pret.tauxAnnuel}
            minimum={0}
            maximum={100}
            pas="0.1"
            changer={(n) => changer({ pret: { ...plan.pret, tauxAnnuel: n } })}
          />
          <ChampNombre
            libelle={t('Durée du prêt (mois)')}
            valeur={plan.pret.dureeMois}
            minimum={1}
            maximum={600}
            pas="1"
            changer={(n) => changer({ pret: { ...plan.pret, dureeMois: n } })}
          />
        </div>
      </section>

      <section class="panel">
        <h2>{t('Ventes et charges prévues')}</h2>
        <div class="ventesRapides">
          <label class="champ">
            <span>{t('Même montant chaque mois')}</span>
            <input
              type="number"
              min="0"
              data-testid="ventes-tous-mois"
              value={tousMois}
              onInput={(e) => {
                setTousMois(e.currentTarget.value);
                changer({ ventes: Array<number>(12).fill(montantTape(e.currentTarget.valueAsNumber)) });
              }}
            />
          </label>
          {donnees.ventesReelles !== null && (
            <button
              type="button"
              class="bouton secondaire"
              onClick={() => changer({ ventes: Array<number>(12).fill(donnees.ventesReelles ?? 0) })}
            >
              {t('Partir de mes ventes réelles ({1} par mois)', { 1: formaterMontant(donnees.ventesReelles) })}
            </button>
          )}
        </div>
        <div class="grilleMois">
          {donnees.mois.map((m, i) => (
            <label class="champ" key={m}>
              <span>{moisCourt(m)}</span>
              <input
                type="number"
                min="0"
                value={plan.ventes[i] === 0 ? '' : String(plan.ventes[i])}
                onInput={(e) =>
                  changer({
                    ventes: plan.ventes.map((v, j) => (j === i ? montantTape(e.currentTarget.valueAsNumber) : v)),
                  })
                }
              />
            </label>
          ))}
        </div>
        <div class="grillePlan">
          <ChampNombre
            libelle={t('Achats de marchandises ou matières (% des ventes)')}
            valeur={plan.tauxAchat}
            minimum={0}
            maximum={100}
            changer={(n) => changer({ tauxAchat: n })}
          />
          <ChampMontant
            libelle={t('Salaires par mois (FCFA)')}
            valeur={plan.salaires}
            changer={(n) => changer({ salaires: n })}
          />
          <ChampNombre
            libelle={t('Ventes payées le mois suivant (%)')}
            valeur={plan.partCredit}
            minimum={0}
            maximum={100}
            changer={(n) => changer({ partCredit: n })}
          />
          <ChampNombre
            libelle={t('Croissance des ventes par an (années 2 et 3, %)')}
            valeur={plan.croissance}
            minimum={-50}
            maximum={200}
            changer={(n) => changer({ croissance: n })}
          />
        </div>
        <h3>{t('Charges fixes de chaque mois')}</h3>
        <EditeurMontants
          lignes={plan.chargesFixes}
          suffixe={t('par mois')}
          changer={(lignes) => changer({ chargesFixes: lignes })}
        />
      </section>

      <section class="panel">
        <h2>{t('Résultat et trésorerie mois par mois')}</h2>
        <TableMois prevision={prevision} mois={donnees.mois} />
        <p class="notePlan">
          {t(
            'En milliers de francs. Trésorerie de départ (financement − investissements − stock) : {1}. Les impôts ne sont pas comptés.',
            { 1: formaterMontant(prevision.depart) },
          )}
        </p>
        {prevision.moisNegatifs.length > 0 && (
          <p class="alertePlan" role="alert">
            {t(
              'La trésorerie devient négative : prévoyez plus d\'apport, un prêt plus élevé ou moins d\'investissements au départ.',
            )}
          </p>
        )}
      </section>

      <section class="panel">
        <h2>{t('Dossier pour la banque')}</h2>
        <p>
          {t(
            'Choisissez les rubriques, puis imprimez ou enregistrez en PDF. Le document porte la mention « Estimation – document de gestion non certifié ».',
          )}
        </p>
        <button type="button" class="bouton principal" onClick={() => setDialogue(true)}>
          {t('Préparer le dossier de financement')}
        </button>
        <Dossiers dossiers={donnees.dossiers} titres={titres} />
      </section>

      {dialogue && (
        <DialogueDossier
          titre={plan.nom || t('Projet')}
          rubriques={donnees.rubriques}
          imprimer={imprimer}
          fermer={() => setDialogue(false)}
        />
      )}
    </div>
  );
}
