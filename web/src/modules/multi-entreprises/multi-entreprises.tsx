// The multi-company view: this computer's business and the businesses brought in from their
// backups, side by side, with the plain sum of every row. The figures are the server's; the
// page only draws them and sends the chosen file.
import { useRef, useState } from 'preact/hooks';
import { ErreurApi, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { formaterDate, formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { TAILLE_MAX_FICHIER_SAUVEGARDE } from '../../sauvegarde/sauvegarde';
import type { ProprietesEcran } from '../types';
import { DialogueMotDePasse } from './dialogue-mot-de-passe';
import type { DonneesMultiEntreprises, IndicateurMulti, LigneEntreprise, ReponseImport } from './types';

function CelluleMontant({ valeur, testId }: { valeur: number | undefined; testId?: string }) {
  const montant = valeur ?? 0;
  return (
    <td class={montant < 0 ? 'm negatif' : 'm'} data-testid={testId}>
      {formaterMontant(montant)}
    </td>
  );
}

function source(ligne: LigneEntreprise): string {
  return ligne.source === 'local'
    ? t('cet ordinateur')
    : t('sauvegarde du {1}', { 1: formaterDate(ligne.sauvegardeDu) });
}

interface ProprietesLigne {
  ligne: LigneEntreprise;
  indicateurs: IndicateurMulti[];
  occupe: boolean;
  retirer(id: string): void;
}

function LigneDEntreprise({ ligne, indicateurs, occupe, retirer }: ProprietesLigne) {
  const id = ligne.id;
  return (
    <tr data-testid={`entite-${ligne.nom}`}>
      <th scope="row">
        <strong>{ligne.nom}</strong>
        <small>{source(ligne)}</small>
      </th>
      {indicateurs.map((i) => (
        <CelluleMontant key={i.cle} valeur={ligne.valeurs[i.cle]} />
      ))}
      <td class="actionsLigne">
        {id !== null && (
          <button
            type="button"
            class="bouton secondary"
            disabled={occupe}
            aria-label={`${t('Retirer')} ${ligne.nom}`}
            onClick={() => retirer(id)}
          >
            {t('Retirer')}
          </button>
        )}
      </td>
    </tr>
  );
}

export function MultiEntreprises({ afficherMessage }: ProprietesEcran) {
  const { donnees: lues, echecLecture, relire } = useLectureEcran<DonneesMultiEntreprises>('multi-entreprises', undefined, []);
  // The answer of an import or a removal is the screen itself, drawn at once.
  const [ecrites, setEcrites] = useState<DonneesMultiEntreprises | null>(null);
  const [erreur, setErreur] = useState<string | null>(null);
  const [occupe, setOccupe] = useState(false);
  const [protege, setProtege] = useState<string | null>(null);
  const choixFichier = useRef<HTMLInputElement>(null);
  const donnees = ecrites ?? lues;

  const importer = async (contenu: string, motDePasse?: string) => {
    setOccupe(true);
    setErreur(null);
    try {
      const corps: Record<string, unknown> = { contenu };
      if (motDePasse !== undefined) corps.motDePasse = motDePasse;
      const reponse = await executerAction<ReponseImport>('importerEntite', corps);
      setEcrites(reponse.ecran);
      afficherMessage(t("{1} ajoutée à la vue d'ensemble", { 1: reponse.entite.nom }));
    } catch (e) {
      if (e instanceof ErreurApi && e.corps.motDePasseRequis === true && motDePasse === undefined) {
        setProtege(contenu);
      } else {
        setErreur(t(messageDe(e)));
      }
    } finally {
      setOccupe(false);
    }
  };

  const surChoix = async (evenement: Event) => {
    const champ = evenement.currentTarget as HTMLInputElement;
    const fichier = champ.files?.[0] ?? null;
    // Choosing the same file again must be seen as a new choice.
    champ.value = '';
    if (!fichier || occupe) return;
    if (fichier.size > TAILLE_MAX_FICHIER_SAUVEGARDE) {
      setErreur(t('Fichier trop volumineux.'));
      return;
    }
    await importer(await fichier.text());
  };

  const retirer = async (id: string) => {
    setOccupe(true);
    setErreur(null);
    try {
      setEcrites(await executerAction<DonneesMultiEntreprises>('retirerEntite', { id }));
    } catch (e) {
      setErreur(t(messageDe(e)));
      setEcrites(null);
      relire();
    } finally {
      setOccupe(false);
    }
  };

  const indicateurs = donnees?.indicateurs ?? [];
  return (
    <section class="panel multiEntreprises" aria-busy={occupe}>
      <div class="panneauImportEntite">
        <p>
          {t(
            'Regroupez les chiffres de plusieurs sociétés ou boutiques. Sur chaque ordinateur, faites une sauvegarde (Paramètres → Sauvegardes), puis importez-la ici. Pour mettre à jour, importez une sauvegarde plus récente.',
          )}
        </p>
        <button type="button" class="bouton principal" disabled={occupe} onClick={() => choixFichier.current?.click()}>
          {t("Importer la sauvegarde d'une autre entreprise")}
        </button>
        <input
          ref={choixFichier}
          type="file"
          hidden
          accept=".json,.rondex,application/json"
          aria-label={t("Importer la sauvegarde d'une autre entreprise")}
          data-testid="fichier-entite"
          onChange={(e) => void surChoix(e)}
        />
        <p class="activationError" role="alert">
          {erreur ?? echecLecture}
        </p>
      </div>

      <div class="defilementMulti">
        <table class="tableDonnees">
          <thead>
            <tr>
              <th scope="col">{t('Entreprise')}</th>
              {indicateurs.map((i) => (
                <th key={i.cle} scope="col" class="m">
                  {t(i.titre)}
                </th>
              ))}
              <th scope="col" aria-label={t('Actions')} />
            </tr>
          </thead>
          <tbody>
            {donnees?.lignes.map((l, rang) => (
              <LigneDEntreprise
                key={l.id ?? `local-${rang}`}
                ligne={l}
                indicateurs={indicateurs}
                occupe={occupe}
                retirer={(id) => void retirer(id)}
              />
            ))}
          </tbody>
          {donnees && (
            <tfoot>
              <tr class="total">
                <th scope="row">{t('Total du groupe ({1})', { 1: donnees.total.nombre })}</th>
                {indicateurs.map((i) => (
                  <CelluleMontant key={i.cle} valeur={donnees.total.valeurs[i.cle]} testId={`total-${i.cle}`} />
                ))}
                <td />
              </tr>
            </tfoot>
          )}
        </table>
      </div>

      <p class="noteMulti">
        {t(
          'Les ventes et dettes entre vos propres entreprises ne sont pas éliminées : le total est une addition simple. Les chiffres des sauvegardes sont ceux du jour où elles ont été faites.',
        )}
      </p>

      {protege !== null && (
        <DialogueMotDePasse
          annuler={() => setProtege(null)}
          valider={(motDePasse) => {
            const contenu = protege;
            setProtege(null);
            void importer(contenu, motDePasse);
          }}
        />
      )}
    </section>
  );
}
