// The whole page: start-up (splash while the shell's data is read), then the sign-in screen
// when needed, else the working layout with the dashboard open.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { executerAction, lireEcran } from '../api';
import { ZoneMessages } from '../commun/messages';
import { EcranConnexion } from '../connexion/ecran-connexion';
import { demarrerSauvegardeAuto } from '../hote/sauvegarde-auto';
import { Disposition } from './disposition';
import { EVENEMENT_DONNEES, EVENEMENT_UTILISATEURS } from './evenements';
import { EchecDemarrage, EcranDemarrage } from './ecran-demarrage';
import type { DonneesCoquille, Structure } from './types';
import { useVerrouillageAuto } from './verrouillage-auto';

export { EVENEMENT_UTILISATEURS };
const MODULE_INITIAL = 'dashboard';

// The program's message boxes sit over whichever of these is shown.
export function Application() {
  return (
    <>
      <Ecrans />
      <ZoneMessages />
    </>
  );
}

function Ecrans() {
  const [donnees, setDonnees] = useState<DonneesCoquille | null>(null);
  const [echec, setEchec] = useState<string | null>(null);
  const [moduleOuvert, setModuleOuvert] = useState(MODULE_INITIAL);
  const [brouillon, setBrouillon] = useState<Structure | null>(null);
  const derniereDemande = useRef(0);
  const aDesDonnees = useRef(false);

  // Only the answer to the latest request is kept, so an older, slower one cannot win.
  const charger = useCallback(async () => {
    const numero = ++derniereDemande.current;
    try {
      const lues = await lireEcran<DonneesCoquille>('coquille');
      if (numero !== derniereDemande.current) return;
      aDesDonnees.current = true;
      setDonnees(lues);
      setEchec(null);
    } catch (e) {
      // Once the screens are shown, a failed refresh keeps what is on screen.
      if (numero === derniereDemande.current && !aDesDonnees.current) {
        setEchec(e instanceof Error ? e.message : String(e));
      }
    }
  }, []);

  useEffect(() => {
    void charger();
    const recharger = () => void charger();
    window.addEventListener(EVENEMENT_UTILISATEURS, recharger);
    return () => window.removeEventListener(EVENEMENT_UTILISATEURS, recharger);
  }, [charger]);

  // The alerts badge is counted again after each accepted write and each change of screen; a
  // failed count keeps the badge as it is.
  const derniereLectureBadge = useRef(0);
  const relireBadge = useCallback(async () => {
    const numero = ++derniereLectureBadge.current;
    try {
      const { alertes } = await lireEcran<{ alertes: unknown }>('badgeAlertes');
      if (numero !== derniereLectureBadge.current || typeof alertes !== 'number') return;
      setDonnees((d) => (d && d.alertes !== alertes ? { ...d, alertes } : d));
    } catch {
      // the badge keeps its last count
    }
  }, []);
  useEffect(() => {
    const relire = () => void relireBadge();
    window.addEventListener(EVENEMENT_DONNEES, relire);
    return () => window.removeEventListener(EVENEMENT_DONNEES, relire);
  }, [relireBadge]);
  const ouvrirModule = useCallback(
    (id: string) => {
      setModuleOuvert(id);
      void relireBadge();
    },
    [relireBadge],
  );

  // When the splash ends, the daily backup runs in the background.
  const pret = donnees !== null;
  useEffect(() => {
    if (pret) demarrerSauvegardeAuto().catch(() => false);
  }, [pret]);

  const connexion = donnees?.connexionRequise === true;

  // The server forgets this session's user; the shell data read again then says whether the
  // sign-in screen is due. The next screens start again from the dashboard either way. A lock
  // the server could not take still reloads, so the screen shows the session the server holds.
  const verrouiller = useCallback(() => {
    setModuleOuvert(MODULE_INITIAL);
    void executerAction('verrouiller', {})
      .catch(() => undefined)
      .then(() => charger());
  }, [charger]);

  const surConnecte = useCallback(() => {
    setModuleOuvert(MODULE_INITIAL);
    void charger();
  }, [charger]);

  useVerrouillageAuto(
    pret && !connexion && donnees.proprietaireAvecPin,
    donnees?.verrouillageMinutes ?? 15,
    verrouiller,
  );

  if (!donnees) {
    return echec === null ? <EcranDemarrage /> : <EchecDemarrage message={echec} reessayer={() => void charger()} />;
  }
  if (connexion) return <EcranConnexion surConnecte={surConnecte} />;
  return (
    <Disposition
      donnees={donnees}
      moduleOuvert={moduleOuvert}
      ouvrirModule={ouvrirModule}
      verrouiller={verrouiller}
      brouillon={brouillon ?? donnees.structure}
      surBrouillon={setBrouillon}
      surEnregistre={(structure) => {
        setBrouillon(structure);
        setDonnees((d) => (d ? { ...d, structure } : d));
      }}
    />
  );
}
