// The "Impôts & échéances" screen: the country's warning, the calendar of the ticked taxes and
// the list of taxes to edit. The calendar is always the server's: each edit sends the list being
// edited and shows the calendar it gives back, before anything is saved.
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { Calendrier } from './calendrier';
import { DialoguePaiement } from './dialogue-paiement';
import { MesImpots } from './mes-impots';
import { avecDebuts, versEnvoi, versSaisie } from './saisie';
import type { Calendrier as ReponseCalendrier, DonneesImpots, LigneCalendrier, ObligationSaisie } from './types';

const AVERTISSEMENT =
  'Pays : {1}. Les taux et dates proposés sont indicatifs : vérifiez-les auprès de votre centre des impôts ou de votre comptable, puis adaptez-les ci-dessous. Les montants calculés sont des estimations.';

export function Impots({ afficherMessage }: ProprietesEcran) {
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesImpots>('impots', undefined, []);
  const [lignes, setLignes] = useState<ObligationSaisie[]>([]);
  const [calendrier, setCalendrier] = useState<LigneCalendrier[]>([]);
  const [modifie, setModifie] = useState(false);
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const [aPayer, setAPayer] = useState<LigneCalendrier | null>(null);
  const dernierCalcul = useRef(0);

  // A fresh read shows the stored list, unless the person is editing it.
  useEffect(() => {
    if (!donnees || modifie) return;
    setLignes(donnees.obligations.map(versSaisie));
    setCalendrier(donnees.calendrier);
  }, [donnees]);

  // Only the answer to the latest edit is shown: answers may come back out of order.
  const recalculer = (liste: ObligationSaisie[]) => {
    const numero = ++dernierCalcul.current;
    calculer<ReponseCalendrier>('calendrierImpots', { obligations: liste.map(versEnvoi) }).then(
      (r) => {
        if (numero !== dernierCalcul.current) return;
        setErreur(null);
        setCalendrier(r.calendrier);
        setLignes((actuelles) => avecDebuts(actuelles, r.obligations));
      },
      (e: unknown) => {
        if (numero === dernierCalcul.current) setErreur(t(messageDe(e)));
      },
    );
  };

  const changer = (id: string, modification: Partial<ObligationSaisie>) => {
    const liste = lignes.map((o) => (o.id === id ? { ...o, ...modification } : o));
    setLignes(liste);
    setModifie(true);
    recalculer(liste);
  };

  const enregistrer = async () => {
    if (enCours) return;
    setEnCours(true);
    const numero = ++dernierCalcul.current;
    try {
      const r = await executerAction<ReponseCalendrier>('enregistrerObligations', { obligations: lignes.map(versEnvoi) });
      if (numero === dernierCalcul.current) {
        setLignes(r.obligations.map(versSaisie));
        setCalendrier(r.calendrier);
      }
      setErreur(null);
      setModifie(false);
      afficherMessage(t('Impôts enregistrés'));
    } catch (e) {
      setErreur(t(messageDe(e)));
    } finally {
      setEnCours(false);
    }
  };

  const apresPaiement = () => {
    setAPayer(null);
    afficherMessage(t("Paiement de l'impôt enregistré"));
    // The calendar of the list being edited, or the stored one read again.
    if (modifie) recalculer(lignes);
    else relire();
  };

  return (
    <div class="impots">
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && (
        <>
          <section class="panel avisImpots">
            <p>{t(AVERTISSEMENT, { 1: t(donnees.pays.nom) })}</p>
          </section>
          <Calendrier lignes={calendrier} payer={setAPayer} />
          <MesImpots
            lignes={lignes}
            frequences={donnees.frequences}
            bases={donnees.bases}
            modifie={modifie}
            enCours={enCours}
            erreur={erreur}
            changer={changer}
            enregistrer={() => void enregistrer()}
          />
          {aPayer && <DialoguePaiement ligne={aPayer} comptes={donnees.comptes} fermer={() => setAPayer(null)} apresPaiement={apresPaiement} />}
        </>
      )}
    </div>
  );
}
