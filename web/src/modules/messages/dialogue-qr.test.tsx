import { afterEach, describe, expect, it, vi } from 'vitest';
import { boutonNomme, cliquer, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../../essais/outils';
import { DialogueQr } from './dialogue-qr';

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  vi.unstubAllGlobals();
});

const CODES = ['KVR1|LOT-1|1|3|{"a"', 'KVR1|LOT-1|2|3|:1,', 'KVR1|LOT-1|3|3|"b":2}'];

/** Draws each text as an SVG naming it; `refuse` answers an error instead. */
function serveur(refuse: string | null = null) {
  return serveurSimule((adresse, init) => {
    const { texte } = JSON.parse(String(init?.body)) as { texte: string };
    if (adresse !== '/api/calculs/codeQr') return reponseJson(404, { erreur: 'inconnu' });
    if (texte === refuse) return reponseJson(400, { erreur: 'Le texte du code QR est invalide.' });
    return reponseJson(200, { svg: `<svg><title>${texte}</title></svg>` });
  });
}

const etape = () => monte!.racine.querySelector('[data-testid="qr-etape"]')!.textContent;
const image = () => {
  const src = monte!.racine.querySelector('[data-testid="qr-image"]')?.getAttribute('src');
  return src ? decodeURIComponent(src.replace('data:image/svg+xml;charset=utf-8,', '')) : null;
};
const dessines = (simule: ReturnType<typeof serveur>) =>
  simule.mock.calls.map(([, init]) => (JSON.parse(String((init as RequestInit).body)) as { texte: string }).texte);

async function ouvrir() {
  const fermer = vi.fn();
  monte = await monter(<DialogueQr codes={CODES} fermer={fermer} />);
  await laisserFinir();
  return fermer;
}

describe('the QR dialog of a lot', () => {
  it('steps through the codes in order, each drawn once, and closes on the last', async () => {
    const simule = serveur();
    const fermer = await ouvrir();
    expect(etape()).toBe('Code 1 sur 3');
    expect(image()).toBe(`<svg><title>${CODES[0]}</title></svg>`);
    expect(boutonNomme(monte!.racine, 'Précédent').disabled).toBe(true);

    await cliquer(boutonNomme(monte!.racine, 'Suivant'));
    await laisserFinir();
    expect(etape()).toBe('Code 2 sur 3');
    expect(image()).toBe(`<svg><title>${CODES[1]}</title></svg>`);
    expect(boutonNomme(monte!.racine, 'Précédent').disabled).toBe(false);

    // A step back shows the code already drawn.
    await cliquer(boutonNomme(monte!.racine, 'Précédent'));
    await laisserFinir();
    expect(image()).toBe(`<svg><title>${CODES[0]}</title></svg>`);
    await cliquer(boutonNomme(monte!.racine, 'Suivant'));
    await cliquer(boutonNomme(monte!.racine, 'Suivant'));
    await laisserFinir();
    expect(etape()).toBe('Code 3 sur 3');
    expect(image()).toBe(`<svg><title>${CODES[2]}</title></svg>`);
    expect(() => boutonNomme(monte!.racine, 'Suivant')).toThrow();
    expect(dessines(simule)).toEqual(CODES);

    expect(fermer).not.toHaveBeenCalled();
    await cliquer(boutonNomme(monte!.racine, 'Terminé'));
    expect(fermer).toHaveBeenCalledTimes(1);
  });

  it('says why a code could not be drawn and still lets the user go on', async () => {
    serveur(CODES[1]);
    await ouvrir();
    await cliquer(boutonNomme(monte!.racine, 'Suivant'));
    await laisserFinir();
    expect(image()).toBeNull();
    expect(monte!.racine.querySelector('[role="alert"]')!.textContent).toBe('Le texte du code QR est invalide.');
    await cliquer(boutonNomme(monte!.racine, 'Suivant'));
    await laisserFinir();
    expect(image()).toBe(`<svg><title>${CODES[2]}</title></svg>`);
    expect(monte!.racine.querySelector('[role="alert"]')).toBeNull();
  });
});
