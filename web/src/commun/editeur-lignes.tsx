// The line editor of quotes, orders and purchases: one row per line with its article, quantity,
// unit price and amount. Labels are never typed: they come from the chosen article. Amounts are
// computed by the server (calculs/montantsLignes), so the editor shows the same figures as the
// stored document will.
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer } from '../api';
import { formaterMontant } from '../i18n/formats';
import { t } from '../i18n/traduire';

/** One line as documents and purchases store it. */
export interface LigneEditee {
  /** null: no article chosen */
  articleId: string | null;
  libelle: string;
  quantite: number;
  prixUnitaire: number;
  remise: number;
}

/** What the editor needs of an article of the catalogue. */
export interface ArticleEditeur {
  id: string;
  code: string;
  nom: string;
  type: 'article' | 'service' | string;
  prixVente: number;
  prixAchat: number;
  /** absent counts as active */
  actif?: boolean;
}

/** Which catalogue price a chosen article brings, and which articles are offered. */
export type SortePrix = 'vente' | 'achat';

interface Proprietes {
  lignes: LigneEditee[];
  articles: ArticleEditeur[];
  sorte: SortePrix;
  onChange(lignes: LigneEditee[]): void;
}

/** A new line: no article, empty label, quantity 1, price 0. */
export function ligneVide(): LigneEditee {
  return { articleId: null, libelle: '', quantite: 1, prixUnitaire: 0, remise: 0 };
}

/** The articles a price kind offers: every active one for a sale, stocked goods for a purchase. */
export function articlesProposes(articles: ArticleEditeur[], sorte: SortePrix): ArticleEditeur[] {
  return articles.filter((a) => a.actif !== false && (sorte === 'vente' || a.type === 'article'));
}

/** The line once an article (or none, '') is chosen; without one, label and price stay. */
export function choisirArticle(
  ligne: LigneEditee,
  articleId: string,
  articles: ArticleEditeur[],
  sorte: SortePrix,
): LigneEditee {
  const article = articles.find((a) => a.id === articleId);
  if (!article) return { ...ligne, articleId: null };
  const prix = sorte === 'vente' ? article.prixVente : article.prixAchat;
  return { ...ligne, articleId: article.id, libelle: article.nom, prixUnitaire: prix };
}

/** The amounts of the lines as the server computes them; null until the latest answer came. */
function useMontants(lignes: LigneEditee[]): number[] | null {
  const [montants, setMontants] = useState<number[] | null>(null);
  const derniere = useRef(0);
  const cle = JSON.stringify(lignes);
  useEffect(() => {
    const numero = ++derniere.current;
    calculer<{ montants: number[]; somme: number }>('montantsLignes', { lignes }).then(
      (r) => {
        if (numero === derniere.current) setMontants(r.montants);
      },
      () => {
        if (numero === derniere.current) setMontants(null);
      },
    );
  }, [cle]);
  return montants !== null && montants.length === lignes.length ? montants : null;
}

/** A typed number; null while the field is empty or not yet a number, so nothing changes. */
function nombreTape(champ: HTMLInputElement): number | null {
  const n = champ.valueAsNumber;
  return Number.isFinite(n) ? n : null;
}

export function EditeurLignes({ lignes, articles, sorte, onChange }: Proprietes) {
  const offerts = articlesProposes(articles, sorte);
  const montants = useMontants(lignes);

  const changer = (index: number, ligne: LigneEditee) =>
    onChange(lignes.map((l, i) => (i === index ? ligne : l)));

  return (
    <div class="editeurLignes">
      <table class="tableDonnees">
        <thead>
          <tr>
            <th>{t('Article')}</th>
            <th class="n">{t('Quantité')}</th>
            <th class="n">{t('Prix unitaire')}</th>
            <th class="n">{t('Montant')}</th>
            <th>
              <span class="horsEcran">{t('Retirer la ligne')}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {lignes.map((ligne, index) => (
            <tr key={index}>
              <td>
                <select
                  aria-label={t('Article')}
                  value={ligne.articleId ?? ''}
                  onChange={(e) => changer(index, choisirArticle(ligne, e.currentTarget.value, articles, sorte))}
                >
                  <option value="">{t('— choisir —')}</option>
                  {offerts.map((a) => (
                    <option key={a.id} value={a.id}>
                      {`${a.code} · ${a.nom}`}
                    </option>
                  ))}
                </select>
              </td>
              <td class="n">
                <input
                  type="number"
                  min="0.001"
                  step="any"
                  aria-label={t('Quantité')}
                  value={String(ligne.quantite)}
                  onInput={(e) => {
                    const n = nombreTape(e.currentTarget);
                    if (n !== null) changer(index, { ...ligne, quantite: n });
                  }}
                />
              </td>
              <td class="n">
                <input
                  type="number"
                  min="0"
                  step="any"
                  aria-label={t('Prix unitaire')}
                  value={String(ligne.prixUnitaire)}
                  onInput={(e) => {
                    const n = nombreTape(e.currentTarget);
                    if (n !== null) changer(index, { ...ligne, prixUnitaire: n });
                  }}
                />
              </td>
              <td class="n montantLigne">{montants ? formaterMontant(montants[index]) : ''}</td>
              <td>
                <button
                  type="button"
                  class="bouton retirerLigne"
                  aria-label={t('Retirer la ligne')}
                  onClick={() => onChange(lignes.filter((_, i) => i !== index))}
                >
                  ✕
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <button type="button" class="bouton" aria-label={t('Ligne')} onClick={() => onChange([...lignes, ligneVide()])}>
        {t('+ Ligne')}
      </button>
    </div>
  );
}
