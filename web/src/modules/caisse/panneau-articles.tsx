// The left panel of the register: the scan field, the search, the store choice, the tiles and the
// free line. It only reports what the cashier did; the screen edits the cart.
import type { JSX, RefObject } from 'preact';
import { useState } from 'preact/hooks';
import { formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { DonneesCaisse, TuileArticle } from './types';

interface Proprietes {
  donnees: DonneesCaisse | null;
  champScan: RefObject<HTMLInputElement>;
  recherche: string;
  setRecherche(texte: string): void;
  choisirMagasin(id: string): void;
  scanner(code: string): void;
  ajouterTuile(article: TuileArticle): void;
  ajouterLibre(texte: string, montant: number): boolean;
  nouvelArticle(): void;
}

function detailTuile(a: TuileArticle): string {
  return a.stock === null ? a.code : `${a.code} · ${t('stock')} ${formaterNombre(a.stock)}`;
}

export function PanneauArticles(p: Proprietes) {
  const [libre, setLibre] = useState('');
  const [montantLibre, setMontantLibre] = useState('');

  const surScan = (e: JSX.TargetedKeyboardEvent<HTMLInputElement>) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    const code = e.currentTarget.value;
    e.currentTarget.value = '';
    p.scanner(code);
  };

  const ajouterLibre = () => {
    if (p.ajouterLibre(libre, Number(montantLibre.replace(',', '.')))) {
      setLibre('');
      setMontantLibre('');
    }
  };

  const donnees = p.donnees;
  return (
    <section class="panel panneauArticles">
      <label class="champ champScan">
        <span>{t('Scanner ou taper un code')}</span>
        <input
          ref={p.champScan}
          type="text"
          data-testid="scan"
          autoComplete="off"
          placeholder={t('Code-barres ou ART-0001, puis Entrée')}
          onKeyDown={surScan}
        />
      </label>
      <div class="barreCaisse">
        <label class="champ rechercheCaisse">
          <span>{t('Chercher un article')}</span>
          <input type="search" value={p.recherche} onInput={(e) => p.setRecherche(e.currentTarget.value)} />
        </label>
        {donnees && donnees.magasins.length > 1 && (
          <label class="champ">
            <span>{t('Magasin')}</span>
            <select value={donnees.magasinId} onChange={(e) => p.choisirMagasin(e.currentTarget.value)}>
              {donnees.magasins.map((m) => (
                <option key={m.id} value={m.id}>
                  {m.nom}
                </option>
              ))}
            </select>
          </label>
        )}
        <button type="button" class="bouton" aria-label={t('Article')} onClick={p.nouvelArticle}>
          {`+ ${t('Article')}`}
        </button>
      </div>

      {donnees?.aucunArticle && (
        <p class="videCaisse">
          {t('Aucun article pour l\'instant. Créez vos articles avec « + Article », ou vendez sans détail ci-dessous.')}
        </p>
      )}
      <div class="tuilesCaisse">
        {donnees?.articles.map((a) => (
          <button key={a.id} type="button" class="tuileArticle" data-testid={`article-${a.code}`} onClick={() => p.ajouterTuile(a)}>
            <strong>{a.nom}</strong>
            <span>{formaterMontant(a.prixVente)}</span>
            <small>{detailTuile(a)}</small>
          </button>
        ))}
      </div>

      <div class="ligneLibre">
        <label class="champ">
          <span>{t('Vente sans détail')}</span>
          <input
            type="text"
            placeholder={t('Ex. vente du jour, réparation…')}
            value={libre}
            onInput={(e) => setLibre(e.currentTarget.value)}
          />
        </label>
        <label class="champ">
          <span>{t('Montant (FCFA)')}</span>
          <input
            type="number"
            min="0"
            step="any"
            value={montantLibre}
            onInput={(e) => setMontantLibre(e.currentTarget.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                ajouterLibre();
              }
            }}
          />
        </label>
        <button type="button" class="bouton" onClick={ajouterLibre}>
          {t('Ajouter')}
        </button>
      </div>
    </section>
  );
}
