// The page controls under a list the server pages: the previous and next pages and where the
// list stands. Each list has its own navigation landmark named after it, so that two lists of
// one screen keep controls of their own. Nothing shows while everything fits on one page.
import { t } from '../i18n/traduire';

/** Where a paged list stands, as the server sends it; `page` counts from 0. */
export interface EtatPage {
  page: number;
  pages: number;
}

interface Proprietes {
  etat: EtatPage;
  /** the translated name of the list, which names the landmark */
  libelle: string;
  changer(page: number): void;
}

export function Pagination({ etat, libelle, changer }: Proprietes) {
  if (etat.pages <= 1) return null;
  const derniere = etat.pages - 1;
  return (
    <nav class="pagination" aria-label={libelle}>
      <button type="button" class="bouton secondaire" disabled={etat.page <= 0} onClick={() => changer(etat.page - 1)}>
        {t('Page précédente')}
      </button>
      <span class="positionPage">{t('Page {1} sur {2}', { 1: etat.page + 1, 2: etat.pages })}</span>
      <button
        type="button"
        class="bouton secondaire"
        disabled={etat.page >= derniere}
        onClick={() => changer(etat.page + 1)}
      >
        {t('Page suivante')}
      </button>
    </nav>
  );
}
