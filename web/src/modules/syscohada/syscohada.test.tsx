import { afterEach, describe, expect, it, vi } from 'vitest';
import { boutonNomme, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Syscohada } from './syscohada';
import type { DonneesEtats, LigneCompteResultat } from './types';

const ouvertures = vi.hoisted(() => [] as unknown[][]);
vi.mock('../../impression/ouvrir-document', () => ({
  ouvrirDocument: async (...args: unknown[]) => {
    ouvertures.push(args);
  },
}));

let monte: Monte | undefined;
const messages: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  messages.length = 0;
  ouvertures.length = 0;
});

const ligneCr = (champ: string, sorte: LigneCompteResultat['sorte'], valeur: number): LigneCompteResultat => ({
  champ,
  libelle: champ,
  sorte,
  valeur,
});

function donnees(equilibre: boolean): DonneesEtats {
  return {
    periode: { cle: 'annee', libelle: 'Cette année', debut: '2026-01-01', fin: '2027-01-01', jourBilan: '2026-12-31' },
    chiffres: { resultatNet: -2500, fondsRoulement: 1000, besoinFondsRoulement: -400, tresorerieNette: 1400 },
    compteDeResultat: [
      ligneCr('ventesMarchandises', 'produit', 1000),
      ligneCr('achatsMarchandises', 'charge', -3500),
      ligneCr('margeCommerciale', 'sous-total', -2500),
      ligneCr('chiffreAffaires', 'sous-total', 1000),
    ],
    bilan: {
      actif: [{ libelle: 'TOTAL ACTIF', valeur: 900, total: true }],
      passif: [{ libelle: 'TOTAL PASSIF', valeur: equilibre ? 900 : 800, total: true }],
      equilibre,
    },
    flux: [{ libelle: 'Trésorerie à la fin', valeur: 700, total: true }],
  };
}

function proprietes(): ProprietesEcran {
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
}

async function ouvrir(equilibre = true) {
  const simule = serveurSimule((adresse) => {
    if (adresse.startsWith('/api/ecrans/syscohada')) return reponseJson(200, donnees(equilibre));
    if (adresse === '/api/documents/etatsFinanciers') {
      return reponseJson(200, { html: '<p>x</p>', reference: 'ETA-20260101', kind: 'États financiers' });
    }
    return reponseJson(404, { erreur: 'inconnu' });
  });
  monte = await monter(<Syscohada {...proprietes()} />);
  await laisserFinir();
  return simule;
}

const lectures = (simule: Awaited<ReturnType<typeof ouvrir>>) =>
  simule.mock.calls.map(([a]) => String(a)).filter((a) => a.startsWith('/api/ecrans/syscohada'));

describe('SYSCOHADA statements screen', () => {
  it('opens on this year and reads again for another period', async () => {
    const simule = await ouvrir();
    expect(lectures(simule)).toEqual(['/api/ecrans/syscohada?periode=annee']);
    expect(boutonNomme(monte!.racine, 'Cette année').getAttribute('aria-pressed')).toBe('true');
    await cliquer(boutonNomme(monte!.racine, 'Ce trimestre'));
    await laisserFinir();
    expect(lectures(simule).at(-1)).toBe('/api/ecrans/syscohada?periode=trimestre');
    expect(boutonNomme(monte!.racine, 'Ce trimestre').getAttribute('aria-pressed')).toBe('true');
  });

  it('flags the negative result and subtotals, never a charge row', async () => {
    await ouvrir();
    const r = monte!.racine;
    expect(r.querySelector('[data-testid="resultat-net"]')!.getAttribute('data-negatif')).toBe('oui');
    expect(r.querySelector('[data-testid="bfr"]')!.getAttribute('data-negatif')).toBeNull();
    expect(r.querySelector('[data-testid="tresorerie-nette"]')!.getAttribute('data-negatif')).toBeNull();
    const rangees = [...r.querySelectorAll('.compteDeResultat tr')];
    const negatifs = rangees.map((tr) => tr.querySelector('.negatif') !== null);
    expect(negatifs).toEqual([false, false, true, false]);
    expect(rangees.map((tr) => tr.classList.contains('ligneTotal'))).toEqual([false, false, true, true]);
  });

  it('shows the balance badge green or red', async () => {
    await ouvrir(true);
    let badge = monte!.racine.querySelector('[data-testid="bilan-equilibre"]')!;
    expect(badge.classList.contains('equilibre')).toBe(true);
    expect(badge.textContent).toBe('Bilan équilibré : actif = passif');
    monte!.demonter();
    await ouvrir(false);
    badge = monte!.racine.querySelector('[data-testid="bilan-equilibre"]')!;
    expect(badge.classList.contains('desequilibre')).toBe(true);
    expect(badge.classList.contains('equilibre')).toBe(false);
    expect(badge.textContent).toBe('Bilan déséquilibré');
    expect(monte!.racine.textContent).toContain('Bilan au 31/12/2026');
  });

  it('prints the statements of the chosen period and says so', async () => {
    const simule = await ouvrir();
    await cliquer(boutonNomme(monte!.racine, 'Imprimer les états'));
    await laisserFinir();
    const demande = simule.mock.calls.find(([a]) => String(a) === '/api/documents/etatsFinanciers');
    expect(JSON.parse(String((demande![1] as RequestInit).body))).toEqual({ periode: 'annee' });
    expect(ouvertures).toEqual([['<p>x</p>', 'ETA-20260101', 'États financiers']]);
    expect(messages).toEqual(['États financiers prêts à imprimer']);
  });
});
