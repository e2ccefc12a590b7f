// Section 03 of the settings: the state of the backups, making one now (with an optional
// password), opening the backup folder, and restoring a chosen file after a confirmation.
import { useEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { formaterDateLongue, formaterNombre, lireDate } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import {
  enregistrerSauvegarde,
  ErreurMotDePasseRequis,
  LONGUEUR_MIN_MOT_DE_PASSE,
  lireEtatSauvegardes,
  lireSauvegarde,
  ouvrirDossierSauvegardes,
  restaurerSauvegarde,
  type EtatSauvegardes,
  type LectureSauvegarde,
} from '../../sauvegarde/sauvegarde';

/** Time between the restore's message and the reload that makes every screen read the data. */
export const ATTENTE_RECHARGEMENT_MS = 1500;
/** A last backup older than this many whole days is shown as a warning. */
export const JOURS_AVANT_ALERTE = 7;
const JOUR_MS = 86_400_000;

type Operation = 'sauvegarde' | 'lecture' | 'restauration';

interface Statut {
  erreur: boolean;
  texte: string;
}

interface ProprietesProtection {
  /** reloads the page after a restore; the real reload unless a test gives another */
  recharger?: () => void;
  /** the current instant in milliseconds; the clock unless a test gives another */
  maintenant?: () => number;
}

function texteDe(valeur: unknown): string {
  return typeof valeur === 'string' ? valeur : '';
}

function CarteDerniere({ derniere, maintenant }: { derniere: string | null | undefined; maintenant: number }) {
  const date = derniere ? lireDate(derniere) : null;
  const ancienne = !date || Math.floor((maintenant - date.getTime()) / JOUR_MS) > JOURS_AVANT_ALERTE;
  return (
    <div class="carteProtection">
      <div class="libelleCarte">{t('Dernière sauvegarde')}</div>
      <div class={ancienne ? 'valeurCarte ancienne' : 'valeurCarte'} data-testid="derniere-sauvegarde">
        {derniere === undefined ? '…' : date ? formaterDateLongue(date) : t('Aucune sauvegarde')}
      </div>
    </div>
  );
}

interface ProprietesConfirmation {
  lecture: LectureSauvegarde;
  actuels: number;
  occupe: boolean;
  annuler(): void;
  confirmer(): void;
}

function ConfirmationRestauration({ lecture, actuels, occupe, annuler, confirmer }: ProprietesConfirmation) {
  const produit = lecture.sauvegarde.produit ?? {};
  return (
    <section class="confirmationRestauration" aria-labelledby="confirmation-restauration-titre">
      <h3 id="confirmation-restauration-titre">{t('Restaurer cette sauvegarde ?')}</h3>
      <dl>
        <dt>{t('Logiciel :')}</dt>
        <dd>{t('{1} (version {2})', { 1: texteDe(produit.nom), 2: texteDe(produit.version) })}</dd>
        <dt>{t('Créée le :')}</dt>
        <dd>{formaterDateLongue(lecture.sauvegarde.creeLe) || texteDe(lecture.sauvegarde.creeLe)}</dd>
        <dt>{t('Contenu :')}</dt>
        <dd>
          {t('{1} enregistrement(s) dans {2} registre(s)', {
            1: formaterNombre(lecture.enregistrements),
            2: formaterNombre(lecture.tables),
          })}
        </dd>
        <dt>{t("Contrôle d'intégrité :")}</dt>
        <dd class="controleReussi">{t('✓ fichier complet et non modifié')}</dd>
      </dl>
      <p>
        {t('Toutes les données actuelles ({1} enregistrement(s)) seront', { 1: formaterNombre(actuels) })}{' '}
        <strong>{t('remplacées')}</strong>
        {t(". Une copie de sécurité de l'état actuel est d'abord enregistrée automatiquement (« avant-restauration »).")}
      </p>
      <div class="boutonsConfirmation">
        <button type="button" class="bouton" onClick={annuler} disabled={occupe}>
          {t('Annuler')}
        </button>
        <button type="button" class="bouton danger" onClick={confirmer} disabled={occupe}>
          {occupe ? t('⏳ Restauration en cours…') : t('Remplacer mes données par cette sauvegarde')}
        </button>
      </div>
    </section>
  );
}

export function SectionProtection({ recharger = () => window.location.reload(), maintenant = Date.now }: ProprietesProtection) {
  const [etat, setEtat] = useState<EtatSauvegardes | null>(null);
  const [motDePasse, setMotDePasse] = useState('');
  const [operation, setOperation] = useState<Operation | null>(null);
  const [statut, setStatut] = useState<Statut | null>(null);
  const [fichierProtege, setFichierProtege] = useState<File | null>(null);
  const [motDePasseLecture, setMotDePasseLecture] = useState('');
  const [lecture, setLecture] = useState<LectureSauvegarde | null>(null);
  const choixFichier = useRef<HTMLInputElement>(null);
  const champLecture = useRef<HTMLInputElement>(null);
  const occupe = operation !== null;

  const rafraichir = async () => {
    try {
      setEtat(await lireEtatSauvegardes());
    } catch (e) {
      setStatut({ erreur: true, texte: messageDe(e) });
    }
  };

  useEffect(() => {
    void rafraichir();
  }, []);

  useEffect(() => {
    if (fichierProtege) champLecture.current?.focus();
  }, [fichierProtege]);

  const sauvegarder = async () => {
    if (occupe) return;
    if (motDePasse && motDePasse.length < LONGUEUR_MIN_MOT_DE_PASSE) {
      setStatut({
        erreur: true,
        texte: t('Le mot de passe doit contenir au moins {1} caractères.', { 1: LONGUEUR_MIN_MOT_DE_PASSE }),
      });
      return;
    }
    setOperation('sauvegarde');
    setStatut(null);
    try {
      const resultat = await enregistrerSauvegarde('manuelle', motDePasse);
      // The card of the last backup is up to date by the time the result is read.
      await rafraichir();
      setStatut({
        erreur: false,
        texte: t('Sauvegarde terminée : {1} enregistrement(s) dans « {2} ».', {
          1: formaterNombre(resultat.enregistrements),
          2: resultat.chemin,
        }),
      });
    } catch (e) {
      setStatut({ erreur: true, texte: t('Sauvegarde impossible : {1}', { 1: messageDe(e) }) });
    } finally {
      setOperation(null);
    }
  };

  const ouvrirDossier = async () => {
    try {
      await ouvrirDossierSauvegardes();
    } catch (e) {
      setStatut({ erreur: true, texte: messageDe(e) });
    }
  };

  const lire = async (fichier: File, motDePasseFichier?: string) => {
    setOperation('lecture');
    setStatut(null);
    try {
      const lue = await lireSauvegarde(fichier, motDePasseFichier);
      setFichierProtege(null);
      setMotDePasseLecture('');
      setLecture(lue);
    } catch (e) {
      // The file is kept so that the password can be typed; a wrong one leaves the form open.
      if (e instanceof ErreurMotDePasseRequis) setFichierProtege(fichier);
      setStatut({ erreur: true, texte: messageDe(e) });
    } finally {
      setOperation(null);
    }
  };

  const surChoix = (evenement: Event) => {
    const champ = evenement.currentTarget as HTMLInputElement;
    const fichier = champ.files?.[0] ?? null;
    // Choosing the same file again must be seen as a new choice.
    champ.value = '';
    if (!fichier || occupe) return;
    setLecture(null);
    setFichierProtege(null);
    setMotDePasseLecture('');
    void lire(fichier);
  };

  const restaurer = async () => {
    if (!lecture || occupe) return;
    setOperation('restauration');
    setStatut(null);
    try {
      await restaurerSauvegarde(lecture);
      setLecture(null);
      setStatut({ erreur: false, texte: t('Restauration terminée. Le logiciel redémarre avec les données de la sauvegarde…') });
      // The buttons stay disabled until the page reloads with the restored data.
      setTimeout(recharger, ATTENTE_RECHARGEMENT_MS);
    } catch (e) {
      setStatut({ erreur: true, texte: messageDe(e) });
      setOperation(null);
    }
  };

  const basculerAuto = async (active: boolean) => {
    try {
      const reponse = await executerAction<{ autoActive: boolean }>('choisirSauvegardeAuto', { active });
      setEtat((e) => (e ? { ...e, autoActive: reponse.autoActive } : e));
    } catch (e) {
      setStatut({ erreur: true, texte: messageDe(e) });
    }
  };

  return (
    <div class="protection" aria-busy={occupe}>
      <div class="cartesProtection">
        <CarteDerniere derniere={etat ? etat.derniere : undefined} maintenant={maintenant()} />
        <div class="carteProtection">
          <div class="libelleCarte">{t('Données actuelles')}</div>
          <div class="valeurCarte" data-testid="donnees-actuelles">
            {etat ? formaterNombre(etat.enregistrements) : '…'} <small>{t('enregistrement(s)')}</small>
          </div>
        </div>
        <label class="carteProtection carteCase">
          <input
            type="checkbox"
            checked={etat?.autoActive ?? true}
            disabled={!etat || occupe}
            aria-describedby="note-sauvegarde-auto"
            onChange={(e) => void basculerAuto(e.currentTarget.checked)}
          />
          <span>
            <span class="libelleCarte">{t('Sauvegarde automatique')}</span>
            <small id="note-sauvegarde-auto">{t('une par jour au démarrage, 14 jours conservés')}</small>
          </span>
        </label>
      </div>

      <div class="actionsProtection">
        <input
          type="password"
          class="champMotDePasse"
          autocomplete="new-password"
          aria-label={t('Mot de passe de la sauvegarde (facultatif)')}
          placeholder={t('Mot de passe (facultatif)')}
          data-testid="mdp-sauvegarde"
          value={motDePasse}
          onInput={(e) => setMotDePasse(e.currentTarget.value)}
        />
        <button type="button" class="bouton principal" disabled={occupe} onClick={() => void sauvegarder()}>
          {operation === 'sauvegarde'
            ? t('⏳ Sauvegarde en cours…')
            : motDePasse
              ? t('🔒 Sauvegarder avec mot de passe')
              : t('💾 Sauvegarder maintenant')}
        </button>
        <button type="button" class="bouton" onClick={() => void ouvrirDossier()}>
          {t('📂 Ouvrir le dossier des sauvegardes')}
        </button>
        <button type="button" class="bouton" disabled={occupe} onClick={() => choixFichier.current?.click()}>
          {operation === 'lecture' ? t('⏳ Lecture de la sauvegarde…') : t('♻️ Restaurer une sauvegarde…')}
        </button>
        <input
          ref={choixFichier}
          type="file"
          hidden
          accept=".json,application/json"
          aria-label={t('Fichier de sauvegarde à restaurer')}
          data-testid="fichier-restauration"
          onChange={surChoix}
        />
      </div>

      <p class="noteProtection">
        {t(
          'Avec un mot de passe, la sauvegarde est chiffrée (AES-256) : sans le mot de passe, personne ne peut la lire, même sur une clé USB perdue. Si vous oubliez le mot de passe, la sauvegarde est perdue.',
        )}
      </p>

      {fichierProtege && (
        <form
          class="formulaireLecture"
          onSubmit={(e) => {
            e.preventDefault();
            if (!occupe) void lire(fichierProtege, motDePasseLecture);
          }}
        >
          <input
            ref={champLecture}
            type="password"
            autocomplete="off"
            aria-label={t('Mot de passe de la sauvegarde')}
            placeholder={t('Mot de passe de la sauvegarde')}
            data-testid="mdp-lecture"
            value={motDePasseLecture}
            onInput={(e) => setMotDePasseLecture(e.currentTarget.value)}
          />
          <button type="submit" class="bouton principal" disabled={occupe}>
            {t('Ouvrir la sauvegarde')}
          </button>
        </form>
      )}

      {lecture && (
        <ConfirmationRestauration
          lecture={lecture}
          actuels={etat?.enregistrements ?? 0}
          occupe={occupe}
          annuler={() => setLecture(null)}
          confirmer={() => void restaurer()}
        />
      )}

      <p role="status" class={statut ? (statut.erreur ? 'statutProtection erreur' : 'statutProtection succes') : 'statutProtection'}>
        {statut?.texte}
      </p>

      <p class="conseilProtection">
        {t('Les sauvegardes sont enregistrées dans')} <strong>{t('Documents › KELVO Sauvegardes')}</strong>
        {t('. Copiez ce dossier')} <strong>{t('chaque semaine sur une clé USB')}</strong>
        {t(". Gardez la clé hors de la boutique : après une panne, un vol ou un changement d'ordinateur, restaurez la dernière sauvegarde.")}
      </p>
    </div>
  );
}
