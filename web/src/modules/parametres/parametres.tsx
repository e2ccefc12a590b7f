// The settings screen: a header band, then the organisation, preferences, protection and
// application sections.
import type { DonneesCoquille } from '../../coquille/types';
import type { PreferencesCoquille } from '../../i18n/types';
import type { ProprietesEcran } from '../types';
import { t } from '../../i18n/traduire';
import { PreferencesGenerales } from './preferences-generales';
import { SectionProtection } from './section-protection';
import { SectionParametres, Tuile } from './section';
import { SectionTelephone } from './telephone';

export function Parametres({ coquille, entreprise, configurerEntreprise }: ProprietesEcran) {
  return (
    <div class="parametres">
      <header class="enteteParametres">
        <div class="surtitre">{t('CONFIGURATION · PELTO VUSK')}</div>
        <h2>{t('Paramètres')}</h2>
        <p>{t('Votre entreprise, vos préférences, la protection de vos données et l\'application, réglées en un seul endroit.')}</p>
      </header>

      <SectionParametres
        id="parametres-organisation"
        numero={t('01 · ORGANISATION')}
        titre={t('🏢 Votre entreprise')}
        action={
          <button type="button" class="bouton principal" onClick={configurerEntreprise}>
            {t('Modifier mon entreprise')}
          </button>
        }
      >
        <dl class="tuiles">
          <Tuile libelle={t('Nom de l\'entreprise')} valeur={entreprise.nom} />
          <Tuile libelle={t('Forme / statut')} valeur={entreprise.type ? t(entreprise.type) : ''} />
          <Tuile libelle={t('Région')} valeur={entreprise.region} />
          <Tuile libelle={t('Commune')} valeur={entreprise.commune} />
          <Tuile libelle={t('Responsable principal')} valeur={entreprise.responsable} />
        </dl>
      </SectionParametres>

      <SectionParametres id="parametres-preferences" numero={t('02 · PRÉFÉRENCES')} titre={t('🌍 Préférences générales')}>
        <p class="texteSection">{t('Langue de l\'interface. Les données enregistrées ne changent pas.')}</p>
        <PreferencesGenerales coquille={coquille as DonneesCoquille & PreferencesCoquille} />
      </SectionParametres>

      <SectionParametres id="parametres-protection" numero={t('03 · PROTECTION')} titre={t('💾 Données et sauvegardes')}>
        <SectionProtection />
        <SectionTelephone />
      </SectionParametres>

      <SectionParametres id="parametres-application" numero={t('04 · APPLICATION')}>
        <dl class="tuiles">
          <Tuile libelle={t('Application')} valeur={t('PELTO VUSK')} detail={t('v{1}', { 1: coquille.version })} />
        </dl>
        {/* The update section takes its place here. */}
      </SectionParametres>
    </div>
  );
}
