// What is shown while the start-up request runs, and if it cannot reach the server.
import { t } from '../i18n/traduire';

export function EcranDemarrage() {
  return (
    <div class="splash" role="status" aria-label={t('Chargement de PELTO VUSK')}>
      <img class="splashLogo" src="/logo-kelvo.png" alt="" width={112} height={112} />
      <div class="splashNom">{t('PELTO VUSK')}</div>
      <div class="splashTexte">{t('Chargement…')}</div>
      <div class="splashMarque" aria-hidden="true">
        <span />
        <span />
        <span />
        <span />
      </div>
    </div>
  );
}

export function EchecDemarrage({ message, reessayer }: { message: string; reessayer(): void }) {
  return (
    <div class="splash splashEchec">
      <img class="splashLogo" src="/logo-kelvo.png" alt="" width={112} height={112} />
      <div class="splashNom">{t('PELTO VUSK')}</div>
      <p class="splashErreur" role="alert">
        {t('Démarrage impossible : {1}', { 1: message })}
      </p>
      <button type="button" class="bouton principal" onClick={reessayer}>
        {t('Réessayer')}
      </button>
    </div>
  );
}
