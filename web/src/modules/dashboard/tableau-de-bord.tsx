// The dashboard frame: the welcome panel while the business has no name, the figures, then
// the grid of spaces.
import type { ProprietesEcran } from '../types';
import { PanneauBienvenue } from './bienvenue';
import { GrilleEspaces } from './grille-espaces';

export function TableauDeBord({ coquille, entreprise, ouvrirModule, configurerEntreprise }: ProprietesEcran) {
  return (
    <div class="tableauDeBord">
      {!entreprise.nom && <PanneauBienvenue configurerEntreprise={configurerEntreprise} />}
      {/* The dashboard figures take their place here. */}
      <GrilleEspaces espaces={coquille.espaces} modules={coquille.modules} ouvrirModule={ouvrirModule} />
    </div>
  );
}
