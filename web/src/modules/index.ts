// Module id → screen. A module absent from this table shows its "coming" panel; each new
// screen lives in its own folder beside these and is added here.
import type { ComponentType } from 'preact';
import type { ProprietesEcran } from './types';
import { Caisse } from './caisse/caisse';
import { Catalogue } from './catalogue/catalogue';
import { Clients } from './clients/clients';
import { Comptabilite } from './comptabilite/comptabilite';
import { TableauDeBord } from './dashboard/tableau-de-bord';
import { Fournisseurs } from './fournisseurs/fournisseurs';
import { Inventaire } from './inventaire/inventaire';
import { Parametres } from './parametres/parametres';
import { Stocks } from './stocks/stocks';
import { Utilisateurs } from './utilisateurs/utilisateurs';
import { VentesAchats } from './ventes-achats/ventes-achats';
import { Rapports } from './rapports/rapports';
import { Syscohada } from './syscohada/syscohada';
import { Finances } from './finances/finances';
import { Paie } from './paie/paie';
import { Personnel } from './personnel/personnel';
import { MultiEntreprises } from './multi-entreprises/multi-entreprises';
import { Impots } from './impots/impots';
import { Banque } from './banque/banque';
import { Previsions } from './previsions/previsions';
import { Conseiller } from './conseiller/conseiller';
import { Analyses } from './analyses/analyses';
import { Alertes } from './alertes/alertes';
import { Messages } from './messages/messages';
import { Creation } from './creation/creation';
import { Projet } from './projet/projet';
import { Apprendre } from './apprendre/apprendre';
import { Juridique } from './juridique/juridique';
import { PlanAffaires } from './plan-affaires/plan-affaires';

const ecrans: Readonly<Record<string, ComponentType<ProprietesEcran>>> = {
  alertes: Alertes,
  creation: Creation,
  apprendre: Apprendre,
  finances: Finances,
  paie: Paie,
  personnel: Personnel,
  impots: Impots,
  banque: Banque,
  previsions: Previsions,
  conseiller: Conseiller,
  analyses: Analyses,
  messages: Messages,
  projet: Projet,
  juridique: Juridique,
  'plan-affaires': PlanAffaires,
  rapports: Rapports,
  'multi-entreprises': MultiEntreprises,
  syscohada: Syscohada,
  caisse: Caisse,
  catalogue: Catalogue,
  clients: Clients,
  comptabilite: Comptabilite,
  dashboard: TableauDeBord,
  fournisseurs: Fournisseurs,
  inventaire: Inventaire,
  parametres: Parametres,
  stocks: Stocks,
  utilisateurs: Utilisateurs,
  'ventes-achats': VentesAchats,
};

/** The screen of a module, or undefined while it is not built. */
export function ecranDuModule(id: string): ComponentType<ProprietesEcran> | undefined {
  return Object.prototype.hasOwnProperty.call(ecrans, id) ? ecrans[id] : undefined;
}
