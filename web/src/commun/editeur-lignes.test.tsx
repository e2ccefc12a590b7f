import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, cliquer, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../essais/outils';
import { articlesProposes, choisirArticle, EditeurLignes, ligneVide, type ArticleEditeur, type LigneEditee } from './editeur-lignes';

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

const articles: ArticleEditeur[] = [
  { id: 'r', code: 'ART-0001', nom: 'Riz', type: 'article', prixVente: 500, prixAchat: 400, actif: true },
  { id: 'l', code: 'ART-0002', nom: 'Livraison', type: 'service', prixVente: 1000, prixAchat: 0, actif: true },
  { id: 'v', code: 'ART-0003', nom: 'Vieux', type: 'article', prixVente: 10, prixAchat: 5, actif: false },
];

describe('articles offered and chosen', () => {
  it.each([
    ['vente', ['r', 'l']],
    ['achat', ['r']],
  ] as const)('for the price kind %s', (sorte, ids) => {
    expect(articlesProposes(articles, sorte).map((a) => a.id)).toEqual(ids);
  });

  it.each([
    ['vente', 500],
    ['achat', 400],
  ] as const)('choosing an article for %s sets its name and price', (sorte, prix) => {
    expect(choisirArticle(ligneVide(), 'r', articles, sorte)).toEqual({
      articleId: 'r',
      libelle: 'Riz',
      quantite: 1,
      prixUnitaire: prix,
      remise: 0,
    });
  });

  it('"— choisir —" clears the article and keeps label and price', () => {
    const ligne: LigneEditee = { articleId: 'r', libelle: 'Riz', quantite: 2, prixUnitaire: 450, remise: 0 };
    expect(choisirArticle(ligne, '', articles, 'vente')).toEqual({ ...ligne, articleId: null });
  });
});

describe('line editor', () => {
  it('shows the amounts the server computed and reports each change', async () => {
    const demandes: unknown[] = [];
    serveurSimule((adresse, init) => {
      const corps = JSON.parse(String(init?.body)) as { lignes: LigneEditee[] };
      demandes.push(corps);
      if (adresse !== '/api/calculs/montantsLignes') return reponseJson(404, { erreur: 'inconnu' });
      return reponseJson(200, { montants: corps.lignes.map(() => 2500), somme: 2500 * corps.lignes.length });
    });
    const recus: LigneEditee[][] = [];
    const lignes: LigneEditee[] = [{ articleId: 'r', libelle: 'Riz', quantite: 2, prixUnitaire: 1249.8, remise: 0 }];
    monte = await monter(<EditeurLignes lignes={lignes} articles={articles} sorte="vente" onChange={(l) => recus.push(l)} />);
    await laisserFinir();
    expect(monte.racine.querySelector('.montantLigne')?.textContent).toBe('2\u202f500 FCFA');
    expect(demandes).toEqual([{ lignes }]);

    await saisir(monte.racine.querySelector('input[aria-label="Quantité"]') as HTMLInputElement, '3');
    await saisir(monte.racine.querySelector('select[aria-label="Article"]') as HTMLSelectElement, 'l');
    await cliquer(boutonNomme(monte.racine, 'Ligne'));
    await cliquer(boutonNomme(monte.racine, 'Retirer la ligne'));
    expect(recus).toEqual([
      [{ ...lignes[0], quantite: 3 }],
      [{ articleId: 'l', libelle: 'Livraison', quantite: 2, prixUnitaire: 1000, remise: 0 }],
      [lignes[0], ligneVide()],
      [],
    ]);
    const options = [...monte.racine.querySelectorAll('option')].map((o) => o.textContent);
    expect(options).toEqual(['— choisir —', 'ART-0001 · Riz', 'ART-0002 · Livraison']);
  });
});
