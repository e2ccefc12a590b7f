// The users and roles screen. The server filters the list, checks every save and keeps the
// settings; this screen holds the search, the open form and the dialogs, and after each change
// reads the list again and tells the shell, whose sidebar and permissions follow the users.
import { useEffect, useRef, useState } from 'preact/hooks';
import { executerAction, lireEcran, messageDe } from '../../api';
import { avertir } from '../../commun/messages';
import { EVENEMENT_UTILISATEURS } from '../../coquille/evenements';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { Compteurs } from './compteurs';
import { DialogueCodeSecours } from './dialogue-code-secours';
import { FormulaireUtilisateur, roleNouvelUtilisateur } from './formulaire-utilisateur';
import { Registre } from './registre';
import { SectionRoles } from './section-roles';
import type {
  DonneesUtilisateurs,
  FicheUtilisateur,
  FiltreStatut,
  ReglagesUtilisateurs,
  ReponseEnregistrement,
  ValeursFormulaire,
} from './types';

/** The server's sentence when the list could not be written to disk (memory keeps the change). */
export const REFUS_STOCKAGE = 'Sauvegarde locale impossible. Vérifiez l\'espace disponible.';

function formulaireVide(role: string): ValeursFormulaire {
  return {
    nom: '',
    prenom: '',
    identifiant: '',
    fonction: '',
    structure: '',
    role,
    pin: '',
    confirmation: '',
  };
}

function formulaireDe(u: FicheUtilisateur): ValeursFormulaire {
  return {
    id: u.id,
    nom: u.nom,
    prenom: u.prenom,
    identifiant: u.identifiant,
    fonction: u.fonction,
    structure: u.structure,
    role: u.role,
    pin: '',
    confirmation: '',
  };
}

export function Utilisateurs(_: ProprietesEcran) {
  const [donnees, setDonnees] = useState<DonneesUtilisateurs | null>(null);
  const [echecLecture, setEchecLecture] = useState<string | null>(null);
  const [recherche, setRecherche] = useState('');
  const [statut, setStatut] = useState<FiltreStatut>('Tous');
  const [relecture, setRelecture] = useState(0);
  const [formulaire, setFormulaire] = useState<ValeursFormulaire | null>(null);
  const [erreurFormulaire, setErreurFormulaire] = useState<string | null>(null);
  const [codeSecours, setCodeSecours] = useState<string | null>(null);
  const [refusStockage, setRefusStockage] = useState(false);
  const derniereLecture = useRef(0);
  const dernierDelai = useRef(0);

  // Each keystroke asks again; only the answer to the latest question is drawn.
  useEffect(() => {
    const numero = ++derniereLecture.current;
    lireEcran<DonneesUtilisateurs>('utilisateurs', { recherche, statut }).then(
      (lues) => {
        if (numero !== derniereLecture.current) return;
        setDonnees(lues);
        setEchecLecture(null);
      },
      (e: unknown) => {
        if (numero === derniereLecture.current) setEchecLecture(messageDe(e));
      },
    );
  }, [recherche, statut, relecture]);

  const apresChangement = () => {
    setRelecture((n) => n + 1);
    window.dispatchEvent(new Event(EVENEMENT_UTILISATEURS));
  };

  const apresEcriture = () => {
    setRefusStockage(false);
    apresChangement();
  };

  /** True when the refusal was the disk's: the change stays in the server's memory. */
  const traiterRefusStockage = (e: unknown): boolean => {
    if (messageDe(e) !== REFUS_STOCKAGE) return false;
    setRefusStockage(true);
    apresChangement();
    return true;
  };

  const ouvrir = (valeurs: ValeursFormulaire) => {
    setErreurFormulaire(null);
    setFormulaire(valeurs);
  };

  const enregistrer = async (valeurs: ValeursFormulaire) => {
    const { pin, confirmation, ...utilisateur } = valeurs;
    try {
      const reponse = await executerAction<ReponseEnregistrement>('enregistrerUtilisateur', {
        utilisateur,
        pin,
        confirmation,
      });
      setFormulaire(null);
      if (reponse.codeSecours) setCodeSecours(reponse.codeSecours);
      apresEcriture();
    } catch (e) {
      if (traiterRefusStockage(e)) setFormulaire(null);
      else setErreurFormulaire(messageDe(e));
    }
  };

  const changerStatut = async (u: FicheUtilisateur) => {
    try {
      await executerAction('changerStatutUtilisateur', { id: u.id });
      apresEcriture();
    } catch (e) {
      if (!traiterRefusStockage(e)) void avertir(t(messageDe(e)));
    }
  };

  const appliquerReglages = (r: ReglagesUtilisateurs) =>
    setDonnees((d) => (d ? { ...d, gerantVoitSalaires: r.gerantVoitSalaires, verrouillageMinutes: r.verrouillageMinutes } : d));

  const reglerSalaires = async (valeur: boolean) => {
    const avant = donnees?.gerantVoitSalaires ?? false;
    setDonnees((d) => (d ? { ...d, gerantVoitSalaires: valeur } : d));
    try {
      appliquerReglages(await executerAction<ReglagesUtilisateurs>('reglerGerantVoitSalaires', { valeur }));
      // A manager's modules depend on it, and the shell shows them.
      apresEcriture();
    } catch (e) {
      setDonnees((d) => (d ? { ...d, gerantVoitSalaires: avant } : d));
      if (!traiterRefusStockage(e)) void avertir(t(messageDe(e)));
    }
  };

  const reglerDelai = async (minutes: number) => {
    const numero = ++dernierDelai.current;
    try {
      const reglages = await executerAction<ReglagesUtilisateurs>('reglerVerrouillage', { minutes });
      if (numero !== dernierDelai.current) return;
      appliquerReglages(reglages);
      // The shell's inactivity check reads the delay from its own data.
      apresEcriture();
    } catch (e) {
      if (numero === dernierDelai.current && !traiterRefusStockage(e)) void avertir(t(messageDe(e)));
    }
  };

  return (
    <div class="utilisateurs">
      <header class="enteteUtilisateurs">
        <div class="surtitre">{t('ADMINISTRATION · PELTO VUSK')}</div>
        <h2>{t('Utilisateurs & rôles')}</h2>
        <p>{t('Gestion administrative des comptes, des fonctions et des rôles.')}</p>
      </header>

      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}

      {donnees && (
        <>
          <p class={donnees.connexionActive ? 'avisConnexion active' : 'avisConnexion'}>
            {donnees.connexionActive ? (
              <>
                <strong>{t('Connexion activée.')}</strong>{' '}
                {t(
                  'Chaque personne se connecte avec son code PIN et ne voit que ce que son rôle permet. Le logiciel se verrouille seul après {1} minutes sans activité.',
                  { 1: donnees.verrouillageMinutes },
                )}
              </>
            ) : (
              <>
                <strong>{t('Connexion pas encore activée.')}</strong>{' '}
                {t('Donnez un code PIN au propriétaire pour l\'activer : ensuite chaque personne se connecte avec son propre code.')}
              </>
            )}
          </p>

          <SectionRoles
            roles={donnees.roles}
            gerantVoitSalaires={donnees.gerantVoitSalaires}
            verrouillageMinutes={donnees.verrouillageMinutes}
            surSalaires={(v) => void reglerSalaires(v)}
            surDelai={(m) => void reglerDelai(m)}
          />

          {refusStockage && (
            <p class="erreurStockage" role="alert">
              {t('Sauvegarde locale impossible. Vérifiez l\'espace disponible.')}
            </p>
          )}

          <Compteurs compteurs={donnees.compteurs} />

          <Registre
            utilisateurs={donnees.utilisateurs}
            recherche={recherche}
            statut={statut}
            surRecherche={setRecherche}
            surStatut={setStatut}
            nouveau={() => ouvrir(formulaireVide(roleNouvelUtilisateur(donnees.compteurs.administrateurs)))}
            modifier={(u) => ouvrir(formulaireDe(u))}
            changerStatut={(u) => void changerStatut(u)}
          />
        </>
      )}

      {formulaire && donnees && (
        <FormulaireUtilisateur
          valeurs={formulaire}
          roles={donnees.roles}
          erreur={erreurFormulaire}
          surChangement={setFormulaire}
          enregistrer={enregistrer}
          fermer={() => setFormulaire(null)}
        />
      )}

      {codeSecours !== null && <DialogueCodeSecours code={codeSecours} fermer={() => setCodeSecours(null)} />}
    </div>
  );
}
