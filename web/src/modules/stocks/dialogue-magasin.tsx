// The new-store dialog. The server trims the name and refuses an empty or taken one.
import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { executerAction } from '../../api';
import { t } from '../../i18n/traduire';

interface Proprietes {
  fermer(): void;
  apresCreation(): void;
}

const ID_TITRE = 'titre-dialogue-magasin';

function messageDe(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function DialogueMagasin({ fermer, apresCreation }: Proprietes) {
  const [nom, setNom] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champ = useRef<HTMLInputElement>(null);
  const fermeture = useRef(fermer);
  fermeture.current = fermer;

  useEffect(() => {
    champ.current?.focus();
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') fermeture.current();
    };
    window.addEventListener('keydown', surTouche);
    return () => window.removeEventListener('keydown', surTouche);
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      await executerAction('creerMagasin', { nom });
      apresCreation();
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <div class="modalBackdrop" onClick={(e) => e.target === e.currentTarget && fermer()}>
      <div class="modal dialogueStock" role="dialog" aria-modal="true" aria-labelledby={ID_TITRE}>
        <header class="modalEntete">
          <div>
            <div class="surtitre">{t('STOCK')}</div>
            <h2 id={ID_TITRE}>{t('Nouveau magasin')}</h2>
          </div>
          <button type="button" class="boutonFermer" aria-label={t('Fermer')} onClick={fermer}>
            ×
          </button>
        </header>
        <form class="modalCorps" noValidate onSubmit={soumettre}>
          {erreur !== null && (
            <p class="alerteStock" role="alert">
              {erreur}
            </p>
          )}
          <label class="champ">
            <span>{t('Nom du magasin')}</span>
            <input
              ref={champ}
              type="text"
              required
              placeholder={t('Ex. Boutique du marché, dépôt')}
              value={nom}
              onInput={(e) => setNom(e.currentTarget.value)}
            />
          </label>
          <div class="modalActions">
            <button type="button" class="bouton" onClick={fermer}>
              {t('Annuler')}
            </button>
            <button type="submit" class="bouton principal" disabled={enCours}>
              {t('Créer')}
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
