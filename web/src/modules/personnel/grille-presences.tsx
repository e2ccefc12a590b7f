// The attendance tab: the month chooser, one row per active employee and one cell per day of the
// month, Sundays marked, and the month's total. A click gives the cell the next mark of the
// server's cycle at once; the writes go to the server one after the other, in click order, and
// a refused one reads the month again.
import { useEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ChoixMois } from '../../commun/choix-mois';
import { avertir } from '../../commun/messages';
import { formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { ComptePresences, DonneesPersonnel, LigneGrille, Marque } from './types';

const TEXTES: Record<Marque, string> = { '': '', present: 'P', absent: 'A', demi: '½' };
const NOMS: Record<Marque, string> = { '': 'non noté', present: 'présent', absent: 'absent ce jour', demi: 'demi-journée' };

interface Proprietes {
  donnees: DonneesPersonnel;
  changerMois(mois: string): void;
  relire(): void;
}

export function GrillePresences({ donnees, changerMois, relire }: Proprietes) {
  // The marks as clicked, over those read, until the month is read again.
  const [cliques, setCliques] = useState<Record<string, Record<string, Marque>>>({});
  // The month's counts of each employee as the server gave them after the latest write.
  const [comptes, setComptes] = useState<Record<string, ComptePresences>>({});
  const [remplissage, setRemplissage] = useState(false);
  const file = useRef<Promise<unknown>>(Promise.resolve());

  useEffect(() => {
    setCliques({});
    setComptes({});
  }, [donnees]);

  const joursDe = (ligne: LigneGrille): Record<string, Marque> => ({ ...ligne.jours, ...(cliques[ligne.employeId] ?? {}) });

  const cliquer = (ligne: LigneGrille, jour: number, date: string) => {
    const actuelle = joursDe(ligne)[String(jour)] ?? '';
    const suivante = donnees.cycle[actuelle] ?? '';
    setCliques((avant) => ({ ...avant, [ligne.employeId]: { ...(avant[ligne.employeId] ?? {}), [String(jour)]: suivante } }));
    file.current = file.current.then(() =>
      executerAction<{ compte: ComptePresences }>('noterPresence', { employeId: ligne.employeId, jour: date, marque: suivante }).then(
        (r) => setComptes((avant) => ({ ...avant, [ligne.employeId]: r.compte })),
        async (e: unknown) => {
          await avertir(t(messageDe(e)));
          relire();
        },
      ),
    );
  };

  const remplir = async () => {
    if (remplissage) return;
    setRemplissage(true);
    try {
      await file.current;
      await executerAction('remplirPresences', { mois: donnees.mois });
    } catch (e) {
      await avertir(t(messageDe(e)));
    } finally {
      setRemplissage(false);
      relire();
    }
  };

  return (
    <section class="panel">
      <div class="barrePersonnel">
        <ChoixMois mois={donnees.mois} changer={changerMois} />
        {donnees.grille.length > 0 && (
          <button type="button" class="bouton principal" disabled={remplissage} onClick={() => void remplir()}>
            {t('Marquer présents tous les jours ouvrés passés non notés')}
          </button>
        )}
      </div>
      <p class="notePersonnel">{t('Cliquez sur une case : P = présent, A = absent, ½ = demi-journée, vide = non noté.')}</p>
      {donnees.grille.length === 0 ? (
        <p class="videPersonnel">{t('Aucun employé enregistré.')}</p>
      ) : (
        <div class="defilementPersonnel">
          <table class="grillePresences">
            <thead>
              <tr>
                <th scope="col" class="nomGrille">
                  {t('Employé')}
                </th>
                {donnees.jours.map((j) => (
                  <th key={j.jour} scope="col" class={j.dimanche ? 'dimanche' : undefined} title={j.dimanche ? t('Dimanche') : undefined}>
                    {j.jour}
                  </th>
                ))}
                <th scope="col" class="n">
                  {t('Total')}
                </th>
              </tr>
            </thead>
            <tbody>
              {donnees.grille.map((ligne) => {
                const jours = joursDe(ligne);
                const compte = comptes[ligne.employeId] ?? ligne.compte;
                return (
                  <tr key={ligne.employeId}>
                    <th scope="row" class="nomGrille">
                      {ligne.nom}
                    </th>
                    {donnees.jours.map((j) => {
                      const marque = jours[String(j.jour)] ?? '';
                      const dd = String(j.jour).padStart(2, '0');
                      return (
                        <td key={j.jour} class={j.dimanche ? 'dimanche' : undefined}>
                          <button
                            type="button"
                            class={`casePresence ${marque || 'vide'}`}
                            data-testid={`presence-${ligne.nom}-${dd}`}
                            aria-label={t('{1}, le {2} : {3}', { 1: ligne.nom, 2: j.jour, 3: t(NOMS[marque]) })}
                            onClick={() => cliquer(ligne, j.jour, j.date)}
                          >
                            {TEXTES[marque]}
                          </button>
                        </td>
                      );
                    })}
                    <td class="n totalPresence" data-testid={`total-presence-${ligne.nom}`}>
                      {formaterNombre(compte.total)} {t('j')}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
