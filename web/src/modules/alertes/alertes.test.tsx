import { afterEach, describe, expect, it } from 'vitest';
import { cliquer, donneesCoquille, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Alertes } from './alertes';
import type { Alerte } from './types';

let monte: Monte | undefined;
afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

async function afficher(reponse: Response) {
  serveurSimule((adresse) => (adresse === '/api/ecrans/alertes' ? reponse : reponseJson(404, { erreur: 'Inconnu.' })));
  const ouverts: string[] = [];
  const coquille = donneesCoquille();
  const proprietes: ProprietesEcran = {
    module: coquille.modules[1]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: (id) => ouverts.push(id),
    afficherMessage: () => undefined,
    configurerEntreprise: () => undefined,
  };
  monte = await monter(<Alertes {...proprietes} />);
  await laisserFinir();
  return { racine: monte.racine, ouverts };
}

const alertes: Alerte[] = [
  { id: 'retard-a', niveau: 'urgent', module: 'clients', texte: 'Awa doit 5 000 FCFA, en retard de 31 jours' },
  { id: 'racheter-sel', niveau: 'attention', module: 'stocks', texte: 'Sel : plus que 2 en stock, commander 8' },
];

describe('the alerts screen', () => {
  it('lists the alerts in the order received, each with its level, mark, text and button', async () => {
    const { racine, ouverts } = await afficher(reponseJson(200, { alertes }));
    const lignes = [...racine.querySelectorAll('.panel .listeAlertes li')];
    expect(
      lignes.map((l) => ({
        classe: l.className,
        marque: l.querySelector('.marqueAlerte')?.textContent,
        texte: l.querySelector('.texteAlerte')?.textContent,
      })),
    ).toEqual([
      { classe: 'urgent', marque: '🔴', texte: alertes[0]!.texte },
      { classe: 'attention', marque: '🟠', texte: alertes[1]!.texte },
    ]);
    const boutons = lignes.map((l) => l.querySelector('button.secondary')!);
    expect(boutons.map((b) => b.textContent)).toEqual(['Voir', 'Voir']);
    // Each button is described by its own alert's text.
    const description = boutons[1]!.getAttribute('aria-describedby')!;
    expect(racine.querySelector(`[id="${description}"]`)?.textContent).toBe(alertes[1]!.texte);
    await cliquer(boutons[1]!);
    await cliquer(boutons[0]!);
    expect(ouverts).toEqual(['stocks', 'clients']);
    expect(racine.querySelector('[data-testid="rien-a-signaler"]')).toBeNull();
  });

  it('says there is nothing to report when the list is empty', async () => {
    const { racine } = await afficher(reponseJson(200, { alertes: [] }));
    expect(racine.querySelector('.listeAlertes')).toBeNull();
    expect(racine.querySelector('.panel [data-testid="rien-a-signaler"]')?.textContent).toBe(
      '✅ Rien à signaler : aucun crédit en retard, aucune rupture de stock, aucune échéance proche, aucun document qui expire.',
    );
  });

  it('shows a refusal of the server instead of an empty list', async () => {
    const { racine } = await afficher(reponseJson(403, { erreur: 'Accès refusé.' }));
    expect(racine.querySelector('[role="alert"]')?.textContent).toBe('Accès refusé.');
    expect(racine.querySelector('[data-testid="rien-a-signaler"]')).toBeNull();
  });
});
