// First panel of the dashboard while the business has no name yet.
import { t } from '../../i18n/traduire';

export function PanneauBienvenue({ configurerEntreprise }: { configurerEntreprise(): void }) {
  return (
    <section class="panel bienvenue" aria-labelledby="titre-bienvenue">
      <div class="bienvenueTexte">
        <h2 id="titre-bienvenue">{t('Bienvenue dans PELTO VUSK')}</h2>
        <p>
          {t('Commencez par renseigner votre entreprise : son nom apparaîtra sur vos reçus, factures et rapports.')}
        </p>
      </div>
      <button type="button" class="bouton principal" onClick={configurerEntreprise}>
        {t('Configurer mon entreprise')}
      </button>
    </section>
  );
}
