import { afterEach, describe, expect, it, vi } from 'vitest';
import { cliquer, donneesCoquille, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../../essais/outils';
import { attendreBoiteMessage, boiteMessage, repondreBoiteMessage } from '../../commun/essais-messages';
import { ZoneMessages } from '../../commun/messages';
import * as enregistrement from '../../impression/enregistrer-csv';
import type { ProprietesEcran } from '../types';
import { Rapports } from './rapports';
import type { DonneesRapports } from './types';

let monte: Monte | undefined;
const messages: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  messages.length = 0;
  vi.restoreAllMocks();
});

const donnees: DonneesRapports = {
  rapports: [
    { id: 'ventes', titre: 'Toutes les ventes', texte: 'Numéro, date, client, articles, total, payé, reste dû.', nomFichier: 'ventes.csv' },
    { id: 'benefice', titre: 'Bénéfice mois par mois', texte: 'Ventes…', nomFichier: 'benefice-2026.csv' },
  ],
};

async function ouvrir(document: () => Response) {
  const simule = serveurSimule((adresse) => {
    if (adresse === '/api/ecrans/rapports') return reponseJson(200, donnees);
    if (adresse === '/api/documents/rapportCsv') return document();
    return reponseJson(404, { erreur: 'inconnu' });
  });
  const coquille = donneesCoquille();
  const proprietes: ProprietesEcran = {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: (texte) => {
      messages.push(texte);
    },
    configurerEntreprise: () => undefined,
  };
  monte = await monter(
    <>
      <Rapports {...proprietes} />
      <ZoneMessages />
    </>,
  );
  await laisserFinir();
  return simule;
}

const boutonDe = (racine: HTMLElement, titre: string) =>
  [...racine.querySelectorAll('.reportCard')]
    .find((c) => c.querySelector('h3')!.textContent === titre)!
    .querySelector('.reportActions button')!;

describe('reports screen', () => {
  it('exports the chosen report under its own file name and says where it went', async () => {
    const enregistrer = vi.spyOn(enregistrement, 'enregistrerCsv').mockResolvedValue('Téléchargements / benefice-2026.csv');
    const simule = await ouvrir(() => reponseJson(200, { nomFichier: 'benefice-2026.csv', contenu: '\uFEFF"Mois"' }));
    const racine = monte!.racine;
    expect(racine.querySelectorAll('.reportGrid .reportCard')).toHaveLength(2);
    expect(racine.querySelector('.reportCard')!.textContent).toContain('📄');
    await cliquer(boutonDe(racine, 'Bénéfice mois par mois'));
    await laisserFinir();
    const corps = simule.mock.calls.filter(([a]) => a === '/api/documents/rapportCsv').map(([, i]) => JSON.parse(String(i?.body)));
    expect(corps).toEqual([{ id: 'benefice' }]);
    expect(enregistrer).toHaveBeenCalledWith('benefice-2026.csv', '\uFEFF"Mois"');
    expect(messages).toEqual(['CSV enregistré : Téléchargements / benefice-2026.csv']);
  });

  it('shows the refusal in a message box and no toast', async () => {
    await ouvrir(() => reponseJson(400, { erreur: 'Rapport inconnu.' }));
    await cliquer(boutonDe(monte!.racine, 'Toutes les ventes'));
    expect(await attendreBoiteMessage()).toBe('Rapport inconnu.');
    await repondreBoiteMessage('OK');
    expect(boiteMessage()).toBeNull();
    expect(messages).toEqual([]);
  });
});
