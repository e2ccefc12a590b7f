// The sign-in screen, shown alone while this session must sign in: the people who may sign in,
// then the PIN form or the owner's recovery form. The server checks the PIN, counts the
// failures and decides the wait; the screen only mirrors the wait so that "Entrer" stays off.
import { useEffect, useRef, useState } from 'preact/hooks';
import { ErreurApi, executerAction, lireEcran } from '../api';
import type { Utilisateur } from '../coquille/types';
import { t } from '../i18n/traduire';
import { FormulairePin } from './formulaire-pin';
import { FormulaireSecours } from './formulaire-secours';

export interface DonneesConnexion {
  titre: string;
  utilisateurs: Utilisateur[];
}

interface Proprietes {
  /** called once the server has signed this session in */
  surConnecte(): void;
}

function texteErreur(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function EcranConnexion({ surConnecte }: Proprietes) {
  const [donnees, setDonnees] = useState<DonneesConnexion | null>(null);
  const [echecLecture, setEchecLecture] = useState<string | null>(null);
  const [choisiId, setChoisiId] = useState<string | null>(null);
  const [secours, setSecours] = useState(false);
  const [pin, setPin] = useState('');
  const [message, setMessage] = useState<string | null>(null);
  const [enAttente, setEnAttente] = useState(false);
  const [enCours, setEnCours] = useState(false);
  const finAttente = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    let vivant = true;
    lireEcran<DonneesConnexion>('connexion').then(
      (lues) => {
        if (!vivant) return;
        setDonnees(lues);
        if (lues.utilisateurs.length === 1) setChoisiId(lues.utilisateurs[0]!.id);
      },
      (e: unknown) => vivant && setEchecLecture(texteErreur(e)),
    );
    return () => {
      vivant = false;
      clearTimeout(finAttente.current);
    };
  }, []);

  const choisir = (id: string) => {
    setChoisiId(id);
    setPin('');
    setMessage(null);
  };

  // The server says how long it refuses; the same delay on a timer gives the button back and
  // takes the message away.
  const attendre = (secondes: number) => {
    clearTimeout(finAttente.current);
    setEnAttente(true);
    finAttente.current = setTimeout(() => {
      setEnAttente(false);
      setMessage(null);
    }, secondes * 1000);
  };

  const seConnecter = async (action: string, argumentsAction: Record<string, unknown>) => {
    if (enCours) return;
    setEnCours(true);
    try {
      await executerAction(action, argumentsAction);
      surConnecte();
    } catch (e) {
      setMessage(texteErreur(e));
      const attente = e instanceof ErreurApi ? e.corps.attente : undefined;
      if (typeof attente === 'number' && attente > 0) attendre(attente);
    } finally {
      setEnCours(false);
    }
  };

  const entrerPin = async (utilisateurId: string) => {
    const tape = pin;
    // A wrong PIN is typed again from scratch; the field is emptied before the answer so that
    // a second press cannot send the same digits twice.
    setPin('');
    await seConnecter('connexion', { utilisateurId, pin: tape });
  };

  const basculer = () => {
    setSecours((s) => !s);
    setPin('');
    if (!enAttente) setMessage(null);
  };

  const utilisateurs = donnees?.utilisateurs ?? [];
  const choisi = utilisateurs.find((u) => u.id === choisiId) ?? null;

  return (
    <main class="connexion" aria-labelledby="titre-connexion">
      <div class="panel connexionCarte">
        <img src="/logo-kelvo.png" alt="" width={88} height={88} />
        <h1 id="titre-connexion">{donnees ? donnees.titre || t('PELTO VUSK') : t('PELTO VUSK')}</h1>
        <p class="connexionQuestion">{t('Qui êtes-vous ?')}</p>
        {echecLecture !== null && (
          <p class="activationError" role="alert">
            {echecLecture}
          </p>
        )}
        {utilisateurs.length > 0 && (
          <div class="connexionPersonnes" role="group" aria-label={t('Qui êtes-vous ?')}>
            {utilisateurs.map((u) => (
              <button
                key={u.id}
                type="button"
                class={u.id === choisiId ? 'connexionPersonne choisie' : 'connexionPersonne'}
                aria-pressed={u.id === choisiId}
                data-testid={`connexion-${u.identifiant}`}
                onClick={() => choisir(u.id)}
              >
                <strong>
                  {u.prenom} {u.nom}
                </strong>
                <small>{t(u.role)}</small>
              </button>
            ))}
          </div>
        )}
        {secours ? (
          <FormulaireSecours enCours={enCours} entrer={(code) => seConnecter('connexionSecours', { code })} />
        ) : (
          choisi && (
            <FormulairePin
              prenom={choisi.prenom}
              pin={pin}
              surPin={setPin}
              bloque={enAttente || enCours}
              entrer={() => entrerPin(choisi.id)}
            />
          )
        )}
        {message !== null && (
          <p class="activationError" role="alert">
            {message}
          </p>
        )}
        {donnees && (
          <button type="button" class="lienConnexion" onClick={basculer}>
            {secours ? t('Revenir au code PIN') : t('Code PIN oublié ? (propriétaire)')}
          </button>
        )}
      </div>
    </main>
  );
}
