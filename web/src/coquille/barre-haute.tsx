// The top bar: space, module title, and the business name before the module description.
import { t } from '../i18n/traduire';
import type { ModuleCatalogue } from './types';

export function BarreHaute({ module, nomEntreprise }: { module: ModuleCatalogue; nomEntreprise: string }) {
  return (
    <header class="topbar">
      <div class="topbarEspace">{t('PELTO VUSK · {1}', { 1: t(module.espace) })}</div>
      <h1>{t(module.label)}</h1>
      <p class="topbarDescription">
        {nomEntreprise && (
          <>
            <strong>{nomEntreprise}</strong>
            {' · '}
          </>
        )}
        {t(module.description)}
      </p>
    </header>
  );
}
