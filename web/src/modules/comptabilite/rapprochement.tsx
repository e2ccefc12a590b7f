// The "Rapprochement bancaire" tab: a statement downloaded from the bank (or the mobile money
// operator) is compared with the money movements the program knows for one account. The server
// reads the file, proposes a movement for each line and checks every link before storing it;
// this tab holds only the loaded file, the ticks, and shows what the server answers.
import { useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { calculer, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { formaterDate, formaterMontant, formaterMontantSigne, formaterNombre } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import type {
  CalculRapprochement,
  DonneesRapprochement,
  FluxDecrit,
  LienValide,
  LigneReleve,
} from './types-rapprochement';

interface Releve {
  texte: string;
  calcul: CalculRapprochement;
}

function descriptionFlux(f: FluxDecrit): string {
  return `${formaterDate(f.date)} · ${t(f.natureLibelle)}${f.reference ? ` ${f.reference}` : ''}`;
}

function Montant({ montant }: { montant: number }) {
  return <td class={montant < 0 ? 'n montantSortie' : 'n montantEntree'}>{formaterMontantSigne(montant)}</td>;
}

// The lines a person may tick: those with a proposal that are not already reconciled.
function cochables(calcul: CalculRapprochement): Set<number> {
  const lignes = new Set<number>();
  calcul.propositions.forEach((p, i) => {
    if (p.fluxId && !calcul.dejaRapprochees[i]) lignes.add(i);
  });
  return lignes;
}

interface ProprietesLigne {
  index: number;
  ligne: LigneReleve;
  calcul: CalculRapprochement;
  coche: boolean;
  basculer(): void;
  enregistrer(): void;
}

function LigneDuReleve({ index, ligne, calcul, coche, basculer, enregistrer }: ProprietesLigne) {
  const proposition = calcul.propositions[index];
  const deja = calcul.dejaRapprochees[index] === true;
  const flux = proposition?.fluxId ? calcul.flux[proposition.fluxId] : undefined;
  let proposee: JSX.Element;
  if (deja) {
    proposee = <span class="rapprocheDeja">{t('Déjà rapproché')}</span>;
  } else if (flux && proposition) {
    proposee = (
      <span>
        {descriptionFlux(flux)}
        {proposition.ecart > 0 && (
          <small class="ecartRapprochement">{` (${t("{1} jour(s) d'écart", { 1: proposition.ecart })})`}</small>
        )}
      </span>
    );
  } else {
    proposee = (
      <span class="rienDePareil">
        <span class="rienDePareilTexte">{t('Rien de pareil dans le logiciel')}</span>
        <button type="button" class="bouton petit" onClick={enregistrer}>
          {ligne.montant < 0 ? t('Enregistrer comme frais bancaires') : t('Enregistrer comme recette')}
        </button>
      </span>
    );
  }
  return (
    <tr data-testid={`releve-${index}`} class={deja ? 'ligneRapprochee' : undefined}>
      <td class="caseRapprochement">
        {flux && !deja && (
          <input type="checkbox" checked={coche} aria-label={t('Valider ce lien')} onChange={basculer} />
        )}
      </td>
      <td>{formaterDate(ligne.date)}</td>
      <td>{ligne.libelle}</td>
      <Montant montant={ligne.montant} />
      <td>{proposee}</td>
    </tr>
  );
}

function LiensValides({ donnees, defaire }: { donnees: DonneesRapprochement; defaire(l: LienValide): void }) {
  if (donnees.nombreLiens === 0) return null;
  return (
    <details class="liensValides">
      <summary>{t('Liens déjà validés ({1})', { 1: formaterNombre(donnees.nombreLiens) })}</summary>
      <table class="tableDonnees tableRapprochement">
        <thead>
          <tr>
            <th>{t('Date')}</th>
            <th>{t('Libellé du relevé')}</th>
            <th class="n">{t('Montant')}</th>
            <th>{t('Opération du logiciel')}</th>
            <th>
              <span class="horsEcran">{t('Actions')}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {donnees.liens.map((l) => (
            <tr key={l.id} data-lien={l.id}>
              <td>{formaterDate(l.date)}</td>
              <td>{l.libelle}</td>
              <Montant montant={l.montant} />
              <td>{l.flux ? descriptionFlux(l.flux) : ''}</td>
              <td>
                <button type="button" class="bouton petit" onClick={() => defaire(l)}>
                  {t('Défaire')}
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </details>
  );
}

export function Rapprochement({ signalerChangement }: { signalerChangement(): void }) {
  const [compteChoisi, setCompteChoisi] = useState<string | null>(null);
  const [releve, setReleve] = useState<Releve | null>(null);
  const [coches, setCoches] = useState<Set<number>>(new Set());
  const [erreur, setErreur] = useState<string | null>(null);
  const [resultat, setResultat] = useState<string | null>(null);
  const [occupe, setOccupe] = useState(false);
  const choixFichier = useRef<HTMLInputElement>(null);
  const parametres: Record<string, string> = compteChoisi ? { compteId: compteChoisi } : {};
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesRapprochement>('rapprochement', parametres, [
    compteChoisi,
  ]);
  const compteId = donnees?.compteId ?? '';

  const oublierReleve = () => {
    setReleve(null);
    setCoches(new Set());
  };

  const choisirCompte = (id: string) => {
    setCompteChoisi(id);
    oublierReleve();
    setErreur(null);
    setResultat(null);
  };

  // Reads the statement on the server; `garder` are the ticks to keep where still possible.
  const lireReleve = async (texte: string, garder: ReadonlySet<number> | null) => {
    const calcul = await calculer<CalculRapprochement>('rapprochement', { compteId, fichier: texte });
    const possibles = cochables(calcul);
    setReleve({ texte, calcul });
    setCoches(garder ? new Set([...garder].filter((i) => possibles.has(i))) : possibles);
  };

  const surFichier = async (e: Event) => {
    const champ = e.currentTarget as HTMLInputElement;
    const fichier = champ.files?.[0];
    champ.value = '';
    if (!fichier || !compteId) return;
    setResultat(null);
    setOccupe(true);
    try {
      await lireReleve(await fichier.text(), null);
      setErreur(null);
    } catch (ex) {
      oublierReleve();
      setErreur(t(messageDe(ex)));
    } finally {
      setOccupe(false);
    }
  };

  const basculer = (i: number) => {
    const suivantes = new Set(coches);
    if (suivantes.has(i)) suivantes.delete(i);
    else suivantes.add(i);
    setCoches(suivantes);
  };

  const aValider = releve
    ? releve.calcul.lignes
        .map((ligne, i) => ({ ligne, i, p: releve.calcul.propositions[i] }))
        .filter(({ i, p }) => coches.has(i) && p?.fluxId && !releve.calcul.dejaRapprochees[i])
    : [];

  const valider = async () => {
    if (!releve || aValider.length === 0) return;
    setOccupe(true);
    try {
      await executerAction('validerRapprochements', {
        compteId,
        liens: aValider.map(({ ligne, p }) => ({
          fluxId: p?.fluxId,
          date: ligne.date,
          libelle: ligne.libelle,
          montant: ligne.montant,
        })),
      });
      setResultat(t('{1} ligne(s) rapprochée(s)', { 1: formaterNombre(aValider.length) }));
      relire();
      signalerChangement();
      await lireReleve(releve.texte, new Set());
    } catch (ex) {
      await avertir(t(messageDe(ex)));
    } finally {
      setOccupe(false);
    }
  };

  const enregistrer = async (i: number) => {
    if (!releve) return;
    const ligne = releve.calcul.lignes[i];
    if (!ligne) return;
    setOccupe(true);
    try {
      await executerAction('enregistrerLigneReleve', { compteId, ...ligne });
      relire();
      signalerChangement();
      await lireReleve(releve.texte, new Set([...coches, i]));
    } catch (ex) {
      await avertir(t(messageDe(ex)));
    } finally {
      setOccupe(false);
    }
  };

  const defaire = async (lien: LienValide) => {
    setOccupe(true);
    try {
      await executerAction('defaireRapprochement', { id: lien.id });
      relire();
      signalerChangement();
      if (releve) await lireReleve(releve.texte, coches);
    } catch (ex) {
      await avertir(t(messageDe(ex)));
    } finally {
      setOccupe(false);
    }
  };

  return (
    <section class="panel rapprochement">
      <p class="introRapprochement">
        {t(
          'Comparez le relevé de la banque (ou du mobile money) avec ce qui est enregistré dans le logiciel. Le logiciel propose les liens ; vous validez chacun.',
        )}
      </p>
      <div class="barreComptabilite barreRapprochement">
        <label>
          <span>{t('Compte')}</span>
          <select
            aria-label={t('Compte')}
            value={compteId}
            disabled={!donnees || donnees.comptes.length === 0}
            onChange={(e) => choisirCompte(e.currentTarget.value)}
          >
            {(donnees?.comptes ?? []).map((c) => (
              <option key={c.id} value={c.id}>
                {nomAffiche(c.nom)}
              </option>
            ))}
          </select>
        </label>
        <button
          type="button"
          class="bouton"
          disabled={!compteId || occupe}
          onClick={() => choixFichier.current?.click()}
        >
          {t('Importer le relevé (CSV)')}
        </button>
        <input
          ref={choixFichier}
          type="file"
          hidden
          disabled={!compteId || occupe}
          accept=".csv,text/csv,text/plain"
          aria-label={t('Importer le relevé (CSV)')}
          data-testid="fichier-releve"
          onChange={(e) => void surFichier(e)}
        />
        <span class="espaceur" />
        {donnees && compteId && (
          <span class="soldeRapprochement">
            <span>
              {t('Solde dans le logiciel')} : <strong>{formaterMontant(donnees.solde)}</strong>
            </span>
            <span class="compteurRapprochement">
              {t('{1} opération(s) pas encore rapprochée(s)', { 1: formaterNombre(donnees.nonRapprochees) })}
            </span>
          </span>
        )}
      </div>
      <p class="noteComptabilite">
        {t(
          'Le fichier doit avoir une colonne « Date » et une colonne « Montant » (ou « Débit » et « Crédit ») ; la plupart des banques le proposent en téléchargement.',
        )}
      </p>
      {donnees && donnees.comptes.length === 0 && (
        <p class="videComptabilite">{t('Aucun compte bancaire ou mobile money actif à rapprocher.')}</p>
      )}
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {erreur !== null && (
        <p class="erreurStockage" role="alert" data-testid="erreur-releve">
          {erreur}
        </p>
      )}
      {resultat !== null && (
        <p class="resultatRapprochement" role="status">
          {resultat}
        </p>
      )}
      {releve && releve.calcul.lignes.length === 0 && (
        <p class="videComptabilite">{t('Aucune ligne lisible dans ce relevé.')}</p>
      )}
      {releve && releve.calcul.lignes.length > 0 && (
        <>
          <div class="defilementRapprochement">
            <table class="tableDonnees tableRapprochement">
              <thead>
                <tr>
                  <th>
                    <span class="horsEcran">{t('Valider ce lien')}</span>
                  </th>
                  <th>{t('Date')}</th>
                  <th>{t('Libellé du relevé')}</th>
                  <th class="n">{t('Montant')}</th>
                  <th>{t('Opération du logiciel proposée')}</th>
                </tr>
              </thead>
              <tbody>
                {releve.calcul.lignes.map((ligne, i) => (
                  <LigneDuReleve
                    key={i}
                    index={i}
                    ligne={ligne}
                    calcul={releve.calcul}
                    coche={coches.has(i)}
                    basculer={() => basculer(i)}
                    enregistrer={() => void enregistrer(i)}
                  />
                ))}
              </tbody>
            </table>
          </div>
          <div class="actionsRapprochement">
            <button
              type="button"
              class="bouton principal"
              data-testid="valider-rapprochement"
              disabled={aValider.length === 0 || occupe}
              onClick={() => void valider()}
            >
              {t('Valider les {1} lien(s) cochés', { 1: formaterNombre(aValider.length) })}
            </button>
          </div>
        </>
      )}
      {donnees && <LiensValides donnees={donnees} defaire={(l) => void defaire(l)} />}
    </section>
  );
}
