// The accounts the program created keep their French stored names; the screens show them in the
// interface language until the user renames them, and signed amounts come from the formatter.
import { afterEach, describe, expect, it } from 'vitest';
import ha from '../../../i18n/ha.json';
import { versDictionnaire } from '../../i18n/dictionnaires';
import { installerLangue, NIGER } from '../../i18n/traduire';
import { monter, type Monte } from '../../essais/outils';
import { ligneDesComptes } from '../dashboard/textes';
import { CartesComptes } from './cartes-comptes';
import { TableFlux } from './table-flux';
import type { CompteFinances, LigneFlux } from './types';

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  installerLangue('fr', NIGER);
});

const compte = (id: string, nom: string, solde: number): CompteFinances => ({
  id,
  code: `CPT-${id}`,
  nom,
  type: 'caisse',
  libelleType: 'Caisse',
  soldeOuverture: 0,
  actif: true,
  solde,
  peutCompter: false,
});

const flux = (id: string, nomCompte: string, montant: number): LigneFlux => ({
  id,
  date: '2026-12-30T11:00:00.000Z',
  compteId: id,
  nomCompte,
  montant,
  nature: 'depense',
  libelleNature: 'Dépense',
  libelle: 'Dépense',
  afficherLibelle: false,
  reference: '',
  operationId: null,
  annulable: false,
});

const rien = () => undefined;
const texte = (e: Element) => (e.textContent ?? '').replace(/\u202f/g, ' ');

describe('default names and signed amounts in Hausa', () => {
  it('shows the default accounts translated, renamed ones as typed, and keeps the stored name in test ids', async () => {
    installerLangue('ha', NIGER, versDictionnaire(ha));
    monte = await monter(
      <CartesComptes
        comptes={[compte('caisse', 'Caisse', -16400), compte('mobile', 'Mobile money', 0), compte('b', 'Banque Atlantique', 2000)]}
        compter={rien}
        modifier={rien}
        nouveau={rien}
      />,
    );
    const cartes = [...monte.racine.querySelectorAll('article.carteCompte')];
    expect(cartes.map((c) => [c.getAttribute('aria-label'), texte(c.querySelector('h3')!)])).toEqual([
      ['Akwatin kuɗi', 'Akwatin kuɗi'],
      ['Kuɗin waya', 'Kuɗin waya'],
      ['Banque Atlantique', 'Banque Atlantique'],
    ]);
    expect(texte(monte.racine.querySelector('[data-testid="solde-Caisse"]')!)).toBe('−16 400 FCFA');
  });

  it('writes the flows with one sign form and the account names as the cards do', async () => {
    installerLangue('ha', NIGER, versDictionnaire(ha));
    monte = await monter(
      <TableFlux
        flux={[flux('a', 'Banque', -2000), flux('b', 'Caisse du marché', 1500)]}
        peutAnnuler={false}
        annuler={rien}
      />,
    );
    const lignes = [...monte.racine.querySelectorAll('tbody tr')].map((tr) => [...tr.children].map(texte));
    expect(lignes.map((l) => [l[0], l[3], l[4]])).toEqual([
      ['30/12/2026', 'Banki', '−2 000 FCFA'],
      ['30/12/2026', 'Caisse du marché', '+1 500 FCFA'],
    ]);
  });

  it('names the dashboard accounts the same way', () => {
    installerLangue('ha', NIGER, versDictionnaire(ha));
    expect(
      ligneDesComptes([
        { id: 'caisse', nom: 'Caisse', solde: 15000 },
        { id: 'banque', nom: 'Banque', solde: -500 },
        { id: 'x', nom: 'caisse', solde: 0 },
      ]).replace(/\u202f/g, ' '),
    ).toBe('Akwatin kuɗi 15 000 FCFA · Banki −500 FCFA · caisse 0 FCFA');
  });
});
