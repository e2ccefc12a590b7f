// The company creation screen: a few questions advise a legal form, the six forms are compared
// side by side, and the formalities are followed step by step. Every change goes to the server
// at once; its answer is the whole screen again (advice, steps shown, progress), so the page
// keeps nothing but what is being typed.
import { useEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { t, tDans } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { EncadreSource } from './encadre-source';
import type { ChoixForme, DonneesCreation, EtapeDemarche, StatutDemarche } from './types';

const CASES: ReadonlyArray<[keyof Omit<ChoixForme, 'personnes'>, string]> = [
  ['protegerBiens', 'Je veux protéger mes biens personnels'],
  ['petiteActivite', "C'est une petite activité pour commencer"],
  ['entreprisesMembres', "Ce sont des entreprises qui s'associent"],
  ['producteursMembres', 'Ce sont des producteurs qui se regroupent'],
];

const STATUTS: ReadonlyArray<[StatutDemarche, string]> = [
  ['a-faire', 'À faire'],
  ['en-cours', 'En cours'],
  ['fait', 'Fait'],
];

/**
 * Writes one after another, each answer shown in the order sent: a quick second change never
 * gets overtaken by the answer to the first.
 */
function useEcritures(appliquer: (d: DonneesCreation) => void) {
  const file = useRef<Promise<unknown>>(Promise.resolve());
  const [erreur, setErreur] = useState<string | null>(null);
  const ecrire = (action: string, corps: Record<string, unknown>) => {
    file.current = file.current.then(() =>
      executerAction<DonneesCreation>(action, corps).then(
        (d) => {
          setErreur(null);
          appliquer(d);
        },
        (e: unknown) => setErreur(t(messageDe(e))),
      ),
    );
  };
  return { ecrire, erreur };
}

function ChampPersonnes({ valeur, changer }: { valeur: number; changer(n: number): void }) {
  const [texte, setTexte] = useState(String(valeur));
  useEffect(() => setTexte(String(valeur)), [valeur]);
  // The field's own value: a change can come before the drawing that follows the last key.
  const valider = (saisi: string) => {
    const n = Math.floor(Number(saisi));
    const personnes = Number.isFinite(n) && n >= 1 ? n : 1;
    setTexte(String(personnes));
    if (personnes !== valeur) changer(personnes);
  };
  return (
    <label class="champPersonnes">
      <span>{t('Combien de personnes portent le projet ?')}</span>
      <input
        type="number"
        min={1}
        step={1}
        value={texte}
        onInput={(e) => setTexte(e.currentTarget.value)}
        onChange={(e) => valider(e.currentTarget.value)}
      />
    </label>
  );
}

function Demarche({
  etape,
  ecrire,
  ouvrirCoffre,
}: {
  etape: EtapeDemarche;
  ecrire(changement: Record<string, unknown>): void;
  ouvrirCoffre(): void;
}) {
  const [note, setNote] = useState(etape.note);
  useEffect(() => setNote(etape.note), [etape.note]);
  const idTitre = `titre-demarche-${etape.id}`;
  return (
    <li class={etape.statut} data-testid={`demarche-${etape.id}`} aria-labelledby={idTitre}>
      <div class="enteteDemarche">
        <h3 id={idTitre}>{t(etape.titre)}</h3>
        <select
          aria-label={t('État')}
          value={etape.statut}
          onChange={(e) => ecrire({ statut: e.currentTarget.value })}
        >
          {STATUTS.map(([valeur, libelle]) => (
            <option key={valeur} value={valeur}>
              {t(libelle)}
            </option>
          ))}
        </select>
        <input
          type="date"
          aria-label={t('Date')}
          value={etape.date}
          onChange={(e) => ecrire({ date: e.currentTarget.value })}
        />
      </div>
      <p>{t(etape.quoi)}</p>
      {etape.pieces.length > 0 && (
        <p>
          <strong>{t('Pièces')} :</strong> {etape.pieces.map((p) => t(p)).join(' · ')}
        </p>
      )}
      <p>
        <strong>{t('Où')} :</strong> {t(etape.ou)}
      </p>
      <p class="conseilDemarche">💡 {t(etape.conseil)}</p>
      <div class="piedDemarche">
        <input
          type="text"
          class="noteDemarche"
          aria-label={t('Note')}
          placeholder={t('Note : numéro de dossier, personne rencontrée…')}
          value={note}
          onInput={(e) => setNote(e.currentTarget.value)}
          onChange={(e) => {
            const saisie = e.currentTarget.value;
            if (saisie !== etape.note) ecrire({ note: saisie });
          }}
        />
        {etape.typeCoffre !== '' && (
          <button type="button" class="bouton secondary" onClick={ouvrirCoffre}>
            {t('Ranger le document dans le coffre-fort')}
          </button>
        )}
      </div>
    </li>
  );
}

export function Creation({ ouvrirModule }: ProprietesEcran) {
  const { donnees: lues, echecLecture } = useLectureEcran<DonneesCreation>('creation', undefined, []);
  const [ecrites, setEcrites] = useState<DonneesCreation | null>(null);
  const { ecrire, erreur } = useEcritures(setEcrites);
  const d = ecrites ?? lues;
  if (!d) {
    return (
      <section class="registrePage ecranCreation">
        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}
      </section>
    );
  }
  const choix = d.choixForme;
  // Only the changed answer goes: the server keeps the others, even those whose write is still
  // on its way.
  const changerChoix = (changement: Partial<ChoixForme>) =>
    ecrire('enregistrerChoixForme', { choixForme: changement });
  const { faites, total, pourcentage } = d.progression;
  return (
    <section class="registrePage ecranCreation">
      {(erreur ?? echecLecture) !== null && (
        <p class="erreurStockage" role="alert">
          {erreur ?? echecLecture}
        </p>
      )}
      <section class="panel" aria-labelledby="titre-forme">
        <h2 id="titre-forme">{t('1. Quelle forme pour votre entreprise ?')}</h2>
        <div class="questionsForme">
          <ChampPersonnes valeur={choix.personnes} changer={(n) => changerChoix({ personnes: n })} />
          {CASES.map(([cle, libelle]) => (
            <label key={cle} class="caseForme">
              <input
                type="checkbox"
                checked={choix[cle]}
                onChange={(e) => changerChoix({ [cle]: e.currentTarget.checked })}
              />
              <span>{t(libelle)}</span>
            </label>
          ))}
        </div>
        <p class="formeConseillee" data-testid="forme-conseillee">
          {t('Forme conseillée')} : <strong>{t(d.conseil.nom)}</strong> — {t(d.conseil.raison)}
        </p>
        <div class="tableauFormes">
          <table class="comparaisonFormes">
            <thead>
              <tr>
                <th scope="col">{t('Forme juridique')}</th>
                <th scope="col">{t('Pour qui')}</th>
                <th scope="col">{t('Personnes')}</th>
                <th scope="col">{tDans('société', 'Capital')}</th>
                <th scope="col">{t('Responsabilité')}</th>
                <th scope="col">{t('Formalités')}</th>
              </tr>
            </thead>
            <tbody>
              {d.formes.map((f) => (
                <tr key={f.id} class={f.id === d.formeActuelle ? 'actuelle' : undefined}>
                  <th scope="row">
                    <label>
                      <input
                        type="radio"
                        name="formeJuridique"
                        value={f.id}
                        checked={f.id === d.formeActuelle}
                        onChange={() => ecrire('choisirFormeJuridique', { forme: f.id })}
                      />
                      <span>{t(f.nom)}</span>
                    </label>
                  </th>
                  <td>{t(f.pourQui)}</td>
                  <td>{t(f.personnes)}</td>
                  <td>{t(f.capital)}</td>
                  <td>{t(f.responsabilite)}</td>
                  <td>{t(f.formalites)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        {d.formeChoisie !== '' && (
          <button
            type="button"
            class="bouton secondary"
            onClick={() => ecrire('choisirFormeJuridique', { forme: '' })}
          >
            {t('Revenir à la forme conseillée')}
          </button>
        )}
        <EncadreSource source={d.sourceFormes} professionnels={d.professionnels} />
      </section>
      <section class="panel" aria-labelledby="titre-demarches">
        <h2 id="titre-demarches">{t('2. Les démarches pas à pas')}</h2>
        <p class="avancementDemarches" data-testid="progression-demarches">
          {t('{1} étape(s) faite(s) sur {2}', { 1: faites, 2: total })}
        </p>
        <div
          class="barreProgression"
          role="progressbar"
          aria-label={t('Démarches faites')}
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={pourcentage}
        >
          <div style={{ width: `${pourcentage}%` }} />
        </div>
        <ol class="listeDemarches">
          {d.etapes.map((e) => (
            <Demarche
              key={e.id}
              etape={e}
              ecrire={(changement) => ecrire('majDemarche', { etapeId: e.id, ...changement })}
              ouvrirCoffre={() => ouvrirModule('juridique')}
            />
          ))}
        </ol>
        <EncadreSource source={d.sourceEtapes} professionnels={d.professionnels} />
      </section>
    </section>
  );
}
