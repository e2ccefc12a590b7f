// The catalogue table: one row per listed article, with its label count (kept by the screen),
// and the headers that ask the server to sort the whole catalogue by their column.
import { EnteteTriable, type EtatTri } from '../../commun/tri';
import { formaterMontant, formaterNombre } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import type { LigneCatalogue } from './types';

const VIDE = '—';

interface Proprietes {
  articles: LigneCatalogue[];
  etiquettes: Readonly<Record<string, string>>;
  surEtiquettes(id: string, nombre: string): void;
  modifier(a: LigneCatalogue): void;
  tri: EtatTri;
  trier(tri: EtatTri): void;
}

export function TableCatalogue({ articles, etiquettes, surEtiquettes, modifier, tri, trier }: Proprietes) {
  const entete = { tri, changer: trier };
  return (
    <div class="tableDefilante">
      <table class="tableDonnees">
        <thead>
          <tr>
            <EnteteTriable cle="nom" {...entete}>
              {t('Article')}
            </EnteteTriable>
            <EnteteTriable cle="codeBarres" {...entete}>
              {t('Code-barres')}
            </EnteteTriable>
            <EnteteTriable cle="prixVente" classe="m" {...entete}>
              {t('Prix de vente')}
            </EnteteTriable>
            <EnteteTriable cle="coutMoyen" classe="m" {...entete}>
              {t('Coût moyen')}
            </EnteteTriable>
            <EnteteTriable cle="enStock" classe="m" {...entete}>
              {t('En stock')}
            </EnteteTriable>
            <th scope="col">{t('Étiquettes')}</th>
            <th scope="col">{t('Actions')}</th>
          </tr>
        </thead>
        <tbody>
          {articles.length === 0 ? (
            <tr>
              <td colSpan={7} class="catalogueVide">
                {t('Aucun article pour l\'instant.')}
              </td>
            </tr>
          ) : (
            articles.map((a) => (
              <Ligne
                key={a.id}
                a={a}
                nombre={etiquettes[a.id] ?? ''}
                surNombre={(n) => surEtiquettes(a.id, n)}
                modifier={() => modifier(a)}
              />
            ))
          )}
        </tbody>
      </table>
    </div>
  );
}

function detailArticle(a: LigneCatalogue): string {
  const parties = [a.code];
  if (a.categorie) parties.push(a.categorie);
  if (a.type === 'service') parties.push(t('service'));
  return parties.join(' · ');
}

interface ProprietesLigne {
  a: LigneCatalogue;
  nombre: string;
  surNombre(nombre: string): void;
  modifier(): void;
}

function Ligne({ a, nombre, surNombre, modifier }: ProprietesLigne) {
  return (
    <tr class={a.actif ? undefined : 'ligneAnnulee'} data-article={a.code}>
      <td>
        <strong>{a.nom}</strong>
        <div>
          <small>{detailArticle(a)}</small>
        </div>
      </td>
      <td>
        {a.codeBarres ? (
          a.codeBarres
        ) : (
          <>
            <em>{a.codeInterne}</em> ({t('interne')})
          </>
        )}
      </td>
      <td class="m">{formaterMontant(a.prixVente)}</td>
      <td class="m">
        {a.coutMoyen === 0 ? (
          VIDE
        ) : (
          <>
            {formaterMontant(a.coutMoyen)}
            {a.aPerte && (
              <div>
                <small class="venduAPerte">{t('vendu à perte')}</small>
              </div>
            )}
          </>
        )}
      </td>
      <td class="m">{a.enStock === null ? VIDE : `${formaterNombre(a.enStock)} ${nomAffiche(a.unite)}`}</td>
      <td>
        <input
          type="number"
          class="champEtiquettes"
          min="0"
          step="1"
          aria-label={t('Nombre d\'étiquettes : {1}', { 1: a.nom })}
          value={nombre}
          onInput={(e) => surNombre(e.currentTarget.value)}
        />
      </td>
      <td>
        <button type="button" class="bouton petit" onClick={modifier}>
          {t('Modifier')}
        </button>
      </td>
    </tr>
  );
}
