// The dashboard: the welcome panel while the business has no name (or the owner's first steps
// while some are left), the sales panel, the money panel when the server sends it (roles that see
// margins), then the grid of spaces. The figures are read each time the dashboard is drawn, and
// again when the company is saved from it; an answer without them (an older server) shows only
// the frame.
import { useLectureEcran } from '../../commun/lecture-ecran';
import type { ProprietesEcran } from '../types';
import { PanneauBienvenue } from './bienvenue';
import { GrilleEspaces } from './grille-espaces';
import { PanneauArgent } from './panneau-argent';
import { PanneauVentes } from './panneau-ventes';
import type { DonneesTableauDeBord } from './types';

export function TableauDeBord({ coquille, entreprise, ouvrirModule, configurerEntreprise }: ProprietesEcran) {
  const { donnees, echecLecture } = useLectureEcran<DonneesTableauDeBord>('tableauDeBord', undefined, [entreprise.nom]);
  const lienVers = (id: string) =>
    coquille.modules.some((m) => m.id === id && m.ouvrable) ? () => ouvrirModule(id) : undefined;
  return (
    <div class="tableauDeBord">
      <PanneauBienvenue
        nomEntreprise={entreprise.nom}
        premiersPas={Array.isArray(donnees?.premiersPas) ? donnees.premiersPas : undefined}
        configurerEntreprise={configurerEntreprise}
        lienVers={lienVers}
      />
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && Array.isArray(donnees.meilleurs) && <PanneauVentes donnees={donnees} lienVers={lienVers} />}
      {donnees?.argent && <PanneauArgent argent={donnees.argent} lienVers={lienVers} />}
      <GrilleEspaces espaces={coquille.espaces} modules={coquille.modules} ouvrirModule={ouvrirModule} />
    </div>
  );
}
