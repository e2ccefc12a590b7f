import { afterEach, describe, expect, it } from 'vitest';
import { ZoneMessages } from '../../commun/messages';
import { boutonNomme, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Impots } from './impots';
import type { DonneesImpots, LigneCalendrier, Obligation } from './types';

let monte: Monte | undefined;
const messages: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  messages.length = 0;
});

const tva: Obligation = {
  id: 'tva',
  nom: 'TVA (régime du réel)',
  frequence: 'mensuelle',
  jour: 15,
  moisAnnuel: 4,
  base: 'chiffre-affaires',
  taux: 19,
  montantFixe: 0,
  compte: '64',
  actif: false,
  note: 'Note',
  depuis: '',
};

const ligne = (periode: string, etat: LigneCalendrier['etat']): LigneCalendrier => ({
  obligationId: 'tva',
  nom: tva.nom,
  periode,
  debut: `${periode}-01`,
  fin: `${periode}-01`,
  echeance: '2026-05-15',
  enCours: etat === 'a-venir',
  estimation: 0,
  etat,
  libelleEtat: etat === 'a-venir' ? 'À venir' : 'En retard',
  montantPaye: 0,
  payable: etat !== 'a-venir',
});

const donnees: DonneesImpots = {
  aujourdhui: '2026-05-20',
  pays: { code: 'NE', nom: 'Niger' },
  obligations: [tva],
  calendrier: [],
  comptes: [{ id: 'caisse', nom: 'Caisse' }],
  frequences: [
    { valeur: 'mensuelle', libelle: 'Chaque mois' },
    { valeur: 'trimestrielle', libelle: 'Chaque trimestre' },
  ],
  bases: [
    { valeur: 'chiffre-affaires', libelle: '% des ventes' },
    { valeur: 'fixe', libelle: 'Montant fixe' },
  ],
};

const proprietes = (): ProprietesEcran => {
  const coquille = donneesCoquille();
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
};

/** The screen against a server whose calendar answers are given in turn, each settled by hand. */
async function ouvrir() {
  const envoyes: unknown[] = [];
  const enAttente: ((r: Response) => void)[] = [];
  serveurSimule((adresse, init) => {
    if (adresse.startsWith('/api/ecrans/impots')) return reponseJson(200, donnees);
    envoyes.push({ adresse, corps: JSON.parse(String(init?.body)) });
    return new Promise<Response>((resoudre) => enAttente.push(resoudre));
  });
  monte = await monter(
    <>
      <Impots {...proprietes()} />
      <ZoneMessages />
    </>,
  );
  await laisserFinir();
  return { envoyes, enAttente };
}

const racine = () => monte!.racine;
const champDe = (libelle: string) => racine().querySelector(`[data-testid="obligation-tva"] [aria-label="${libelle}"]`) as HTMLInputElement;
const periodes = () => [...racine().querySelectorAll('[data-testid^="impot-"]')].map((l) => l.getAttribute('data-testid'));

describe('the taxes screen', () => {
  it('shows only the calendar of the latest edit, whatever order the answers come back in', async () => {
    const { envoyes, enAttente } = await ouvrir();
    await cliquer(champDe('Concerné'));
    expect((envoyes[0] as { corps: { obligations: Record<string, unknown>[] } }).corps.obligations[0]).toMatchObject({ actif: true });
    await saisir(champDe('Jour limite'), '20');
    expect(envoyes).toHaveLength(2);
    // The second edit's answer first, then the first one's, which must not overwrite it.
    enAttente[1]!(reponseJson(200, { obligations: [{ ...tva, actif: true, jour: 20, depuis: '2026-04-01' }], calendrier: [ligne('2026-04', 'en-retard'), ligne('2026-05', 'a-venir')] }));
    await laisserFinir();
    enAttente[0]!(reponseJson(200, { obligations: [{ ...tva, actif: true, depuis: '2026-04-01' }], calendrier: [ligne('2026-03', 'en-retard')] }));
    await laisserFinir();
    expect(periodes()).toEqual(['impot-tva-2026-04', 'impot-tva-2026-05']);
    expect(racine().querySelector('[data-testid="impot-tva-2026-05"] button')).toBeNull();
    expect(racine().querySelector('[data-testid="impot-tva-2026-04"] button')?.textContent).toBe('Payer');
  });

  it('sends the typed numbers, an emptied field as nothing, and keeps what was typed since', async () => {
    const { envoyes, enAttente } = await ouvrir();
    await saisir(champDe('Taux (%)'), '');
    expect((envoyes[0] as { corps: { obligations: Record<string, unknown>[] } }).corps.obligations[0]).toEqual({
      id: 'tva',
      frequence: 'mensuelle',
      base: 'chiffre-affaires',
      actif: false,
      depuis: '',
      jour: 15,
      moisAnnuel: 4,
      taux: null,
      montantFixe: 0,
    });
    await saisir(champDe('Taux (%)'), '18.5');
    // The first answer gives the start of a ticked tax and the old rate: the start is taken, the
    // rate typed since is kept.
    enAttente[1]!(reponseJson(200, { obligations: [{ ...tva, taux: 19, depuis: '2026-04-01' }], calendrier: [] }));
    await laisserFinir();
    expect(champDe('Taux (%)').value).toBe('18.5');
    await saisir(champDe('Jour limite'), '16');
    expect((envoyes[2] as { corps: { obligations: Record<string, unknown>[] } }).corps.obligations[0]).toMatchObject({
      taux: 18.5,
      jour: 16,
      depuis: '2026-04-01',
    });
  });

  it('shows a refusal of the list and saves it only from the button, enabled by a change', async () => {
    const { enAttente } = await ouvrir();
    const enregistrer = boutonNomme(racine(), 'Enregistrer mes impôts');
    expect(enregistrer.disabled).toBe(true);
    await saisir(champDe('Jour limite'), '40');
    enAttente[0]!(reponseJson(400, { erreur: 'Le jour limite doit être un nombre entier de 1 à 31.' }));
    await laisserFinir();
    expect(racine().querySelector('.impots [role="alert"]')?.textContent).toBe('Le jour limite doit être un nombre entier de 1 à 31.');
    await saisir(champDe('Jour limite'), '31');
    enAttente[1]!(reponseJson(200, { obligations: [{ ...tva, jour: 31 }], calendrier: [] }));
    await laisserFinir();
    expect(racine().querySelector('.impots [role="alert"]')).toBeNull();
    expect(enregistrer.disabled).toBe(false);
    enregistrer.click();
    await laisserFinir();
    enAttente[2]!(reponseJson(200, { obligations: [{ ...tva, jour: 31 }], calendrier: [] }));
    await laisserFinir();
    expect(messages).toEqual(['Impôts enregistrés']);
    expect(enregistrer.disabled).toBe(true);
  });
});
