// The first panel of the dashboard. While the business has no name: the welcome and the button
// that opens the company form. For the owner, the first steps the server says are done or left,
// each opening the screen where it is done: inside the welcome while there is no name, on their
// own once the name is saved, and gone once every step is done.
import { t } from '../../i18n/traduire';
import type { PremierPas } from './types';

interface Proprietes {
  nomEntreprise: string;
  premiersPas: readonly PremierPas[] | undefined;
  configurerEntreprise(): void;
  /** what opens that module, or undefined when the role may not open it */
  lienVers(id: string): (() => void) | undefined;
}

interface Etape {
  libelle: string;
  ouvrir: (() => void) | undefined;
}

function etapesConnues(p: Proprietes): Record<string, Etape> {
  return {
    entreprise: { libelle: t('Renseigner l\'entreprise'), ouvrir: p.configurerEntreprise },
    pin: { libelle: t('Créer le code PIN du propriétaire'), ouvrir: p.lienVers('utilisateurs') },
    article: { libelle: t('Ajouter un premier article'), ouvrir: p.lienVers('catalogue') },
    vente: { libelle: t('Faire une première vente'), ouvrir: p.lienVers('caisse') },
    sauvegarde: { libelle: t('Faire une première sauvegarde'), ouvrir: p.lienVers('parametres') },
  };
}

function ListePremiersPas(p: Proprietes & { pas: readonly PremierPas[] }) {
  const connues = etapesConnues(p);
  return (
    <ol class="listePremiersPas" aria-label={t('Premiers pas')}>
      {p.pas.map((pas) => {
        const etape = connues[pas.id];
        if (!etape) return null;
        return (
          <li key={pas.id} class={pas.fait ? 'etapePremiersPas fait' : 'etapePremiersPas'} data-etape={pas.id}>
            <span class="marqueEtape" role="img" aria-label={pas.fait ? t('Fait') : t('À faire')}>
              {pas.fait ? '✓' : ''}
            </span>
            {etape.ouvrir ? (
              <button type="button" onClick={etape.ouvrir}>
                {etape.libelle}
              </button>
            ) : (
              <span>{etape.libelle}</span>
            )}
          </li>
        );
      })}
    </ol>
  );
}

export function PanneauBienvenue(p: Proprietes) {
  const pas = p.premiersPas?.some((e) => !e.fait) ? p.premiersPas : undefined;
  if (!p.nomEntreprise) {
    return (
      <section class="panel bienvenue" aria-labelledby="titre-bienvenue">
        <div class="bienvenueTete">
          <div class="bienvenueTexte">
            <h2 id="titre-bienvenue">{t('Bienvenue dans PELTO VUSK')}</h2>
            <p>
              {t('Commencez par renseigner votre entreprise : son nom apparaîtra sur vos reçus, factures et rapports.')}
            </p>
          </div>
          <button type="button" class="bouton principal" onClick={p.configurerEntreprise}>
            {t('Configurer mon entreprise')}
          </button>
        </div>
        {pas && <ListePremiersPas {...p} pas={pas} />}
      </section>
    );
  }
  if (!pas) return null;
  const restantes = pas.filter((e) => !e.fait).length;
  return (
    <section class="panel premiersPas" aria-labelledby="titre-premiers-pas">
      <div class="bienvenueTexte">
        <h2 id="titre-premiers-pas">{t('Premiers pas')}</h2>
        <p>{t('Encore {1} étape(s) pour bien démarrer.', { 1: restantes })}</p>
      </div>
      <ListePremiersPas {...p} pas={pas} />
    </section>
  );
}
