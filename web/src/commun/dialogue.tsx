// The frame shared by the modal dialogs: a backdrop, a dialog labelled by its title, a header
// with an optional overline and "×" button, and Escape to close. The body (usually a form with
// its error line and button row) is given by each dialog, since those differ.
//
// While a dialog is open it holds the keyboard: Tab and Shift+Tab go round its own fields, the
// rest of the page is made inert (it takes neither focus, clicks nor typing), Escape closes it,
// and on closing the focus goes back where it was. Dialogs can open over one another (a message
// over a form); only the one on top has the keyboard, and the one below gets it back after.
import type { ComponentChildren } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { t } from '../i18n/traduire';

/**
 * How the backdrop closes the dialog: on a press that starts on it (so a selection dragged out
 * of a field does not close it), on a click on it, or not at all.
 */
export type FermetureParLeFond = 'pression' | 'clic' | 'aucune';

/** Where the focus goes back when a dialog closes. */
interface Retour {
  element: HTMLElement | null;
  /** the retour of the dialog that held the focus when this one opened */
  precedent: Retour | null;
}

interface DialogueOuvert {
  /** the backdrop, holding the whole dialog */
  fond: HTMLElement;
  /** the dialog itself, whose fields the focus goes round */
  cadre: HTMLElement;
  retour: Retour;
  fermer(): void;
}

/** The open dialogs, the last one on top. */
const pile: DialogueOuvert[] = [];
/** The elements this file made inert, so that only those are given back. */
const inertes = new Set<Element>();
let observateur: MutationObserver | null = null;

const dessus = (): DialogueOuvert | undefined => pile[pile.length - 1];

/**
 * Makes inert everything but the top dialog and the elements that hold it: at each level from
 * the dialog up to the body, every other child. Dialogs are drawn where their screen is, inside
 * the application's root, so the root itself cannot be made inert.
 */
function appliquerInertie() {
  for (const element of inertes) element.removeAttribute('inert');
  inertes.clear();
  observateur?.disconnect();
  const haut = dessus();
  if (!haut || !haut.fond.isConnected) return;
  // Something added next to the dialog or its holders while it is open is made inert too.
  observateur ??= new MutationObserver(() => appliquerInertie());
  for (let n: Element = haut.fond; n.parentElement && n !== document.body; n = n.parentElement) {
    for (const voisin of n.parentElement.children) {
      if (voisin === n || voisin.hasAttribute('inert')) continue;
      voisin.setAttribute('inert', '');
      inertes.add(voisin);
    }
    observateur.observe(n.parentElement, { childList: true });
  }
}

const FOCALISABLES = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
  '[contenteditable="true"]',
].join(',');

function visible(element: HTMLElement): boolean {
  if (element.closest('[hidden], [inert]')) return false;
  // Browsers know what is drawn; a page without layout (the tests) takes every field as shown.
  const verifier = (element as { checkVisibility?: (o?: object) => boolean }).checkVisibility;
  return typeof verifier === 'function' ? verifier.call(element, { visibilityProperty: true }) : true;
}

/** The fields Tab stops at in the dialog, in order; of a group of radio buttons, only one. */
function arretsTab(cadre: HTMLElement): HTMLElement[] {
  const groupes = new Set<string>();
  return [...cadre.querySelectorAll<HTMLElement>(FOCALISABLES)].filter((e) => {
    if (e.tabIndex < 0 || !visible(e)) return false;
    if (!(e instanceof HTMLInputElement) || e.type !== 'radio' || e.name === '') return true;
    const groupe = [...cadre.querySelectorAll<HTMLInputElement>('input[type="radio"]')].filter(
      (r) => r.name === e.name && r.form === e.form && !r.disabled,
    );
    const arret = groupe.find((r) => r.checked) ?? groupe[0];
    if (arret !== e || groupes.has(e.name)) return false;
    groupes.add(e.name);
    return true;
  });
}

/** Tab past the last field goes to the first, Shift+Tab before the first to the last. */
function garderTab(e: KeyboardEvent, cadre: HTMLElement) {
  const arrets = arretsTab(cadre);
  const actif = document.activeElement;
  const dedans = actif instanceof HTMLElement && cadre.contains(actif) && actif !== cadre;
  if (arrets.length === 0) {
    e.preventDefault();
    return;
  }
  const premier = arrets[0]!;
  const dernier = arrets[arrets.length - 1]!;
  if (e.shiftKey && (!dedans || actif === premier)) {
    e.preventDefault();
    dernier.focus();
  } else if (!e.shiftKey && (!dedans || actif === dernier)) {
    e.preventDefault();
    premier.focus();
  }
}

// One listener for every dialog, so that a key goes to the top one only.
function surTouche(e: KeyboardEvent) {
  const haut = dessus();
  if (!haut) return;
  if (e.key === 'Escape') haut.fermer();
  else if (e.key === 'Tab') garderTab(e, haut.cadre);
}

function ouvrir(dialogue: DialogueOuvert) {
  if (pile.length === 0) window.addEventListener('keydown', surTouche);
  pile.push(dialogue);
  appliquerInertie();
}

function refermer(dialogue: DialogueOuvert) {
  const etaitDessus = dessus() === dialogue;
  pile.splice(pile.indexOf(dialogue), 1);
  if (pile.length === 0) window.removeEventListener('keydown', surTouche);
  appliquerInertie();
  if (!etaitDessus) return;
  // The focus goes back only if it is still in the dialog (or lost with it): a screen that
  // moved it on purpose keeps its choice.
  const actif = document.activeElement;
  if (actif && actif !== document.body && !dialogue.fond.contains(actif)) return;
  // The element that had the focus may be gone with a dialog closed meanwhile: then the
  // focus goes back where that dialog would have put it.
  let retour: Retour | null = dialogue.retour;
  while (retour && !retour.element?.isConnected) retour = retour.precedent;
  const cible = retour?.element;
  if (!cible) return;
  cible.focus();
  // A button its screen turned off while the dialog was open is turned on again just after.
  if (document.activeElement !== cible) {
    setTimeout(() => {
      const maintenant = document.activeElement;
      if (cible.isConnected && (!maintenant || maintenant === document.body)) cible.focus();
    }, 0);
  }
}

/**
 * The element that last had the focus. A button turned off while its action runs loses the
 * focus to the page, and a dialog that opens then gives the focus back to that button.
 */
let dernierFocus: HTMLElement | null = null;
globalThis.document?.addEventListener(
  'focusin',
  (e) => {
    if (e.target instanceof HTMLElement) dernierFocus = e.target;
  },
  true,
);

/** Where the focus is as a dialog is first drawn, before anything in it takes the focus. */
function retourActuel(): Retour {
  let actif = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  if ((!actif || actif === document.body) && dernierFocus?.isConnected) actif = dernierFocus;
  const hote = actif ? [...pile].reverse().find((d) => d.fond.contains(actif)) : undefined;
  return { element: actif, precedent: hote?.retour ?? null };
}

interface Proprietes {
  /** id of the title, which names the dialog */
  idTitre: string;
  titre: ComponentChildren;
  /** overline shown above the title, already translated */
  surtitre?: string;
  /** classes added to "modal" */
  classe?: string;
  /** style variables of the dialog, such as its accent colours */
  variables?: Record<string, string>;
  /** "alertdialog" for a message that asks for an answer */
  role?: 'dialog' | 'alertdialog';
  /** id of the text that describes the dialog */
  idDescription?: string;
  fond: FermetureParLeFond;
  /** whether the header has the "×" close button */
  boutonFermer: boolean;
  fermer(): void;
  children: ComponentChildren;
}

export function Dialogue({
  idTitre,
  titre,
  surtitre,
  classe,
  variables,
  role = 'dialog',
  idDescription,
  fond,
  boutonFermer,
  fermer,
  children,
}: Proprietes) {
  // The keys reach the dialog through one listener added once; it must call the latest fermer.
  const fermeture = useRef(fermer);
  fermeture.current = fermer;
  const refFond = useRef<HTMLDivElement>(null);
  const refCadre = useRef<HTMLDivElement>(null);
  // Read while drawing, before the dialog's own fields take the focus as they appear.
  const [retour] = useState(retourActuel);

  // From the first drawing on: an Escape or a Tab pressed at once must go to the dialog too.
  useLayoutEffect(() => {
    const ouvert: DialogueOuvert = {
      fond: refFond.current!,
      cadre: refCadre.current!,
      retour,
      fermer: () => fermeture.current(),
    };
    ouvrir(ouvert);
    // Most dialogs focus a field of their own as they open; the others get their first one,
    // so that the keys never stay with the inert page behind.
    queueMicrotask(() => {
      const actif = document.activeElement;
      if (pile.includes(ouvert) && !(actif && ouvert.cadre.contains(actif))) arretsTab(ouvert.cadre)[0]?.focus();
    });
    return () => refermer(ouvert);
  }, []);

  const surLeFond = (e: { target: EventTarget | null; currentTarget: EventTarget | null }) => {
    if (e.target === e.currentTarget) fermer();
  };

  const titreH2 = <h2 id={idTitre}>{titre}</h2>;

  return (
    <div
      ref={refFond}
      class="modalBackdrop"
      onMouseDown={fond === 'pression' ? surLeFond : undefined}
      onClick={fond === 'clic' ? surLeFond : undefined}
    >
      <div
        ref={refCadre}
        class={classe ? `modal ${classe}` : 'modal'}
        style={variables}
        role={role}
        aria-modal="true"
        aria-labelledby={idTitre}
        aria-describedby={idDescription}
      >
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
