import { afterEach, describe, expect, it, vi } from 'vitest';
import { boutonNomme, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import { attendreBoiteMessage, repondreBoiteMessage } from '../../commun/essais-messages';
import { ZoneMessages } from '../../commun/messages';
import type { ProprietesEcran } from '../types';
import { Catalogue } from './catalogue';
import type { DonneesCatalogue, LigneCatalogue } from './types';

const ouvertures = vi.hoisted(() => [] as unknown[][]);
vi.mock('../../impression/ouvrir-document', () => ({
  ouvrirDocument: async (...args: unknown[]) => {
    ouvertures.push(args);
  },
}));

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  ouvertures.length = 0;
});

const ligne = (id: string, code: string, nom: string): LigneCatalogue => ({
  id,
  code,
  nom,
  type: 'article',
  categorie: '',
  unite: 'pièce',
  prixVente: 100,
  prixAchat: 80,
  codeBarres: '',
  stockMin: 0,
  stockMax: 0,
  actif: true,
  creeLe: '2025-03-14T09:26:53.589Z',
  codeInterne: `KD${code.replace('-', '')}`,
  codeEtiquette: `KD${code.replace('-', '')}`,
  coutMoyen: 80,
  aPerte: false,
  enStock: 1,
});

const donnees: DonneesCatalogue = {
  articles: [ligne('b', 'ART-0002', 'Mil'), ligne('a', 'ART-0001', 'Riz')],
  magasins: [{ id: 'principal', code: 'MAG-01', nom: 'Magasin principal' }],
  page: 0,
  pages: 1,
  parPage: 100,
  nombreLignes: 2,
};

const messages: string[] = [];
const proprietes: ProprietesEcran = {
  module: donneesCoquille().modules[0]!,
  coquille: donneesCoquille(),
  entreprise: donneesCoquille().structure,
  ouvrirModule: () => undefined,
  afficherMessage: (texte) => {
    messages.push(texte);
  },
  configurerEntreprise: () => undefined,
};

function corpsDe(fetchSimule: ReturnType<typeof serveurSimule>, fin: string): unknown[] {
  return fetchSimule.mock.calls
    .filter(([adresse]) => String(adresse).endsWith(fin))
    .map(([, init]) => JSON.parse(String((init as RequestInit).body)));
}

describe('catalogue labels', () => {
  it('sends only the counts above 0 and opens the sheet the server built', async () => {
    const simule = serveurSimule((adresse) => {
      if (adresse.startsWith('/api/ecrans/catalogue')) return reponseJson(200, donnees);
      if (adresse === '/api/documents/etiquettes') {
        return reponseJson(200, { html: '<p>x</p>', reference: 'REC-ETIQUETTES', kind: 'Reçu' });
      }
      return reponseJson(404, { erreur: 'inconnu' });
    });
    monte = await monter(<Catalogue {...proprietes} />);
    await laisserFinir();
    await saisir(monte.racine.querySelector('[aria-label="Nombre d\'étiquettes : Mil"]') as HTMLInputElement, '0');
    await saisir(monte.racine.querySelector('[aria-label="Nombre d\'étiquettes : Riz"]') as HTMLInputElement, '3');
    await cliquer(boutonNomme(monte.racine, '🏷️ Imprimer les étiquettes'));
    await laisserFinir();
    expect(corpsDe(simule, '/api/documents/etiquettes')).toEqual([{ etiquettes: [{ id: 'a', nombre: 3 }] }]);
    expect(ouvertures).toEqual([['<p>x</p>', 'REC-ETIQUETTES', 'Reçu']]);
  });

  it('shows the server refusal in a message box and opens nothing; printing is offered again once closed', async () => {
    serveurSimule((adresse) => {
      if (adresse.startsWith('/api/ecrans/catalogue')) return reponseJson(200, donnees);
      return reponseJson(400, { erreur: 'Indiquez le nombre d\'étiquettes à imprimer pour au moins un article.' });
    });
    monte = await monter(
      <>
        <Catalogue {...proprietes} />
        <ZoneMessages />
      </>,
    );
    await laisserFinir();
    await cliquer(boutonNomme(monte.racine, '🏷️ Imprimer les étiquettes'));
    expect(await attendreBoiteMessage()).toBe('Indiquez le nombre d\'étiquettes à imprimer pour au moins un article.');
    expect(ouvertures).toEqual([]);
    expect(boutonNomme(monte.racine, '🏷️ Imprimer les étiquettes').disabled).toBe(true);
    await repondreBoiteMessage('OK');
    expect(boutonNomme(monte.racine, '🏷️ Imprimer les étiquettes').disabled).toBe(false);
  });
});

describe('catalogue pages', () => {
  it('asks the server for the next page, and a new search starts from the first', async () => {
    const lues: URLSearchParams[] = [];
    serveurSimule((adresse) => {
      const demande = new URL(adresse, 'http://x').searchParams;
      lues.push(demande);
      const page = Number(demande.get('page'));
      return reponseJson(200, {
        ...donnees,
        articles: [ligne(`p${page}`, `ART-${1000 + page}`, `Article de la page ${page + 1}`)],
        page,
        pages: 3,
        nombreLignes: 250,
      });
    });
    monte = await monter(<Catalogue {...proprietes} />);
    await laisserFinir();
    const r = monte.racine;
    const nav = () => r.querySelector('nav[aria-label="Articles du catalogue"]')!;
    expect(nav().textContent).toContain('Page 1 sur 3');
    expect(r.querySelector('.totauxListe')?.textContent).toMatch(/^250 article\(s\)$/);
    expect(boutonNomme(nav(), 'Page précédente').disabled).toBe(true);
    await cliquer(boutonNomme(nav(), 'Page suivante'));
    await laisserFinir();
    expect(r.querySelector('tbody tr')?.getAttribute('data-article')).toBe('ART-1001');
    // Label counts typed on one page are kept on the others.
    await saisir(r.querySelector('[aria-label="Nombre d\'étiquettes : Article de la page 2"]') as HTMLInputElement, '4');
    await cliquer(boutonNomme(nav(), 'Page suivante'));
    await laisserFinir();
    expect(boutonNomme(nav(), 'Page suivante').disabled).toBe(true);
    await cliquer(boutonNomme(nav(), 'Page précédente'));
    await laisserFinir();
    expect((r.querySelector('[aria-label="Nombre d\'étiquettes : Article de la page 2"]') as HTMLInputElement).value).toBe('4');

    await saisir(r.querySelector('input[type="search"]') as HTMLInputElement, 'riz');
    await laisserFinir();
    expect(lues.map((d) => [d.get('recherche'), d.get('page')])).toEqual([
      ['', '0'],
      ['', '1'],
      ['', '2'],
      ['', '1'],
      ['riz', '0'],
    ]);
  });
});

describe('catalogue form', () => {
  it('goes on as the edit of the saved article when only its start stock failed', async () => {
    serveurSimule((adresse) => {
      if (adresse.startsWith('/api/ecrans/catalogue')) return reponseJson(200, donnees);
      return reponseJson(400, {
        erreur: 'L\'enregistrement a échoué : espace de stockage indisponible.',
        article: { ...ligne('c', 'ART-0003', 'Sel') },
      });
    });
    monte = await monter(<Catalogue {...proprietes} />);
    await laisserFinir();
    await cliquer(boutonNomme(monte.racine, '+ Nouvel article'));
    const formulaire = monte.racine.querySelector('form') as HTMLFormElement;
    await saisir(formulaire.querySelector('input[type="text"]') as HTMLInputElement, 'Sel');
    formulaire.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    await laisserFinir();
    expect(monte.racine.querySelector('[role="dialog"] h2')?.textContent).toBe('ART-0003 · Sel');
    expect(monte.racine.querySelector('[role="dialog"] [role="alert"]')?.textContent).toBe(
      'L\'enregistrement a échoué : espace de stockage indisponible.',
    );
    // No start stock is offered any more: saving again edits the article.
    expect(monte.racine.textContent).not.toContain('Stock de départ');
    expect(messages).toEqual([]);
  });
});
