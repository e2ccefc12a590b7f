// The program's own message and confirmation boxes, in place of the browser's: those carry the
// page's address as their title and the browser's language, where these are titled with the
// product name and speak the interface's language, in the window and in a browser alike.
//
//   await avertir(t('…'));            a message and "OK"
//   if (await confirmer(t('…'))) …     a question, "Annuler" (false) and "OK" (true)
//
// The texts come translated by the caller. Boxes asked for together are shown one after the
// other, in the order asked. They are drawn by the one ZoneMessages the shell mounts; a box asked
// for while none is mounted waits for it.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { t } from '../i18n/traduire';
import { Dialogue } from './dialogue';

interface Demande {
  numero: number;
  texte: string;
  /** a question: "Annuler" is offered and answers false */
  question: boolean;
  repondre(oui: boolean): void;
}

const file: Demande[] = [];
let dernierNumero = 0;
/** The mounted zone that draws the boxes; a second one draws nothing. */
let zone: (() => void) | null = null;

function demander(texte: string, question: boolean): Promise<boolean> {
  return new Promise((resoudre) => {
    file.push({ numero: ++dernierNumero, texte, question, repondre: resoudre });
    zone?.();
  });
}

/** Shows `message` with an "OK" button; resolves once it is closed (by OK or Escape). */
export async function avertir(message: string): Promise<void> {
  await demander(message, false);
}

/** Asks `message`; resolves true for "OK", false for "Annuler" or Escape. */
export function confirmer(message: string): Promise<boolean> {
  return demander(message, true);
}

/**
 * The accent of the open module's space, which the shell sets on itself: the boxes are drawn
 * beside the shell, not in it, and take the same colours.
 */
function accentDuShell(): Record<string, string> {
  const shell = document.querySelector<HTMLElement>('.shell');
  const variables: Record<string, string> = {};
  for (const nom of ['--accent', '--accent-vif']) {
    const valeur = shell?.style.getPropertyValue(nom).trim();
    if (valeur) variables[nom] = valeur;
  }
  return variables;
}

const ID_TITRE = 'titre-message-programme';
const ID_TEXTE = 'texte-message-programme';

function BoiteMessage({ demande, repondre }: { demande: Demande; repondre(oui: boolean): void }) {
  const ok = useRef<HTMLButtonElement>(null);
  const [accent] = useState(accentDuShell);
  // As the browser's boxes do, "OK" has the focus: Enter answers it.
  useLayoutEffect(() => ok.current?.focus(), []);
  return (
    <Dialogue
      idTitre={ID_TITRE}
      titre={t('PELTO VUSK')}
      classe="boiteMessage"
      variables={accent}
      role="alertdialog"
      idDescription={ID_TEXTE}
      fond="aucune"
      boutonFermer={false}
      fermer={() => repondre(false)}
    >
      <div class="modalCorps">
        <p id={ID_TEXTE} class="texteMessage">
          {demande.texte}
        </p>
        <div class="modalActions">
          {demande.question && (
            <button type="button" class="bouton" onClick={() => repondre(false)}>
              {t('Annuler')}
            </button>
          )}
          <button ref={ok} type="button" class="bouton principal" onClick={() => repondre(true)}>
            {t('OK')}
          </button>
        </div>
      </div>
    </Dialogue>
  );
}

/** Draws the message boxes; mounted once, by the shell. */
export function ZoneMessages() {
  const [, redessiner] = useState(0);
  const [proprietaire, setProprietaire] = useState(false);

  useEffect(() => {
    if (zone) return;
    const rafraichir = () => redessiner((n) => n + 1);
    zone = rafraichir;
    setProprietaire(true);
    return () => {
      if (zone === rafraichir) zone = null;
    };
  }, []);

  const demande = proprietaire ? file[0] : undefined;
  if (!demande) return null;
  const repondre = (oui: boolean) => {
    // A second click or key on a closing box answers nothing more.
    if (file[0] !== demande) return;
    file.shift();
    demande.repondre(oui);
    redessiner((n) => n + 1);
  };
  return <BoiteMessage key={demande.numero} demande={demande} repondre={repondre} />;
}
