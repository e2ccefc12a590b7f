// The fixed texts of the screen: the period buttons, and for each hand-entered type its toolbar
// label and mark, the dialog's title and help line, and how the account field is named.
import type { Periode, TypeSaisi } from './types';

export const PERIODES: readonly { valeur: Periode; libelle: string }[] = [
  { valeur: 'jour', libelle: "Aujourd'hui" },
  { valeur: 'semaine', libelle: 'Cette semaine' },
  { valeur: 'mois', libelle: 'Ce mois' },
  { valeur: 'tout', libelle: 'Tout' },
];

export interface TexteSaisie {
  type: TypeSaisi;
  /** the type's label: toolbar button and toast */
  libelle: string;
  marque: string;
  titre: string;
  aide: string;
  champCompte: string;
}

export const SAISIES: readonly TexteSaisie[] = [
  {
    type: 'depense',
    libelle: 'Dépense',
    marque: '−',
    titre: 'Nouvelle dépense',
    aide: 'Loyer, transport, électricité… Ce qui coûte à l\'entreprise : diminue le bénéfice.',
    champCompte: 'Payé avec',
  },
  {
    type: 'retrait',
    libelle: 'Retrait personnel',
    marque: '',
    titre: 'Retrait personnel',
    aide: 'Argent pris pour la famille : diminue la caisse mais n\'est pas une dépense de l\'entreprise.',
    champCompte: 'Payé avec',
  },
  {
    type: 'apport',
    libelle: 'Apport personnel',
    marque: '',
    titre: 'Apport personnel',
    aide: 'Argent personnel mis dans l\'entreprise : augmente la caisse mais n\'est pas une vente.',
    champCompte: 'Sur le compte',
  },
  {
    type: 'transfert',
    libelle: 'Transfert',
    marque: '⇄',
    titre: 'Transfert entre comptes',
    aide: 'Dépôt à la banque, recharge mobile money… L\'argent change de compte, le total ne change pas.',
    champCompte: 'Depuis le compte',
  },
  {
    type: 'autre-recette',
    libelle: 'Autre recette',
    marque: '+',
    titre: 'Autre recette',
    aide: 'Argent reçu qui n\'est pas une vente : subvention, remboursement, intérêts…',
    champCompte: 'Sur le compte',
  },
];

export function texteSaisie(type: TypeSaisi): TexteSaisie {
  return SAISIES.find((s) => s.type === type) ?? SAISIES[0];
}
