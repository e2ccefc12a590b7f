// One card per space (even one where the role may open nothing), each with a button per
// module the role may open, in catalogue order.
import { t } from '../../i18n/traduire';
import { styleAccent } from '../../coquille/accent';
import type { Espace, ModuleCatalogue } from '../../coquille/types';

interface Proprietes {
  espaces: readonly Espace[];
  modules: readonly ModuleCatalogue[];
  ouvrirModule(id: string): void;
}

export function GrilleEspaces({ espaces, modules, ouvrirModule }: Proprietes) {
  return (
    <section class="espacesTravail" aria-labelledby="titre-espaces">
      <h2 id="titre-espaces" class="titreSection">{t('Tous vos espaces de travail')}</h2>
      <p class="introSection">{t('Chaque espace regroupe les modules d\'un même métier : choisissez celui dont vous avez besoin.')}</p>
      <div class="grilleModules">
        {espaces.map((espace) => {
          const ouvrables = modules.filter((m) => m.espace === espace.nom && m.ouvrable);
          const idTitre = `carte-${espace.nom}`;
          return (
            <section key={espace.nom} class="carteEspace" style={styleAccent(espace)} aria-labelledby={idTitre}>
              <h3 id={idTitre}>{t(espace.nom)}</h3>
              <div class="carteModules">
                {ouvrables.map((m) => (
                  <button key={m.id} type="button" class="moduleOuvert" onClick={() => ouvrirModule(m.id)}>
                    <span aria-hidden="true">{m.icon}</span> {t(m.label)}
                  </button>
                ))}
              </div>
            </section>
          );
        })}
      </div>
    </section>
  );
}
