// Place of the update banner, first element of the main area. 4 s after the working screens
// first appear it asks the updater once (desktop window only); the banner's content arrives
// with updates, so for now nothing is ever shown.
import { useEffect } from 'preact/hooks';
import { chercherMiseAJourDiffere } from '../hote/chargement';

export const DELAI_VERIFICATION_MS = 4000;

export function BanniereMiseAJour() {
  useEffect(() => {
    const minuterie = setTimeout(() => {
      chercherMiseAJourDiffere().catch(() => {
        // a failed check stays silent
      });
    }, DELAI_VERIFICATION_MS);
    return () => clearTimeout(minuterie);
  }, []);
  return null;
}
