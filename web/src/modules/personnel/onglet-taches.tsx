// The task tab: the inline form of one day's quantity for an active employee paid by the task,
// and the latest entries with their delete button. After adding, the employee and the date stay
// for the next entry.
import type { JSX } from 'preact';
import { useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { avertir } from '../../commun/messages';
import { formaterDate, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { DonneesPersonnel } from './types';

interface Proprietes {
  donnees: DonneesPersonnel;
  relire(): void;
}

export function OngletTaches({ donnees, relire }: Proprietes) {
  const tacherons = donnees.employes.filter((e) => e.actif && e.typePaie === 'tache');
  const [employeId, setEmployeId] = useState(tacherons[0]?.id ?? '');
  const [date, setDate] = useState(donnees.aujourdhui);
  const [quantite, setQuantite] = useState('');
  const [note, setNote] = useState('');
  const [enCours, setEnCours] = useState(false);
  const choisi = tacherons.some((e) => e.id === employeId) ? employeId : tacherons[0]?.id ?? '';

  const ajouter = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    try {
      await executerAction('ajouterTache', {
        tache: { employeId: choisi, date, quantite: quantite.trim() === '' ? null : Number(quantite), note },
      });
      setQuantite('');
      setNote('');
      relire();
    } catch (err) {
      await avertir(t(messageDe(err)));
    } finally {
      setEnCours(false);
    }
  };

  const supprimer = async (id: string) => {
    try {
      await executerAction('supprimerTache', { id });
    } catch (err) {
      await avertir(t(messageDe(err)));
    }
    relire();
  };

  return (
    <section class="panel">
      <form class="formulaireTache" onSubmit={ajouter}>
        <label class="champ">
          <span>{t('Employé')}</span>
          <select value={choisi} onChange={(e) => setEmployeId(e.currentTarget.value)}>
            {tacherons.map((x) => (
              <option key={x.id} value={x.id}>
                {x.nom}
              </option>
            ))}
          </select>
        </label>
        <label class="champ">
          <span>{t('Date')}</span>
          <input type="date" required value={date} onInput={(e) => setDate(e.currentTarget.value)} />
        </label>
        <label class="champ">
          <span>{t('Quantité')}</span>
          <input type="number" required min="0" step="any" value={quantite} onInput={(e) => setQuantite(e.currentTarget.value)} />
        </label>
        <label class="champ champNote">
          <span>{t('Note')}</span>
          <input type="text" maxLength={2000} value={note} onInput={(e) => setNote(e.currentTarget.value)} />
        </label>
        <button type="submit" class="bouton principal" disabled={enCours}>
          {t('Ajouter')}
        </button>
      </form>
      {donnees.taches.length > 0 && (
        <div class="defilementPersonnel">
          <table class="tablePersonnel">
            <thead>
              <tr>
                <th scope="col">{t('Date')}</th>
                <th scope="col">{t('Employé')}</th>
                <th scope="col" class="n">
                  {t('Quantité')}
                </th>
                <th scope="col">{t('Note')}</th>
                <th scope="col">
                  <span class="horsEcran">{t('Actions')}</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {donnees.taches.map((x) => (
                <tr key={x.id}>
                  <td>{formaterDate(x.date)}</td>
                  <td>{x.nom}</td>
                  <td class="n">
                    {formaterNombre(x.quantite)} {x.unite.trim() !== '' ? x.unite : t('unités')}
                  </td>
                  <td>{x.note}</td>
                  <td class="actionsPersonnel">
                    <button type="button" class="bouton petit" aria-label={t('Supprimer')} onClick={() => void supprimer(x.id)}>
                      ✕
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
