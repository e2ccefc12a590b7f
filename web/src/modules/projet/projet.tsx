// "Mon projet": a ten-question questionnaire proposes five activities with the reasons why, the
// person picks one; a start-up calculator adds up what must be bought, a reserve of monthly
// charges and the money at hand, and can carry these figures into the business plan. The
// server scores the activities, checks and saves every change, and computes the figures; the
// page holds only the answers and amounts being edited.
import { useEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { EditeurMontants } from '../plan-affaires/editeur-montants';
import type { LigneMontant } from './types';
import type { CalculDemarrage, Demarrage, DonneesProjet, IdeeProjet, QuestionProjet, Reponses } from './types';
import './projet.css';

type Onglet = 'idees' | 'demarrage';

/** The answers once a choice is pressed: the know-how toggles its value, others replace it. */
export function basculer(reponses: Reponses, question: QuestionProjet, valeur: string): Reponses {
  if (!question.plusieurs) return { ...reponses, [question.champ]: valeur };
  const actuelles = Array.isArray(reponses[question.champ]) ? (reponses[question.champ] as string[]) : [];
  const suivantes = actuelles.includes(valeur) ? actuelles.filter((v) => v !== valeur) : [...actuelles, valeur];
  return { ...reponses, [question.champ]: suivantes };
}

function estChoisi(reponses: Reponses, question: QuestionProjet, valeur: string): boolean {
  const r = reponses[question.champ];
  return Array.isArray(r) ? r.includes(valeur) : r === valeur;
}

function Question({
  numero,
  question,
  reponses,
  changer,
}: {
  numero: number;
  question: QuestionProjet;
  reponses: Reponses;
  changer(r: Reponses): void;
}) {
  return (
    <fieldset class="questionProjet">
      <legend>{`${numero}. ${question.question}`}</legend>
      <div class="choixQuestion">
        {question.choix.map((c) => {
          const choisi = estChoisi(reponses, question, c.valeur);
          return (
            <button
              key={c.valeur}
              type="button"
              class={choisi ? 'bouton choisi' : 'bouton secondary'}
              aria-pressed={choisi}
              onClick={() => changer(basculer(reponses, question, c.valeur))}
            >
              {c.libelle}
            </button>
          );
        })}
      </div>
    </fieldset>
  );
}

function CarteIdee({
  idee,
  rang,
  choisie,
  choisir,
}: {
  idee: IdeeProjet;
  rang: number;
  choisie: boolean;
  choisir(): void;
}) {
  return (
    <article class={choisie ? 'carteIdee choisie' : 'carteIdee'} data-testid={`idee-${rang}`}>
      <h3>{idee.nom}</h3>
      <p class="descriptionIdee">{idee.description}</p>
      <p class="montantsIdee">
        {t('Pour démarrer : {1} – {2} (indicatif)', {
          1: formaterMontant(idee.minimum),
          2: formaterMontant(idee.maximum),
        })}
      </p>
      <ul class="raisonsIdee">
        {idee.raisons.map((r) => (
          <li key={r}>{r}</li>
        ))}
      </ul>
      <button
        type="button"
        class={choisie ? 'bouton choisi' : 'bouton principal'}
        aria-pressed={choisie}
        onClick={choisir}
      >
        {choisie ? `✓ ${t('Mon choix')}` : t('Choisir cette activité')}
      </button>
    </article>
  );
}

function Figure({
  libelle,
  valeur,
  testid,
  detail,
  alerte = false,
}: {
  libelle: string;
  valeur: number;
  testid?: string;
  detail?: string;
  alerte?: boolean;
}) {
  return (
    <div class={alerte ? 'figureProjet alerte' : 'figureProjet'} role={alerte ? 'status' : undefined}>
      <span>{libelle}</span>
      <strong data-testid={testid}>{formaterMontant(valeur)}</strong>
      {detail && <small>{detail}</small>}
    </div>
  );
}

/** One of the calculator's amount lists under its title, with the business plan's editor. */
function ListeMontants({
  titre,
  lignes,
  suffixe,
  changer,
}: {
  titre: string;
  lignes: LigneMontant[];
  suffixe?: string;
  changer(lignes: LigneMontant[]): void;
}) {
  return (
    <fieldset class="listeMontantsProjet">
      <legend>{titre}</legend>
      <EditeurMontants lignes={lignes} suffixe={suffixe} changer={changer} />
    </fieldset>
  );
}

/** A whole number typed within [min, max]; null while the field holds anything else. */
function nombreDans(champ: HTMLInputElement, min: number, max: number): number | null {
  const n = champ.valueAsNumber;
  return Number.isFinite(n) && n >= min && n <= max ? n : null;
}

export function Projet({ ouvrirModule, afficherMessage }: ProprietesEcran) {
  const { donnees: lues, echecLecture } = useLectureEcran<DonneesProjet>('projet', undefined, []);
  const [ecran, setEcran] = useState<DonneesProjet | null>(null);
  const [onglet, setOnglet] = useState<Onglet>('idees');
  const [reponses, setReponses] = useState<Reponses | null>(null);
  const [demarrage, setDemarrage] = useState<Demarrage | null>(null);
  const [calcul, setCalcul] = useState<CalculDemarrage | null>(null);
  const [montrerIdees, setMontrerIdees] = useState(false);
  const [erreur, setErreur] = useState<string | null>(null);
  // Saves of the calculator go one after the other, and only the latest answer is shown.
  const fileEnregistrement = useRef<Promise<unknown>>(Promise.resolve());
  const dernierEnvoi = useRef(0);

  useEffect(() => {
    if (!lues || ecran) return;
    setEcran(lues);
    setReponses(lues.reponses);
    setDemarrage(lues.demarrage);
    setCalcul(lues.calcul);
    setMontrerIdees(lues.reponsesEnregistrees);
  }, [lues]);

  if (!ecran || !reponses || !demarrage || !calcul) {
    return (
      <section class="panel registrePage ecranProjet">
        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}
      </section>
    );
  }

  const voirIdees = async () => {
    try {
      const r = await executerAction<DonneesProjet>('enregistrerReponsesProjet', { reponses });
      setEcran(r);
      setMontrerIdees(true);
      setErreur(null);
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  const choisir = async (id: string) => {
    try {
      const r = await executerAction<DonneesProjet>('choisirActiviteProjet', { reponses, activite: id });
      setEcran(r);
      setDemarrage(r.demarrage);
      setCalcul(r.calcul);
      setMontrerIdees(true);
      setErreur(null);
      afficherMessage(t('Activité choisie : {1}', { 1: r.choisie ?? r.activite ?? '' }));
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  const changerDemarrage = (suivant: Demarrage) => {
    setDemarrage(suivant);
    const numero = ++dernierEnvoi.current;
    fileEnregistrement.current = fileEnregistrement.current.then(() =>
      executerAction<DonneesProjet>('enregistrerDemarrageProjet', { demarrage: suivant }).then(
        (r) => {
          if (numero !== dernierEnvoi.current) return;
          setCalcul(r.calcul);
          setErreur(null);
        },
        (e: unknown) => {
          if (numero === dernierEnvoi.current) setErreur(t(messageDe(e)));
        },
      ),
    );
  };

  const reprendre = async () => {
    try {
      await fileEnregistrement.current;
      await executerAction('reprendreDemarrageDansPlan', {});
      afficherMessage(t('Chiffres repris dans le plan d\'affaires'));
      ouvrirModule('plan-affaires');
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  const onglets: { id: Onglet; libelle: string }[] = [
    { id: 'idees', libelle: t('Trouver une idée') },
    { id: 'demarrage', libelle: t('Combien pour démarrer ?') },
  ];

  return (
    <section class="panel registrePage ecranProjet">
      <div class="ongletsProjet" role="tablist">
        {onglets.map((o) => (
          <button
            key={o.id}
            type="button"
            role="tab"
            aria-selected={o.id === onglet}
            class={o.id === onglet ? 'bouton' : 'bouton secondary'}
            onClick={() => setOnglet(o.id)}
          >
            {o.libelle}
          </button>
        ))}
      </div>
      {(erreur ?? echecLecture) !== null && (
        <p class="erreurStockage" role="alert">
          {erreur ?? echecLecture}
        </p>
      )}
      {onglet === 'idees' ? (
        <div class="ongletIdees" role="tabpanel">
          <p class="introProjet">
            {t(
              'Répondez à 10 questions : PELTO VUSK vous propose des activités adaptées à votre situation. Ce sont des pistes à étudier, pas des promesses de gain.',
            )}
          </p>
          <div class="questionsProjet">
            {ecran.questions.map((q, i) => (
              <Question key={q.champ} numero={i + 1} question={q} reponses={reponses} changer={setReponses} />
            ))}
          </div>
          <button type="button" class="bouton principal" data-testid="voir-idees" onClick={voirIdees}>
            {t("Voir les idées d'activité")}
          </button>
          {montrerIdees && (
            <section class="ideesProjet" aria-labelledby="titre-idees">
              <h2 id="titre-idees">{t('Activités qui vous correspondent')}</h2>
              <div class="grilleIdees">
                {ecran.idees.map((idee, rang) => (
                  <CarteIdee
                    key={idee.id}
                    idee={idee}
                    rang={rang}
                    choisie={idee.id === ecran.ideeChoisie}
                    choisir={() => choisir(idee.id)}
                  />
                ))}
              </div>
            </section>
          )}
          {ecran.ideeChoisie !== '' && (
            <button type="button" class="bouton principal" onClick={() => setOnglet('demarrage')}>
              {t('Calculer ce qu\'il faut pour démarrer')} →
            </button>
          )}
        </div>
      ) : (
        <div class="ongletDemarrage" role="tabpanel">
          {ecran.activite !== null && (
            <p class="activiteChoisie">
              {t('Activité :')}{' '}
              <strong>{ecran.activite}</strong>
            </p>
          )}
          <div class="editeursDemarrage">
            <ListeMontants
              titre={t("Ce qu'il faut acheter au départ")}
              lignes={demarrage.investissements}
              changer={(l) => changerDemarrage({ ...demarrage, investissements: l })}
            />
            <ListeMontants
              titre={t('Charges de chaque mois')}
              lignes={demarrage.chargesMensuelles}
              suffixe={t('par mois')}
              changer={(l) => changerDemarrage({ ...demarrage, chargesMensuelles: l })}
            />
            <ListeMontants
              titre={t("L'argent dont vous disposez")}
              lignes={demarrage.ressources}
              changer={(l) => changerDemarrage({ ...demarrage, ressources: l })}
            />
          </div>
          <div class="reglagesDemarrage">
            <label>
              {t('Mois de charges à garder en réserve')}
              <input
                type="number"
                min="0"
                max="12"
                step="1"
                value={String(demarrage.moisDeReserve)}
                onInput={(e) => {
                  const n = nombreDans(e.currentTarget, 0, 12);
                  if (n !== null) changerDemarrage({ ...demarrage, moisDeReserve: n });
                }}
              />
            </label>
            <label>
              {t('Marge sur vos ventes (% du prix de vente)')}
              <input
                type="number"
                min="1"
                max="95"
                step="1"
                value={String(demarrage.tauxMarge)}
                onInput={(e) => {
                  const n = nombreDans(e.currentTarget, 1, 95);
                  if (n !== null) changerDemarrage({ ...demarrage, tauxMarge: n });
                }}
              />
            </label>
          </div>
          <div class="figuresProjet">
            <Figure
              libelle={t('Il faut pour démarrer')}
              valeur={calcul.besoin}
              testid="besoin-demarrage"
              detail={t('dont {1} de réserve', { 1: formaterMontant(calcul.reserve) })}
            />
            <Figure libelle={t('Vous disposez de')} valeur={calcul.ressources} />
            <Figure libelle={t('Il manque')} valeur={calcul.manque} testid="manque-demarrage" alerte={calcul.manque > 0} />
            <Figure libelle={t('Ventes par mois pour couvrir les charges')} valeur={calcul.ventesPourCouvrir} />
          </div>
          <div class="actionsProjet">
            <button type="button" class="bouton principal" onClick={reprendre}>
              {t("Reprendre ces chiffres dans le plan d'affaires")} →
            </button>
            <button type="button" class="bouton secondary" onClick={() => ouvrirModule('creation')}>
              {t('Voir les démarches de création')}
            </button>
          </div>
        </div>
      )}
    </section>
  );
}
