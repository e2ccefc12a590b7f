import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, cliquer, laisserFinir, monter, touche, type Monte } from '../essais/outils';
import { installerLangue, NIGER } from '../i18n/traduire';
import { Dialogue } from './dialogue';
import { boiteMessage, repondreBoiteMessage, texteBoiteMessage } from './essais-messages';
import { avertir, confirmer, ZoneMessages } from './messages';

const montes: Monte[] = [];

async function monterZone(arbre: preact.ComponentChild = <ZoneMessages />) {
  const m = await monter(arbre);
  montes.push(m);
  return m;
}

afterEach(async () => {
  // Boxes a test left open are answered, so that the next test starts with none waiting.
  for (let i = 0; i < 10 && boiteMessage(); i += 1) await repondreBoiteMessage('OK');
  for (const m of montes.splice(0)) m.demonter();
  installerLangue('fr', NIGER);
});

/** Follows a promise: `fin.valeur` is what it resolved to, `fin.faite` whether it has. */
function suivre<T>(promesse: Promise<T>) {
  const fin: { faite: boolean; valeur?: T } = { faite: false };
  void promesse.then((v) => {
    fin.faite = true;
    fin.valeur = v;
  });
  return fin;
}

const titreBoite = () => document.getElementById(boiteMessage()!.getAttribute('aria-labelledby')!)?.textContent;
const boutonsBoite = () => [...boiteMessage()!.querySelectorAll('button')].map((b) => b.textContent);

describe('avertir', () => {
  it("shows the text in the program's own box titled with its name, with OK focused", async () => {
    await monterZone();
    const fin = suivre(avertir('Rapport inconnu.'));
    await laisserFinir();
    expect(boiteMessage()!.getAttribute('aria-modal')).toBe('true');
    expect(titreBoite()).toBe('PELTO VUSK');
    expect(texteBoiteMessage()).toBe('Rapport inconnu.');
    expect(boutonsBoite()).toEqual(['OK']);
    expect(document.activeElement).toBe(boutonNomme(boiteMessage()!, 'OK'));
    expect(fin.faite).toBe(false);
    await repondreBoiteMessage('OK');
    expect(fin.faite).toBe(true);
    expect(boiteMessage()).toBeNull();
  });

  it('is closed by Escape as well', async () => {
    await monterZone();
    const fin = suivre(avertir('Déjà annulée.'));
    await laisserFinir();
    await touche('Escape');
    await laisserFinir();
    expect(fin.faite).toBe(true);
    expect(boiteMessage()).toBeNull();
  });

  it('speaks the interface language', async () => {
    installerLangue('en', NIGER, new Map([['Annuler', 'Cancel'], ['OK', 'OK']]));
    await monterZone();
    void confirmer('Delete it?');
    await laisserFinir();
    expect(titreBoite()).toBe('PELTO VUSK');
    expect(boutonsBoite()).toEqual(['Cancel', 'OK']);
  });
  it("takes the open module's accent from the shell, beside which it is drawn", async () => {
    await monterZone(
      <>
        <div class="shell" style={{ '--accent': '#8e4711', '--accent-vif': '#a0522d' }} />
        <ZoneMessages />
      </>,
    );
    void avertir('Stock insuffisant.');
    await laisserFinir();
    const cadre = boiteMessage()!;
    expect(cadre.style.getPropertyValue('--accent')).toBe('#8e4711');
    expect(cadre.style.getPropertyValue('--accent-vif')).toBe('#a0522d');
  });
});

describe('confirmer', () => {
  it.each([
    ['OK', true],
    ['Annuler', false],
  ])('answers %s with %s', async (bouton, attendu) => {
    await monterZone();
    const fin = suivre(confirmer('Valider l\'inventaire ?'));
    await laisserFinir();
    expect(texteBoiteMessage()).toBe('Valider l\'inventaire ?');
    expect(boutonsBoite()).toEqual(['Annuler', 'OK']);
    expect(document.activeElement).toBe(boutonNomme(boiteMessage()!, 'OK'));
    await repondreBoiteMessage(bouton);
    expect(fin).toEqual({ faite: true, valeur: attendu });
    expect(boiteMessage()).toBeNull();
  });

  it('answers false to Escape', async () => {
    await monterZone();
    const fin = suivre(confirmer('Retirer « Bail » du coffre-fort ?'));
    await laisserFinir();
    await touche('Escape');
    await laisserFinir();
    expect(fin).toEqual({ faite: true, valeur: false });
  });
});

describe('the zone of the boxes', () => {
  it('shows the boxes asked together one after the other, in order, each answered by its own button', async () => {
    await monterZone();
    const a = suivre(avertir('premier'));
    const b = suivre(confirmer('deuxième ?'));
    const c = suivre(avertir('troisième'));
    await laisserFinir();
    expect(document.querySelectorAll('.boiteMessage[role="alertdialog"]')).toHaveLength(1);
    expect(texteBoiteMessage()).toBe('premier');
    await repondreBoiteMessage('OK');
    expect([a.faite, b.faite, c.faite]).toEqual([true, false, false]);
    expect(texteBoiteMessage()).toBe('deuxième ?');
    await repondreBoiteMessage('Annuler');
    expect(b).toEqual({ faite: true, valeur: false });
    expect(texteBoiteMessage()).toBe('troisième');
    await repondreBoiteMessage('OK');
    expect(c.faite).toBe(true);
    expect(boiteMessage()).toBeNull();
  });

  it('takes a double click on OK as one answer, so that the next box is not skipped', async () => {
    await monterZone();
    const a = suivre(avertir('un'));
    const b = suivre(avertir('deux'));
    await laisserFinir();
    const ok = boutonNomme(boiteMessage()!, 'OK');
    await act(async () => {
      ok.click();
      ok.click();
    });
    await laisserFinir();
    expect([a.faite, b.faite]).toEqual([true, false]);
    expect(texteBoiteMessage()).toBe('deux');
  });

  it('keeps a box asked for before it is mounted and shows it then; a second zone draws nothing', async () => {
    const fin = suivre(avertir('en attente'));
    await laisserFinir();
    expect(boiteMessage()).toBeNull();
    await monterZone(
      <>
        <ZoneMessages />
        <ZoneMessages />
      </>,
    );
    await laisserFinir();
    expect(document.querySelectorAll('.boiteMessage[role="alertdialog"]')).toHaveLength(1);
    expect(texteBoiteMessage()).toBe('en attente');
    await repondreBoiteMessage('OK');
    expect(fin.faite).toBe(true);
  });

  it('opens over a dialog of the screen: the dialog is inert, then has the focus back', async () => {
    function Ecran() {
      const [ouvert, setOuvert] = useState(true);
      return (
        <div>
          {ouvert && (
            <Dialogue idTitre="titre-annulation" titre="VTE-1" fond="aucune" boutonFermer={false} fermer={() => setOuvert(false)}>
              <form class="modalCorps">
                <button type="button" onClick={() => void avertir('Vente déjà annulée.')}>
                  Annuler la vente
                </button>
              </form>
            </Dialogue>
          )}
        </div>
      );
    }
    const m = await monterZone(
      <>
        <Ecran />
        <ZoneMessages />
      </>,
    );
    await laisserFinir();
    const bouton = boutonNomme(m.racine, 'Annuler la vente');
    bouton.focus();
    await cliquer(bouton);
    await laisserFinir();
    const dialogue = m.racine.querySelector('[role="dialog"]')!;
    expect(dialogue.closest('[inert]')).not.toBeNull();
    expect(boiteMessage()!.closest('[inert]')).toBeNull();
    // Escape answers the box only; the dialog below stays open
    await touche('Escape');
    await laisserFinir();
    expect(boiteMessage()).toBeNull();
    expect(m.racine.querySelector('[role="dialog"]')).toBe(dialogue);
    expect(dialogue.closest('[inert]')).toBeNull();
    expect(document.activeElement).toBe(bouton);
  });
});
