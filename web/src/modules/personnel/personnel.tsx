// The "Personnel" screen: the employees, the month's attendance grid, the advances and, while an
// active employee is paid by the task, the task work. Every figure comes from the server, read
// again after each save.
import { useEffect, useState } from 'preact/hooks';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { DialogueAvance } from './dialogue-avance';
import { DialogueEmploye } from './dialogue-employe';
import { GrillePresences } from './grille-presences';
import { OngletAvances } from './onglet-avances';
import { OngletEmployes } from './onglet-employes';
import { OngletTaches } from './onglet-taches';
import type { DonneesPersonnel, Employe } from './types';

type Onglet = 'employes' | 'presences' | 'avances' | 'taches';
type Ouvert = { sorte: 'employe'; employe: Employe | null } | { sorte: 'avance' };

const ONGLETS: readonly { id: Onglet; libelle: string }[] = [
  { id: 'employes', libelle: 'Employés' },
  { id: 'presences', libelle: 'Présences' },
  { id: 'avances', libelle: 'Avances' },
  { id: 'taches', libelle: 'Travail à la tâche' },
];

export function Personnel({ afficherMessage }: ProprietesEcran) {
  const [onglet, setOnglet] = useState<Onglet>('employes');
  const [mois, setMois] = useState('');
  const [ouvert, setOuvert] = useState<Ouvert | null>(null);
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesPersonnel>('personnel', mois ? { mois } : undefined, [mois]);
  const ongletsMontres = ONGLETS.filter((o) => o.id !== 'taches' || donnees?.ongletTaches === true);
  const ongletMontre = ongletsMontres.some((o) => o.id === onglet) ? onglet : 'employes';

  // The task tab goes with the last active employee paid by the task.
  useEffect(() => {
    if (ongletMontre !== onglet) setOnglet(ongletMontre);
  }, [ongletMontre, onglet]);

  const apres = (message: string) => {
    setOuvert(null);
    afficherMessage(message);
    relire();
  };

  return (
    <div class="personnel">
      <div class="ongletsPersonnel" role="tablist">
        {ongletsMontres.map((o) => (
          <button
            key={o.id}
            type="button"
            role="tab"
            aria-selected={o.id === ongletMontre}
            class={o.id === ongletMontre ? 'bouton' : 'bouton secondaire'}
            onClick={() => setOnglet(o.id)}
          >
            {t(o.libelle)}
          </button>
        ))}
      </div>
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && ongletMontre === 'employes' && (
        <OngletEmployes
          employes={donnees.employes}
          nouveau={() => setOuvert({ sorte: 'employe', employe: null })}
          modifier={(employe) => setOuvert({ sorte: 'employe', employe })}
        />
      )}
      {donnees && ongletMontre === 'presences' && <GrillePresences donnees={donnees} changerMois={setMois} relire={relire} />}
      {donnees && ongletMontre === 'avances' && (
        <OngletAvances avances={donnees.avances} peutDonner={donnees.employes.some((e) => e.actif)} donner={() => setOuvert({ sorte: 'avance' })} />
      )}
      {donnees && ongletMontre === 'taches' && <OngletTaches donnees={donnees} relire={relire} />}
      {donnees && ouvert?.sorte === 'employe' && (
        <DialogueEmploye
          employe={ouvert.employe}
          aujourdhui={donnees.aujourdhui}
          fermer={() => setOuvert(null)}
          apresEnregistrement={() => apres(t('Employé enregistré'))}
        />
      )}
      {donnees && ouvert?.sorte === 'avance' && (
        <DialogueAvance
          donnees={donnees}
          fermer={() => setOuvert(null)}
          apresEnregistrement={() => apres(t('Avance enregistrée : elle sort de la caisse et sera retenue sur la paie'))}
        />
      )}
    </div>
  );
}
