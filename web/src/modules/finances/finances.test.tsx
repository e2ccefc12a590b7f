import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, champ, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Finances } from './finances';
import type { CompteFinances, DonneesFinances, LigneFlux } from './types';

let monte: Monte | undefined;
const messages: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  messages.length = 0;
});

const compte = (id: string, nom: string, type: string, actif = true): CompteFinances => ({
  id,
  code: `CPT-${id}`,
  nom,
  type,
  libelleType: type,
  soldeOuverture: 0,
  actif,
  solde: 0,
  peutCompter: actif && type === 'caisse',
});

const flux = (id: string, annulable: boolean, libelle = 'Dépense'): LigneFlux => ({
  id,
  date: '2025-03-10T11:00:00.000Z',
  compteId: 'caisse',
  nomCompte: 'Caisse',
  montant: -100,
  nature: 'depense',
  libelleNature: 'Dépense',
  libelle,
  afficherLibelle: libelle !== 'Dépense',
  reference: `REF-${id}`,
  operationId: annulable ? id : null,
  annulable,
});

const donnees: DonneesFinances = {
  periode: 'mois',
  aujourdhui: '2025-03-10',
  comptes: [compte('vieux', 'Vieille caisse', 'caisse', false), compte('caisse', 'Caisse', 'caisse'), compte('banque', 'Banque', 'banque')],
  compteParDefaut: 'caisse',
  tresorerie: 0,
  entrees: 0,
  sorties: 100,
  benefice: { benefice: -100, lignes: [] },
  flux: [flux('a', true, 'Loyer'), flux('b', false)],
  nombreFlux: 2,
  categories: [
    { id: 'transport', nom: 'Transport' },
    { id: 'loyer', nom: 'Loyer' },
  ],
  typesCompte: [],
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

async function ouvrir(annuler = true) {
  const simule = serveurSimule((adresse) => {
    if (adresse.startsWith('/api/ecrans/finances')) return reponseJson(200, donnees);
    if (adresse.startsWith('/api/actions/')) return reponseJson(200, {});
    return reponseJson(404, { erreur: 'inconnu' });
  });
  monte = await monter(<Finances {...proprietes(annuler)} />);
  await laisserFinir();
  return simule;
}

function appels(simule: Awaited<ReturnType<typeof ouvrir>>, fin: string): unknown[] {
  return simule.mock.calls
    .filter(([adresse]) => String(adresse).endsWith(fin))
    .map(([, init]) => JSON.parse(String((init as RequestInit).body)));
}

const lignes = () => [...monte!.racine.querySelectorAll('.tableFlux tbody tr')] as HTMLElement[];

describe('movements table', () => {
  it('offers to cancel only the rows the server allows, to a role that may cancel', async () => {
    await ouvrir();
    expect(lignes().map((tr) => tr.querySelectorAll('button').length)).toEqual([1, 0]);
    expect(lignes()[0]!.textContent).toContain('Loyer');
    expect(lignes()[1]!.querySelector('td:nth-child(3)')!.textContent).toBe('REF-b');
    monte!.demonter();
    await ouvrir(false);
    expect(lignes().map((tr) => tr.querySelectorAll('button').length)).toEqual([0, 0]);
  });

  it('cancels nothing on an empty reason, and sends the reason otherwise', async () => {
    const simule = await ouvrir();
    await cliquer(boutonNomme(lignes()[0]!, 'Annuler'));
    const dialogue = () => monte!.racine.querySelector('[role="dialog"]') as HTMLElement;
    await saisir(dialogue().querySelector('input')!, '   ');
    await cliquer(boutonNomme(dialogue(), 'Annuler'));
    await laisserFinir();
    expect(monte!.racine.querySelector('[role="dialog"]')).toBeNull();
    expect(appels(simule, '/annulerOperation')).toEqual([]);
    await cliquer(boutonNomme(lignes()[0]!, 'Annuler'));
    await saisir(dialogue().querySelector('input')!, 'Doublon');
    await cliquer(boutonNomme(dialogue(), 'Annuler'));
    await laisserFinir();
    expect(appels(simule, '/annulerOperation')).toEqual([{ id: 'a', motif: 'Doublon' }]);
  });
});

describe('new operation dialog', () => {
  it('offers active accounts only, defaults the destination to another one and names the type in the toast', async () => {
    const simule = await ouvrir();
    await cliquer(boutonNomme(monte!.racine, '⇄ Transfert'));
    const source = champ(monte!.racine, 'Depuis le compte') as HTMLSelectElement;
    expect([...source.options].map((o) => o.value)).toEqual(['caisse', 'banque']);
    expect(source.value).toBe('caisse');
    expect(champ(monte!.racine, 'Vers le compte').value).toBe('banque');
    await saisir(source, 'banque');
    expect(champ(monte!.racine, 'Vers le compte').value).toBe('caisse');
    await saisir(champ(monte!.racine, 'Montant (FCFA)'), '500');
    await cliquer(boutonNomme(monte!.racine, 'Enregistrer'));
    await laisserFinir();
    expect(appels(simule, '/enregistrerOperationManuelle')).toEqual([
      { type: 'transfert', montant: 500, date: '2025-03-10', compteId: 'banque', versCompteId: 'caisse', categorie: '', libelle: '' },
    ]);
    expect(messages).toEqual(['Transfert enregistré(e)']);
  });

  it('sends the category of an expense, Transport by default', async () => {
    const simule = await ouvrir();
    await cliquer(boutonNomme(monte!.racine, '− Dépense'));
    expect(monte!.racine.querySelector('[role="dialog"] h2')!.textContent).toBe('Nouvelle dépense');
    expect(champ(monte!.racine, 'Catégorie').value).toBe('transport');
    expect(champ(monte!.racine, 'Payé avec').value).toBe('caisse');
    await saisir(champ(monte!.racine, 'Montant (FCFA)'), '1200');
    await cliquer(boutonNomme(monte!.racine, 'Enregistrer'));
    await laisserFinir();
    expect(appels(simule, '/enregistrerOperationManuelle')).toMatchObject([{ type: 'depense', categorie: 'transport', versCompteId: '' }]);
  });
});
