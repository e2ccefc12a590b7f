// Module id → screen. A module absent from this table shows its "coming" panel; each new
// screen lives in its own folder beside these and is added here.
import type { ComponentType } from 'preact';
import type { ProprietesEcran } from './types';
import { Catalogue } from './catalogue/catalogue';
import { TableauDeBord } from './dashboard/tableau-de-bord';
import { Inventaire } from './inventaire/inventaire';
import { Parametres } from './parametres/parametres';
import { Stocks } from './stocks/stocks';
import { Utilisateurs } from './utilisateurs/utilisateurs';

const ecrans: Readonly<Record<string, ComponentType<ProprietesEcran>>> = {
  catalogue: Catalogue,
  dashboard: TableauDeBord,
  inventaire: Inventaire,
  parametres: Parametres,
  stocks: Stocks,
  utilisateurs: Utilisateurs,
};

/** The screen of a module, or undefined while it is not built. */
export function ecranDuModule(id: string): ComponentType<ProprietesEcran> | undefined {
  return Object.prototype.hasOwnProperty.call(ecrans, id) ? ecrans[id] : undefined;
}
