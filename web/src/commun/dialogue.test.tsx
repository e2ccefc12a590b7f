import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { boutonNomme, cliquer, laisserFinir, monter, touche, type Monte } from '../essais/outils';
import { Dialogue } from './dialogue';

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  document.body.replaceChildren();
});

/** A tab press on the focused element, as the browser sends it; answers whether it was let through. */
async function tab(shift = false): Promise<boolean> {
  const e = new KeyboardEvent('keydown', { key: 'Tab', shiftKey: shift, bubbles: true, cancelable: true });
  await act(async () => {
    (document.activeElement ?? document.body).dispatchEvent(e);
  });
  return !e.defaultPrevented;
}

const actif = () => document.activeElement;

/** A press on a button as a user makes it: the button takes the focus, then is clicked. */
async function presser(bouton: HTMLElement) {
  bouton.focus();
  await cliquer(bouton);
  await laisserFinir();
}

interface ProprietesEssai {
  titre?: string;
  fermer?: () => void;
  /** what the dialog holds; a field, a disabled button and two buttons by default */
  contenu?: preact.ComponentChildren;
  /** without the "×" button */
  sansFermer?: boolean;
}

function Boite({ titre = 'Essai', fermer = () => undefined, contenu, sansFermer = false }: ProprietesEssai) {
  return (
    <Dialogue idTitre={`titre-${titre}`} titre={titre} fond="aucune" boutonFermer={!sansFermer} fermer={fermer}>
      <div class="modalCorps">
        {contenu ?? (
          <>
            <input aria-label={`Champ ${titre}`} />
            <button type="button" disabled>
              Éteint
            </button>
            <button type="button">Annuler</button>
            <button type="button">Valider</button>
          </>
        )}
      </div>
    </Dialogue>
  );
}

/** A page with a search field and a button that opens the dialog; the dialog's × closes it. */
function Page({ contenu }: { contenu?: preact.ComponentChildren }) {
  const [ouvert, setOuvert] = useState(false);
  return (
    <div>
      <input aria-label="Recherche" />
      <button type="button" onClick={() => setOuvert(true)}>
        Ouvrir
      </button>
      {ouvert && <Boite contenu={contenu} fermer={() => setOuvert(false)} />}
    </div>
  );
}

async function ouvrirDepuisLaPage(contenu?: preact.ComponentChildren) {
  monte = await monter(<Page contenu={contenu} />);
  const ouvrir = boutonNomme(monte.racine, 'Ouvrir');
  await presser(ouvrir);
  return { racine: monte.racine, ouvrir };
}

describe('dialog keyboard: Tab stays inside', () => {
  it('gives the focus to the first stop when the dialog does not take it itself', async () => {
    const { racine } = await ouvrirDepuisLaPage();
    expect(actif()).toBe(boutonNomme(racine, 'Fermer'));
  });

  it.each([
    ['Tab on the last stop goes to the first', 'Valider', false, 'Fermer'],
    ['Shift+Tab on the first stop goes to the last', 'Fermer', true, 'Valider'],
  ])('%s', async (_cas, depart, shift, arrivee) => {
    const { racine } = await ouvrirDepuisLaPage();
    boutonNomme(racine, depart).focus();
    expect(await tab(shift)).toBe(false);
    expect(actif()).toBe(boutonNomme(racine, arrivee));
  });

  it('lets the browser move between the stops inside', async () => {
    const { racine } = await ouvrirDepuisLaPage();
    boutonNomme(racine, 'Annuler').focus();
    expect(await tab()).toBe(true);
    expect(await tab(true)).toBe(true);
    expect(actif()).toBe(boutonNomme(racine, 'Annuler'));
  });

  it('brings a focus left outside the dialog back in, at the first or the last stop', async () => {
    const { racine } = await ouvrirDepuisLaPage();
    (actif() as HTMLElement).blur();
    expect(actif()).toBe(document.body);
    expect(await tab()).toBe(false);
    expect(actif()).toBe(boutonNomme(racine, 'Fermer'));
    (actif() as HTMLElement).blur();
    expect(await tab(true)).toBe(false);
    expect(actif()).toBe(boutonNomme(racine, 'Valider'));
  });

  it('skips disabled, hidden and out-of-order fields, and stops once per group of radio buttons', async () => {
    const { racine } = await ouvrirDepuisLaPage(
      <>
        <button type="button">Premier</button>
        <label>
          <input type="radio" name="mode" value="a" /> A
        </label>
        <label>
          <input type="radio" name="mode" value="b" checked /> B
        </label>
        <label>
          <input type="radio" name="mode" value="c" /> C
        </label>
        <div hidden>
          <button type="button">Caché</button>
        </div>
        <button type="button" tabIndex={-1}>
          Hors ordre
        </button>
        <input type="hidden" name="x" />
        <button type="button" disabled>
          Éteint
        </button>
      </>,
    );
    const b = racine.querySelector<HTMLInputElement>('input[value="b"]')!;
    b.focus();
    // the checked radio is the last stop: Tab goes round to the first
    expect(await tab()).toBe(false);
    expect(actif()).toBe(boutonNomme(racine, 'Fermer'));
    expect(await tab(true)).toBe(false);
    expect(actif()).toBe(b);
  });

  it('keeps Tab from leaving a dialog that has nothing to focus', async () => {
    monte = await monter(
      <div>
        <button type="button">Derrière</button>
        <Boite sansFermer contenu={<p>Rien à choisir.</p>} />
      </div>,
    );
    await laisserFinir();
    const avant = actif();
    expect(await tab()).toBe(false);
    expect(await tab(true)).toBe(false);
    expect(actif()).toBe(avant);
  });
});

describe('dialog focus: given back on closing', () => {
  it('goes back to the button that opened the dialog', async () => {
    const { racine, ouvrir } = await ouvrirDepuisLaPage();
    expect(actif()).not.toBe(ouvrir);
    await cliquer(boutonNomme(racine, 'Fermer'));
    expect(racine.querySelector('[role="dialog"]')).toBeNull();
    expect(actif()).toBe(ouvrir);
  });

  it('goes back to the button that lost the focus to the page just before the dialog opened', async () => {
    const { racine, ouvrir } = await ouvrirDepuisLaPage();
    await presser(boutonNomme(racine, 'Fermer'));
    // the button is left (turned off while its action ran, say), then the dialog opens
    ouvrir.blur();
    expect(actif()).toBe(document.body);
    await cliquer(ouvrir);
    await laisserFinir();
    await presser(boutonNomme(racine, 'Fermer'));
    expect(actif()).toBe(ouvrir);
  });

  it('goes back to a button turned off while the dialog was open once it is on again', async () => {
    function PageOccupee() {
      const [enCours, setEnCours] = useState(false);
      const [ouvert, setOuvert] = useState(false);
      const fermer = () => {
        setOuvert(false);
        // the screen's action ends just after the dialog closes
        queueMicrotask(() => setEnCours(false));
      };
      return (
        <div>
          <button
            type="button"
            disabled={enCours}
            onClick={() => {
              setEnCours(true);
              setOuvert(true);
            }}
          >
            Imprimer
          </button>
          {ouvert && <Boite fermer={fermer} />}
        </div>
      );
    }
    monte = await monter(<PageOccupee />);
    const imprimer = boutonNomme(monte.racine, 'Imprimer');
    await presser(imprimer);
    expect(imprimer.disabled).toBe(true);
    await presser(boutonNomme(monte.racine, 'Fermer'));
    await act(async () => {
      await new Promise((r) => setTimeout(r, 5));
    });
    expect(imprimer.disabled).toBe(false);
    expect(actif()).toBe(imprimer);
  });

  it('is not taken back from a field the screen focused as the dialog closed', async () => {
    function PageQuiChoisit() {
      const [ouvert, setOuvert] = useState(false);
      const fermer = () => {
        // the screen moves on to its search field as it closes the dialog
        document.querySelector<HTMLInputElement>('[aria-label="Recherche"]')!.focus();
        setOuvert(false);
      };
      return (
        <div>
          <input aria-label="Recherche" />
          <button type="button" onClick={() => setOuvert(true)}>
            Ouvrir
          </button>
          {ouvert && <Boite fermer={fermer} />}
        </div>
      );
    }
    monte = await monter(<PageQuiChoisit />);
    await presser(boutonNomme(monte.racine, 'Ouvrir'));
    await presser(boutonNomme(monte.racine, 'Fermer'));
    expect(monte.racine.querySelector('[role="dialog"]')).toBeNull();
    expect(actif()).toBe(monte.racine.querySelector('[aria-label="Recherche"]'));
  });

  it('goes from a dialog over another back into the one below, then back to the page', async () => {
    function DeuxNiveaux() {
      const [niveaux, setNiveaux] = useState(0);
      return (
        <div>
          <button type="button" onClick={() => setNiveaux(1)}>
            Ouvrir
          </button>
          {niveaux >= 1 && (
            <Boite
              titre="Dessous"
              fermer={() => setNiveaux(0)}
              contenu={
                <button type="button" onClick={() => setNiveaux(2)}>
                  Plus
                </button>
              }
            />
          )}
          {niveaux >= 2 && <Boite titre="Dessus" fermer={() => setNiveaux(1)} />}
        </div>
      );
    }
    monte = await monter(<DeuxNiveaux />);
    const racine = monte.racine;
    const ouvrir = boutonNomme(racine, 'Ouvrir');
    await presser(ouvrir);
    const plus = boutonNomme(racine, 'Plus');
    await presser(plus);
    expect(actif()).toBe(boutonNomme(racine.querySelector('[aria-labelledby="titre-Dessus"]')!, 'Fermer'));
    await touche('Escape');
    expect(racine.querySelector('[aria-labelledby="titre-Dessus"]')).toBeNull();
    expect(racine.querySelector('[aria-labelledby="titre-Dessous"]')).not.toBeNull();
    expect(actif()).toBe(plus);
    await touche('Escape');
    expect(racine.querySelector('[role="dialog"]')).toBeNull();
    expect(actif()).toBe(ouvrir);
  });

  it('goes back to the first opener when the dialog it passed the focus to is gone', async () => {
    // Closing a dialog opens another, drawn earlier in the page (a message answered, then the
    // screen's own form): the new one is drawn while the focus is still in the closing one.
    function Suite() {
      const [etape, setEtape] = useState(0);
      return (
        <div>
          <button type="button" onClick={() => setEtape(1)}>
            Ouvrir
          </button>
          <section>{etape === 2 && <Boite titre="Second" fermer={() => setEtape(0)} />}</section>
          <section>{etape === 1 && <Boite titre="Premier" fermer={() => setEtape(2)} />}</section>
        </div>
      );
    }
    monte = await monter(<Suite />);
    const ouvrir = boutonNomme(monte.racine, 'Ouvrir');
    await presser(ouvrir);
    await presser(boutonNomme(monte.racine, 'Fermer'));
    expect(monte.racine.querySelector('[aria-labelledby="titre-Second"]')).not.toBeNull();
    await presser(boutonNomme(monte.racine, 'Fermer'));
    expect(monte.racine.querySelector('[role="dialog"]')).toBeNull();
    expect(actif()).toBe(ouvrir);
  });
});

describe('dialog: the page behind is inert', () => {
  it('makes inert everything but the dialog and what holds it, and gives it all back on closing', async () => {
    const autre = document.createElement('div');
    autre.id = 'autre-zone';
    document.body.appendChild(autre);
    const dejaInerte = document.createElement('div');
    dejaInerte.setAttribute('inert', '');
    document.body.appendChild(dejaInerte);

    const { racine } = await ouvrirDepuisLaPage();
    const fond = racine.querySelector('.modalBackdrop')!;
    const inertes = [...document.querySelectorAll('[inert]')];
    expect(inertes).toEqual(
      expect.arrayContaining([
        racine.querySelector('[aria-label="Recherche"]'),
        boutonNomme(racine, 'Ouvrir'),
        autre,
        dejaInerte,
      ]),
    );
    for (let n: Element | null = fond; n; n = n.parentElement) expect(n.hasAttribute('inert')).toBe(false);
    expect(fond.querySelector('[inert]')).toBeNull();

    await cliquer(boutonNomme(racine, 'Fermer'));
    expect([...document.querySelectorAll('[inert]')]).toEqual([dejaInerte]);
  });

  it('makes inert what the page adds next to the dialog while it is open', async () => {
    const { racine } = await ouvrirDepuisLaPage();
    const nouveau = document.createElement('button');
    racine.firstElementChild!.appendChild(nouveau);
    await laisserFinir();
    expect(nouveau.hasAttribute('inert')).toBe(true);
    await cliquer(boutonNomme(racine, 'Fermer'));
    expect(nouveau.hasAttribute('inert')).toBe(false);
  });

  it('makes the dialog below inert under a dialog over it, and gives it back after', async () => {
    function DeuxBoites() {
      const [dessus, setDessus] = useState(true);
      return (
        <div>
          <section>
            <Boite titre="Dessous" />
          </section>
          {dessus && <Boite titre="Dessus" fermer={() => setDessus(false)} />}
        </div>
      );
    }
    monte = await monter(<DeuxBoites />);
    await laisserFinir();
    const dessous = monte.racine.querySelector('section')!;
    expect(dessous.hasAttribute('inert')).toBe(true);
    await touche('Escape');
    expect(monte.racine.querySelector('[aria-labelledby="titre-Dessus"]')).toBeNull();
    expect(dessous.hasAttribute('inert')).toBe(false);
    expect(dessous.querySelector('[inert]')).toBeNull();
  });
});

describe('dialog: Escape', () => {
  it('closes only the dialog on top', async () => {
    const dessous = vi.fn();
    const dessus = vi.fn();
    monte = await monter(
      <div>
        <Boite titre="Dessous" fermer={dessous} />
        <Boite titre="Dessus" fermer={dessus} />
      </div>,
    );
    await touche('Escape', document.querySelector('[aria-label="Champ Dessous"]')!);
    expect(dessus).toHaveBeenCalledTimes(1);
    expect(dessous).not.toHaveBeenCalled();
  });

  it('is heard from the first drawing and no longer once every dialog is closed', async () => {
    const fermer = vi.fn();
    monte = await monter(<Boite fermer={fermer} />);
    await touche('Escape');
    expect(fermer).toHaveBeenCalledTimes(1);
    monte.demonter();
    monte = undefined;
    await touche('Escape');
    await tab();
    expect(fermer).toHaveBeenCalledTimes(1);
  });
});
