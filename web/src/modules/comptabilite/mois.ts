// The month choice of the toolbar: the whole year, then the twelve months named in full in the
// interface language (French names are the dictionary keys).
import { t } from '../../i18n/traduire';

export interface ChoixMois {
  valeur: number;
  libelle: string;
}

/** 0 is the whole year, 1–12 the months. */
export function choixDesMois(): ChoixMois[] {
  return [
    { valeur: 0, libelle: t("Toute l'année") },
    { valeur: 1, libelle: t('Janvier') },
    { valeur: 2, libelle: t('Février') },
    { valeur: 3, libelle: t('Mars') },
    { valeur: 4, libelle: t('Avril') },
    { valeur: 5, libelle: t('Mai') },
    { valeur: 6, libelle: t('Juin') },
    { valeur: 7, libelle: t('Juillet') },
    { valeur: 8, libelle: t('Août') },
    { valeur: 9, libelle: t('Septembre') },
    { valeur: 10, libelle: t('Octobre') },
    { valeur: 11, libelle: t('Novembre') },
    { valeur: 12, libelle: t('Décembre') },
  ];
}
