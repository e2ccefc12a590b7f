// The working layout: sidebar, main area (update banner, top bar, the open module's screen),
// the company form when open, and the toast. The shell's accent follows the open module's space.
import { useCallback, useState } from 'preact/hooks';
import { executerAction } from '../api';
import { t } from '../i18n/traduire';
import { ecranDuModule } from '../modules';
import { espaceNomme, styleAccent } from './accent';
import { BanniereMiseAJour } from './banniere-mise-a-jour';
import { BarreHaute } from './barre-haute';
import { BarreLaterale } from './barre-laterale';
import { FormulaireEntreprise } from './formulaire-entreprise';
import { ModuleAVenir, ModuleInterdit } from './panneaux-module';
import { useToast } from './toast';
import type { DonneesCoquille, Structure } from './types';
import { ZoneToast } from './zone-toast';

interface Proprietes {
  donnees: DonneesCoquille;
  moduleOuvert: string;
  ouvrirModule(id: string): void;
  verrouiller(): void;
  /** the form's values, kept by the caller until the application restarts */
  brouillon: Structure;
  surBrouillon(valeurs: Structure): void;
  /** the profile the server stored */
  surEnregistre(structure: Structure): void;
}

export function Disposition(p: Proprietes) {
  const { donnees } = p;
  const [formulaireOuvert, setFormulaireOuvert] = useState(false);
  const [toast, afficherMessage] = useToast();
  const configurerEntreprise = useCallback(() => setFormulaireOuvert(true), []);
  const fermerFormulaire = useCallback(() => setFormulaireOuvert(false), []);

  const module = donnees.modules.find((m) => m.id === p.moduleOuvert) ?? donnees.modules[0];
  const Ecran = module && ecranDuModule(module.id);

  const enregistrer = async () => {
    const reponse = await executerAction<{ structure: Structure }>('enregistrerStructure', { structure: p.brouillon });
    p.surEnregistre(reponse.structure);
    setFormulaireOuvert(false);
    afficherMessage(t('Entreprise enregistrée'));
  };

  return (
    <div class="shell" style={styleAccent(module && espaceNomme(donnees.espaces, module.espace))}>
      <BarreLaterale
        donnees={donnees}
        moduleOuvert={module?.id ?? ''}
        ouvrirModule={p.ouvrirModule}
        verrouiller={p.verrouiller}
      />
      <main class="zonePrincipale">
        <BanniereMiseAJour />
        {module && <BarreHaute module={module} nomEntreprise={donnees.structure.nom} />}
        <div class="ecranModule">
          {module &&
            (!module.ouvrable ? (
              <ModuleInterdit module={module} />
            ) : Ecran ? (
              <Ecran
                module={module}
                coquille={donnees}
                entreprise={donnees.structure}
                ouvrirModule={p.ouvrirModule}
                afficherMessage={afficherMessage}
                configurerEntreprise={configurerEntreprise}
              />
            ) : (
              <ModuleAVenir module={module} />
            ))}
        </div>
      </main>
      {formulaireOuvert && (
        <FormulaireEntreprise
          valeurs={p.brouillon}
          formes={donnees.formesJuridiques}
          surChangement={p.surBrouillon}
          fermer={fermerFormulaire}
          enregistrer={enregistrer}
        />
      )}
      <ZoneToast texte={toast} />
    </div>
  );
}
