// Helpers for the component tests: a mounted tree in jsdom, a scripted server, and events.
import { render, type ComponentChild } from 'preact';
import { act } from 'preact/test-utils';
import { vi } from 'vitest';
import type { DonneesCoquille } from '../coquille/types';

export interface Monte {
  racine: HTMLElement;
  demonter(): void;
}

export async function monter(arbre: ComponentChild): Promise<Monte> {
  const racine = document.createElement('div');
  document.body.appendChild(racine);
  await act(async () => {
    render(arbre, racine);
  });
  return {
    racine,
    demonter() {
      render(null, racine);
      racine.remove();
    },
  };
}

/** Lets pending promises (mocked requests) settle and Preact redraw. */
export async function laisserFinir(): Promise<void> {
  for (let i = 0; i < 5; i += 1) {
    await act(async () => {
      await Promise.resolve();
    });
  }
}

export async function cliquer(element: Element | null): Promise<void> {
  if (!element) throw new Error('élément introuvable');
  await act(async () => {
    element.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    element.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
    element.dispatchEvent(new MouseEvent('click', { bubbles: true }));
  });
}

export async function saisir(champ: HTMLInputElement | HTMLSelectElement, valeur: string): Promise<void> {
  await act(async () => {
    champ.value = valeur;
    champ.dispatchEvent(new Event(champ instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
  });
}

export async function touche(cle: string, cible: EventTarget = window): Promise<void> {
  await act(async () => {
    cible.dispatchEvent(new KeyboardEvent('keydown', { key: cle, bubbles: true }));
  });
}

/** The input or select whose label text is exactly `libelle`. */
export function champ(racine: ParentNode, libelle: string): HTMLInputElement | HTMLSelectElement {
  for (const label of racine.querySelectorAll('label')) {
    if (label.querySelector('span')?.textContent === libelle) {
      const c = label.querySelector('input, select');
      if (c) return c as HTMLInputElement | HTMLSelectElement;
    }
  }
  throw new Error(`champ introuvable : ${libelle}`);
}

export function boutonNomme(racine: ParentNode, texte: string): HTMLButtonElement {
  const b = [...racine.querySelectorAll('button')].find(
    (x) => x.textContent?.trim() === texte || x.getAttribute('aria-label') === texte,
  );
  if (!b) throw new Error(`bouton introuvable : ${texte}`);
  return b;
}

export function reponseJson(statut: number, corps: unknown): Response {
  return new Response(JSON.stringify(corps), { status: statut, headers: { 'Content-Type': 'application/json' } });
}

type Routeur = (adresse: string, init?: RequestInit) => Response | Promise<Response>;

/** Replaces fetch with a scripted server; returns the mock to inspect the calls. */
export function serveurSimule(routeur: Routeur) {
  const simule = vi.fn(async (entree: RequestInfo | URL, init?: RequestInit) => routeur(String(entree), init));
  vi.stubGlobal('fetch', simule);
  return simule;
}

/** A small shell answer: three spaces, one of them with nothing the role may open. */
export function donneesCoquille(modifs: Partial<DonneesCoquille> = {}): DonneesCoquille {
  return {
    produit: 'PELTO VUSK',
    version: '1.1.0',
    structure: { nom: '', type: 'Entreprise individuelle', region: '', commune: '', responsable: '' },
    formesJuridiques: ['Projet en création', 'Entreprise individuelle', 'SARL'],
    espaces: [
      { nom: 'PILOTAGE', couleur: 'bleu', vif: '#0180cb', texte: '#016aa8' },
      { nom: 'VENDRE', couleur: 'vert', vif: '#047036', texte: '#047036' },
      { nom: 'STOCKER', couleur: 'brun', vif: '#8e4711', texte: '#8e4711' },
      { nom: 'ADMINISTRATION', couleur: 'brun', vif: '#8e4711', texte: '#8e4711' },
    ],
    modules: [
      { id: 'dashboard', label: 'Tableau de bord', description: 'En un coup d\'œil', route: '/', icon: '⌂', espace: 'PILOTAGE', etape: 1, ouvrable: true },
      { id: 'alertes', label: 'Alertes & échéances', description: 'Impayés', route: '/alertes', icon: '🔔', espace: 'PILOTAGE', etape: 2, ouvrable: true },
      { id: 'caisse', label: 'Caisse rapide', description: 'Vendre en 3 clics', route: '/caisse', icon: '🧾', espace: 'VENDRE', etape: 2, ouvrable: true },
      { id: 'stocks', label: 'Stocks & magasins', description: 'Entrées, sorties', route: '/stocks', icon: '📦', espace: 'STOCKER', etape: 3, ouvrable: false },
      { id: 'parametres', label: 'Paramètres', description: 'Pays, langue', route: '/parametres', icon: '⚙️', espace: 'ADMINISTRATION', etape: 1, ouvrable: true },
    ],
    utilisateur: null,
    proprietaireAvecPin: false,
    connexionRequise: false,
    role: 'Propriétaire',
    peut: { annuler: true, voirMarges: true, voirSalaires: true, superviser: true },
    alertes: 0,
    verrouillageMinutes: 15,
    ...modifs,
  };
}
