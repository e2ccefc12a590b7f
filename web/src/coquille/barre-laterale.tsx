// The sidebar: brand, current business, one navigation group per space (only the modules the
// role may open), and the footer with the session block and the version.
import { t } from '../i18n/traduire';
import { styleAccent } from './accent';
import type { DonneesCoquille } from './types';

interface Proprietes {
  donnees: DonneesCoquille;
  moduleOuvert: string;
  ouvrirModule(id: string): void;
  verrouiller(): void;
}

export function BarreLaterale({ donnees, moduleOuvert, ouvrirModule, verrouiller }: Proprietes) {
  const { espaces, modules, structure, utilisateur } = donnees;
  return (
    <aside class="sidebar">
      <div class="marque">
        <img src="/logo-kelvo.png" alt="" width={44} height={44} />
        <div>
          <div class="marqueNom">{t('PELTO VUSK')}</div>
          <div class="marqueLegende">{t('CRÉER ET GÉRER SON ENTREPRISE')}</div>
        </div>
      </div>
      <div class="espaceEntreprise">
        <span>{t('Entreprise')}</span>
        <strong>{structure.nom || t('À configurer')}</strong>
      </div>
      <nav class="navigation" aria-label={t('Modules PELTO VUSK')}>
        {espaces.map((espace) => {
          const ouvrables = modules.filter((m) => m.espace === espace.nom && m.ouvrable);
          if (ouvrables.length === 0) return null;
          const idGroupe = `groupe-${espace.nom}`;
          return (
            <div key={espace.nom} class="navEntree" style={styleAccent(espace)} role="group" aria-labelledby={idGroupe}>
              <div class="navGroupe" id={idGroupe}>
                {t(espace.nom)}
              </div>
              {ouvrables.map((m) => {
                const actif = m.id === moduleOuvert;
                return (
                  <button
                    key={m.id}
                    type="button"
                    data-module={m.id}
                    class={actif ? 'active' : undefined}
                    aria-current={actif ? 'page' : undefined}
                    onClick={() => ouvrirModule(m.id)}
                  >
                    <span class="moduleIcon" aria-hidden="true">
                      {m.icon}
                    </span>
                    <span class="moduleTexte">
                      <strong>{t(m.label)}</strong>
                      <small>{t(m.description)}</small>
                    </span>
                    {m.id === 'alertes' && donnees.alertes > 0 && (
                      <span class="navBadge" aria-label={t('{1} alerte(s) à suivre', { 1: donnees.alertes })}>
                        {donnees.alertes}
                      </span>
                    )}
                  </button>
                );
              })}
            </div>
          );
        })}
      </nav>
      <div class="sidebarFooter">
        {/* Without an owner with a PIN nobody could sign back in, so there is nothing to lock. */}
        {donnees.proprietaireAvecPin &&
          (utilisateur ? (
            <div class="utilisateurCourant" data-testid="utilisateur-courant">
              <div class="utilisateurNom">
                <strong>
                  {utilisateur.prenom} {utilisateur.nom}
                </strong>
                <small>{t(utilisateur.role)}</small>
              </div>
              <button type="button" class="boutonVerrouiller" onClick={verrouiller}>
                {t('Verrouiller')}
              </button>
            </div>
          ) : (
            <button type="button" class="boutonVerrouiller" onClick={verrouiller}>
              {t('Verrouiller')}
            </button>
          ))}
        <div class="versionLigne">{t('v{1}', { 1: donnees.version })}</div>
      </div>
    </aside>
  );
}
