import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { traduirePage, traduireValeur } from './traduire-page';

const dictionnaire = new Map([
  ['Ajouter', 'Add'],
  ['Caisse', 'Cash'],
  ['Banque', 'Bank'],
  ['Imprimer', 'Print'],
  // a translation that is also a French key
  ['Print', 'Imprimer (essai)'],
  ['Rechercher…', 'Search…'],
  ['Aller', 'Retour'],
  ['Retour', 'Aller'],
  ['Identique', 'Identique'],
  ['Articles en stock', 'Items in stock'],
]);
const traductions = new Set(dictionnaire.values());

describe('traduireValeur', () => {
  it.each([
    ['Imprimer', 'Print'],
    ['  Imprimer \n', '  Print \n'],
    ['➕ Ajouter', '➕ Add'],
    ['🖨️  Imprimer', '🖨️  Print'],
    ['• Ajouter', '• Add'],
    ['Caisse · Banque', 'Cash · Bank'],
    ['Caisse · Mobile money', 'Cash · Mobile money'],
    [' Caisse · Banque · Caisse ', ' Cash · Bank · Cash '],
  ])('%j → %j', (valeur, attendu) => {
    expect(traduireValeur(valeur, dictionnaire, traductions)).toBe(attendu);
  });

  it.each([
    ['', 'empty'],
    ['   ', 'white space only'],
    ['Print', 'already a translation, though also a key'],
    ['Identique', 'translation equal to the text'],
    ['Texte inconnu', 'not in the dictionary'],
    ['12 Ajouter', 'a leading digit is not a symbol run'],
    ['➕ Ajouter encore', 'the rest after the symbols is not a key'],
    ['Mobile · Espèces', 'no piece in the dictionary'],
    ['Caisse·Banque', 'pieces are split on " · " only'],
    ['Articles', 'a part of a key is not the key'],
  ])('%j stays (%s)', (valeur) => {
    expect(traduireValeur(valeur, dictionnaire, traductions)).toBeNull();
  });
});

describe('traduirePage', () => {
  let racine: HTMLElement;
  let arreter: () => void = () => {};

  beforeEach(() => {
    racine = document.createElement('div');
    document.body.appendChild(racine);
  });

  afterEach(() => {
    arreter();
    racine.remove();
  });

  /** Lets the observer's callback run. */
  const apresObservation = () => new Promise<void>((r) => setTimeout(r, 0));

  it('translates texts and the four attributes, and nothing else', () => {
    racine.innerHTML =
      '<button title="Imprimer" data-x="Imprimer">➕ Ajouter</button>' +
      '<input placeholder="Rechercher…" value="Imprimer" aria-label="Caisse · Banque">' +
      '<img alt="Imprimer" src="x.png"><p>Caisse · Banque</p>';
    arreter = traduirePage(racine, dictionnaire);
    expect(racine.querySelector('button')!.textContent).toBe('➕ Add');
    expect(racine.querySelector('button')!.getAttribute('title')).toBe('Print');
    expect(racine.querySelector('button')!.getAttribute('data-x')).toBe('Imprimer');
    const champ = racine.querySelector('input')!;
    expect(champ.getAttribute('placeholder')).toBe('Search…');
    expect(champ.getAttribute('aria-label')).toBe('Cash · Bank');
    expect(champ.value).toBe('Imprimer');
    expect(racine.querySelector('img')!.getAttribute('alt')).toBe('Print');
    expect(racine.querySelector('p')!.textContent).toBe('Cash · Bank');
  });

  it('leaves the excluded zones and everything inside them alone', () => {
    racine.innerHTML =
      '<code title="Imprimer">Imprimer</code>' +
      '<div data-sans-traduction><span title="Imprimer">Imprimer <b>Ajouter</b></span></div>' +
      '<textarea>Imprimer</textarea><div contenteditable="true"><p>Imprimer</p></div>' +
      '<style>/* Imprimer */</style><p>Imprimer</p>';
    arreter = traduirePage(racine, dictionnaire);
    expect(racine.querySelector('code')!.textContent).toBe('Imprimer');
    expect(racine.querySelector('code')!.getAttribute('title')).toBe('Imprimer');
    expect(racine.querySelector('[data-sans-traduction] span')!.textContent).toBe('Imprimer Ajouter');
    expect(racine.querySelector('[data-sans-traduction] span')!.getAttribute('title')).toBe('Imprimer');
    expect(racine.querySelector('[data-sans-traduction] b')!.textContent).toBe('Ajouter');
    expect(racine.querySelector('textarea')!.value).toBe('Imprimer');
    expect(racine.querySelector('[contenteditable] p')!.textContent).toBe('Imprimer');
    expect(racine.querySelector('style')!.textContent).toBe('/* Imprimer */');
    expect(racine.querySelector(':scope > p')!.textContent).toBe('Print');
  });

  it('translates what is added or changed after the start', async () => {
    racine.innerHTML = '<p id="a">Texte</p><code id="c">x</code>';
    arreter = traduirePage(racine, dictionnaire);
    const ajout = document.createElement('section');
    ajout.innerHTML = '<h3>Imprimer</h3><button aria-label="Ajouter">+</button><code>Imprimer</code>';
    racine.appendChild(ajout);
    racine.querySelector('#a')!.firstChild!.textContent = 'Banque';
    racine.querySelector('#a')!.setAttribute('title', 'Caisse');
    // added inside an excluded zone later: still excluded
    racine.querySelector('#c')!.appendChild(document.createTextNode('Imprimer'));
    await apresObservation();
    expect(ajout.querySelector('h3')!.textContent).toBe('Print');
    expect(ajout.querySelector('button')!.getAttribute('aria-label')).toBe('Add');
    expect(ajout.querySelector('code')!.textContent).toBe('Imprimer');
    expect(racine.querySelector('#a')!.textContent).toBe('Bank');
    expect(racine.querySelector('#a')!.getAttribute('title')).toBe('Cash');
    expect(racine.querySelector('#c')!.textContent).toBe('xImprimer');
  });

  it('translates once even when a translation is itself a key', async () => {
    racine.innerHTML = '<p>Début</p>';
    arreter = traduirePage(racine, dictionnaire);
    const p = document.createElement('p');
    // Aller · x → Retour · x, whose piece Retour would give Aller · x again, and so on.
    p.textContent = 'Aller · x';
    const texte = p.firstChild as Text;
    // Counts the writes, and breaks a loop instead of letting it hang the run.
    const natif = Object.getOwnPropertyDescriptor(CharacterData.prototype, 'data')!;
    let ecritures = 0;
    Object.defineProperty(texte, 'data', {
      get: () => natif.get!.call(texte),
      set: (v: string) => {
        ecritures += 1;
        if (ecritures > 20) throw new Error('la traduction boucle');
        natif.set!.call(texte, v);
      },
    });
    racine.appendChild(p);
    await apresObservation();
    await apresObservation();
    expect(ecritures).toBe(1);
    expect(p.textContent).toBe('Retour · x');
  });

  it('does not follow changes once stopped', async () => {
    arreter = traduirePage(racine, dictionnaire);
    arreter();
    const p = document.createElement('p');
    p.textContent = 'Imprimer';
    racine.appendChild(p);
    await apresObservation();
    expect(p.textContent).toBe('Imprimer');
  });
});
