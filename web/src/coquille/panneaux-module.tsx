// The two panels that stand in for a module screen: one not built yet, one the role may not open.
import { t } from '../i18n/traduire';
import type { ModuleCatalogue } from './types';

export function ModuleAVenir({ module }: { module: ModuleCatalogue }) {
  return (
    <section class="panel placeholder" data-testid="module-a-venir" aria-labelledby="titre-module-a-venir">
      <div class="placeholderIcone" aria-hidden="true">
        {module.icon}
      </div>
      <h2 id="titre-module-a-venir">{t(module.label)}</h2>
      <p>{t(module.description)}</p>
    </section>
  );
}

export function ModuleInterdit({ module }: { module: ModuleCatalogue }) {
  return (
    <section class="panel placeholder" data-testid="module-interdit">
      <h2>{'🔐 ' + t(module.label)}</h2>
      <p>{t('Votre rôle ne donne pas accès à ce module. Demandez au propriétaire si vous en avez besoin.')}</p>
    </section>
  );
}
