// The frame shared by the modal dialogs: a backdrop, a dialog labelled by its title, a header
// with an optional overline and "×" button, and Escape to close. The body (usually a form with
// its error line and button row) is given by each dialog, since those differ.
import type { ComponentChildren } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';
import { t } from '../i18n/traduire';

/**
 * How the backdrop closes the dialog: on a press that starts on it (so a selection dragged out
 * of a field does not close it), on a click on it, or not at all.
 */
export type FermetureParLeFond = 'pression' | 'clic' | 'aucune';

interface Proprietes {
  /** id of the title, which names the dialog */
  idTitre: string;
  titre: ComponentChildren;
  /** overline shown above the title, already translated */
  surtitre?: string;
  /** classes added to "modal" */
  classe?: string;
  fond: FermetureParLeFond;
  /** whether the header has the "×" close button */
  boutonFermer: boolean;
  fermer(): void;
  children: ComponentChildren;
}

export function Dialogue({ idTitre, titre, surtitre, classe, fond, boutonFermer, fermer, children }: Proprietes) {
  // The listener is added once; it must still call the latest fermer.
  const fermeture = useRef(fermer);
  fermeture.current = fermer;

  // Listening from the first drawing on: an Escape pressed at once must close the dialog too.
  useLayoutEffect(() => {
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') fermeture.current();
    };
    window.addEventListener('keydown', surTouche);
    return () => window.removeEventListener('keydown', surTouche);
  }, []);

  const surLeFond = (e: { target: EventTarget | null; currentTarget: EventTarget | null }) => {
    if (e.target === e.currentTarget) fermer();
  };

  const titreH2 = <h2 id={idTitre}>{titre}</h2>;

  return (
    <div
      class="modalBackdrop"
      onMouseDown={fond === 'pression' ? surLeFond : undefined}
      onClick={fond === 'clic' ? surLeFond : undefined}
    >
      <div class={classe ? `modal ${classe}` : 'modal'} role="dialog" aria-modal="true" aria-labelledby={idTitre}>
        <header class="modalEntete">
          {surtitre !== undefined ? (
            <div>
              <div class="surtitre">{surtitre}</div>
              {titreH2}
            </div>
          ) : (
            titreH2
          )}
          {boutonFermer && (
            <button type="button" class="boutonFermer" aria-label={t('Fermer')} onClick={fermer}>
              ×
            </button>
          )}
        </header>
        {children}
      </div>
    </div>
  );
}

/** The error line of a dialog, announced when it appears; nothing while there is no error. */
export function LigneErreur({ erreur, classe = 'erreurFormulaire' }: { erreur: string | null; classe?: string }) {
  if (erreur === null) return null;
  return (
    <p class={classe} role="alert">
      {erreur}
    </p>
  );
}

interface ProprietesActions {
  annuler(): void;
  /** label of the submit button, already translated */
  libelle: string;
  /** a submit under way: the submit button stays off until it ends */
  enCours: boolean;
}

/** The button row at the foot of a dialog's form: "Annuler", then its submit button. */
export function ActionsDialogue({ annuler, libelle, enCours }: ProprietesActions) {
  return (
    <div class="modalActions">
      <button type="button" class="bouton" onClick={annuler}>
        {t('Annuler')}
      </button>
      <button type="submit" class="bouton principal" disabled={enCours}>
        {libelle}
      </button>
    </div>
  );
}
