import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, champ, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Clients } from './clients';
import type { DonneesClients, LigneClient } from './types';

let monte: Monte | undefined;
const messages: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  messages.length = 0;
});

const ligne = (id: string, nom: string, du: number, joursRetard = 0): LigneClient => ({
  client: { id, code: `CLI-${id}`, nom, telephone: '', adresse: '', plafond: 0, note: '', creeLe: '' },
  du,
  echeance: du > 0 ? '2025-03-08' : null,
  joursRetard,
  enRetard: du > 0 && joursRetard > 0,
});

const donnees: DonneesClients = {
  statistiques: { totalARecevoir: 13000, enRetard: 10000, clientsEnRetard: 1, clients: 3 },
  clients: [ligne('1', 'Awa', 10000, 2), ligne('2', 'Bako', 3000), ligne('3', 'Chaibou', 0)],
};

function proprietes(annuler: boolean): ProprietesEcran {
  const coquille = donneesCoquille({ peut: { annuler, voirMarges: true, voirSalaires: true, superviser: true } });
  return {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: (texte) => {
      messages.push(texte);
    },
    configurerEntreprise: () => undefined,
  };
}

function serveur() {
  return serveurSimule((adresse, init) => {
    if (adresse.startsWith('/api/ecrans/clients')) return reponseJson(200, donnees);
    if (adresse === '/api/actions/enregistrerEncaissement') {
      const corps = JSON.parse(String(init?.body)) as { montant: number };
      return reponseJson(200, { encaissement: { numero: 'ENC-2025-000001', montant: corps.montant } });
    }
    if (adresse === '/api/actions/enregistrerCreancePerdue') return reponseJson(200, { creance: {} });
    if (adresse === '/api/actions/enregistrerClient') return reponseJson(400, { erreur: 'Un client porte déjà ce nom.' });
    return reponseJson(404, { erreur: 'inconnu' });
  });
}

function appels(simule: ReturnType<typeof serveur>, fin: string): unknown[] {
  return simule.mock.calls
    .filter(([adresse]) => String(adresse).endsWith(fin))
    .map(([, init]) => JSON.parse(String((init as RequestInit).body)));
}

const rangee = (racine: HTMLElement, nom: string) =>
  racine.querySelector(`[data-testid="du-${nom}"]`)!.closest('tr') as HTMLTableRowElement;

async function ouvrir(annuler = true) {
  const simule = serveur();
  monte = await monter(<Clients {...proprietes(annuler)} />);
  await laisserFinir();
  return simule;
}

describe('clients list', () => {
  it('shows late rows, what is owed and the actions that apply', async () => {
    await ouvrir();
    const awa = rangee(monte!.racine, 'Awa');
    expect(awa.className).toBe('ligneRetard');
    expect(awa.textContent).toContain('En retard de 2 jours');
    expect(rangee(monte!.racine, 'Bako').className).toBe('');
    expect(monte!.racine.querySelector('[data-testid="du-Chaibou"]')!.textContent).toBe('—');
    const boutons = (tr: HTMLElement) => [...tr.querySelectorAll('button')].map((b) => b.textContent);
    expect(boutons(awa)).toEqual(['Encaisser', 'Détail', 'Modifier', 'Perte']);
    expect(boutons(rangee(monte!.racine, 'Chaibou'))).toEqual(['Détail', 'Modifier']);
    expect(boutonNomme(awa, 'Perte').title).toBe('Le client ne paiera jamais : la somme devient une perte');
  });

  it('offers no write-off without the right to cancel', async () => {
    await ouvrir(false);
    expect([...rangee(monte!.racine, 'Awa').querySelectorAll('button')].map((b) => b.textContent)).toEqual([
      'Encaisser',
      'Détail',
      'Modifier',
    ]);
  });
});

describe('payment and write-off', () => {
  it('pre-fills the payment with what is owed, limits it there and announces the number', async () => {
    const simule = await ouvrir();
    await cliquer(boutonNomme(rangee(monte!.racine, 'Bako'), 'Encaisser'));
    const montant = monte!.racine.querySelector('[data-testid="montant-encaisse"]') as HTMLInputElement;
    expect(montant.value).toBe('3000');
    expect(montant.max).toBe('3000');
    await saisir(montant, '1200');
    await cliquer(boutonNomme(monte!.racine, 'Enregistrer le paiement'));
    await laisserFinir();
    expect(appels(simule, '/enregistrerEncaissement')).toEqual([{ clientId: '2', montant: 1200, mode: 'Espèces' }]);
    expect(messages).toEqual(['Paiement ENC-2025-000001 enregistré : 1\u202f200 FCFA']);
    expect(monte!.racine.querySelector('[data-testid="montant-encaisse"]')).toBeNull();
  });

  it('asks the reason; an empty answer does nothing and no amount is ever sent', async () => {
    const simule = await ouvrir();
    await cliquer(boutonNomme(rangee(monte!.racine, 'Awa'), 'Perte'));
    const dialogue = monte!.racine.querySelector('[role="dialog"]') as HTMLElement;
    expect(dialogue.textContent).toContain(
      'Awa ne paiera jamais 10\u202f000 FCFA ? Indiquez le motif (la somme devient une perte) :',
    );
    const reponse = dialogue.querySelector('input') as HTMLInputElement;
    await saisir(reponse, '   ');
    await cliquer(boutonNomme(dialogue, 'Valider'));
    await laisserFinir();
    expect(monte!.racine.querySelector('[role="dialog"]')).toBeNull();
    expect(appels(simule, '/enregistrerCreancePerdue')).toEqual([]);

    await cliquer(boutonNomme(rangee(monte!.racine, 'Awa'), 'Perte'));
    await saisir(monte!.racine.querySelector('[role="dialog"] input') as HTMLInputElement, ' Parti ');
    await cliquer(boutonNomme(monte!.racine, 'Valider'));
    await laisserFinir();
    expect(appels(simule, '/enregistrerCreancePerdue')).toEqual([{ clientId: '1', motif: 'Parti' }]);
    expect(messages).toEqual(['Créance perdue enregistrée']);
  });

  it('keeps the client form open with the refusal', async () => {
    await ouvrir();
    await cliquer(boutonNomme(monte!.racine, '+ Nouveau client'));
    await saisir(champ(monte!.racine, 'Nom'), 'awa');
    await cliquer(boutonNomme(monte!.racine, 'Enregistrer'));
    await laisserFinir();
    expect(monte!.racine.querySelector('.formulaireClient [role="alert"]')!.textContent).toBe('Un client porte déjà ce nom.');
    expect(messages).toEqual([]);
  });
});
