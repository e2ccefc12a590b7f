import { afterEach, describe, expect, it } from 'vitest';
import { cliquer, donneesCoquille, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Apprendre } from './apprendre';
import type { DonneesApprendre, FicheApprendre } from './types';

let monte: Monte | undefined;
afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

const fiche = (id: string, lue = false): FicheApprendre => ({
  id,
  icone: '📦',
  titre: `Titre ${id}`,
  paragraphes: [`Premier ${id}`, `Second ${id}`],
  lue,
});

function donnees(fiches: FicheApprendre[], lues: string[]): DonneesApprendre {
  return {
    fiches,
    lues,
    nombreLues: fiches.filter((f) => f.lue).length,
    total: fiches.length,
    source: { pays: "Afrique de l'Ouest", date: '2026-11-29', source: 'Équipe', relecteur: 'Personne', perimee: false },
    professionnels: [{ nom: 'Notaire', raison: 'Statuts' }],
  };
}

/** The screen over a server answering `lecture`, and `marquer` to each card marked read. */
async function afficher(lecture: DonneesApprendre, marquer: () => Response) {
  const appels: unknown[] = [];
  serveurSimule((adresse, init) => {
    if (adresse === '/api/ecrans/apprendre') return reponseJson(200, lecture);
    if (adresse === '/api/actions/marquerFicheLue') {
      appels.push(JSON.parse(String(init?.body)));
      return marquer();
    }
    return reponseJson(404, { erreur: 'Inconnu.' });
  });
  const coquille = donneesCoquille();
  const proprietes: ProprietesEcran = {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: () => undefined,
    configurerEntreprise: () => undefined,
  };
  monte = await monter(<Apprendre {...proprietes} />);
  await laisserFinir();
  return { racine: monte.racine, appels };
}

const compte = (racine: ParentNode) => racine.querySelector('[data-testid="fiches-lues"]')?.textContent;
const retour = (racine: ParentNode) =>
  [...racine.querySelectorAll('.panel.fiche button')].find((b) => b.textContent === '← Toutes les fiches')!;

describe('the learning screen', () => {
  it('counts only the cards of the list, whatever ids are stored', async () => {
    const { racine } = await afficher(donnees([fiche('a'), fiche('b', true), fiche('c')], ['retiree', 'b']), () =>
      reponseJson(200, {}),
    );
    expect(compte(racine)).toBe('1 lue(s) sur 3');
    const cartes = [...racine.querySelectorAll('.carteFiche')];
    expect(cartes.map((c) => [c.getAttribute('data-testid'), c.className, c.querySelector('.marqueLue')?.textContent])).toEqual([
      ['fiche-a', 'carteFiche', undefined],
      ['fiche-b', 'carteFiche lue', '✓ Lue'],
      ['fiche-c', 'carteFiche', undefined],
    ]);
  });

  it('marks a card read once, and keeps it read when the saving is refused', async () => {
    const { racine, appels } = await afficher(donnees([fiche('a'), fiche('b', true)], ['b']), () =>
      reponseJson(500, { erreur: "L'enregistrement a été refusé." }),
    );
    await cliquer(racine.querySelector('[data-testid="fiche-a"]'));
    await laisserFinir();
    const panneau = racine.querySelector('.panel.fiche')!;
    expect(panneau.querySelector('h2')?.textContent).toContain('Titre a');
    expect([...panneau.querySelectorAll(':scope > p')].map((p) => p.textContent)).toEqual(['Premier a', 'Second a']);
    expect(panneau.querySelector('[data-testid="encadre-source"]')).not.toBeNull();
    await cliquer(retour(racine));
    expect(compte(racine)).toBe('2 lue(s) sur 2');
    expect(racine.querySelector('[data-testid="fiche-a"]')?.className).toBe('carteFiche lue');
    // Opened again, and an already read card: nothing more is sent.
    await cliquer(racine.querySelector('[data-testid="fiche-a"]'));
    await cliquer(retour(racine));
    await cliquer(racine.querySelector('[data-testid="fiche-b"]'));
    await laisserFinir();
    expect(appels).toEqual([{ id: 'a' }]);
  });
});
