// The advance form: the active employee, the amount, how it is repaid (at once, or by
// instalments with the amount withheld at each pay) and the account it is paid from. The server
// checks it, pays it out and stores it; its refusals stay here.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { nomAffiche, t } from '../../i18n/traduire';
import type { DonneesPersonnel } from './types';

interface Proprietes {
  donnees: DonneesPersonnel;
  fermer(): void;
  apresEnregistrement(): void;
}

interface Valeurs {
  employeId: string;
  montant: string;
  mode: 'totalite' | 'tranches';
  tranche: string;
  compteId: string;
}

const ID_TITRE = 'titre-avance';

const nombreOuRien = (texte: string) => (texte.trim() === '' ? null : Number(texte));

export function DialogueAvance({ donnees, fermer, apresEnregistrement }: Proprietes) {
  const actifs = donnees.employes.filter((e) => e.actif);
  const [v, setV] = useState<Valeurs>(() => ({
    employeId: actifs[0]?.id ?? '',
    montant: '',
    mode: 'totalite',
    tranche: '',
    compteId: donnees.compteParDefaut,
  }));
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champMontant = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champMontant.current?.focus();
  }, []);

  const changer = (champ: keyof Valeurs) => (e: JSX.TargetedEvent<HTMLInputElement | HTMLSelectElement>) => {
    const valeur = e.currentTarget.value;
    setV((ancien) => ({ ...ancien, [champ]: valeur }));
  };

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      await executerAction('donnerAvance', {
        avance: {
          employeId: v.employeId,
          montant: nombreOuRien(v.montant),
          mode: v.mode,
          ...(v.mode === 'tranches' && { tranche: nombreOuRien(v.tranche) }),
          compteId: v.compteId,
          note: '',
        },
      });
      apresEnregistrement();
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue idTitre={ID_TITRE} surtitre={t('AVANCE')} titre={t('Donner une avance')} classe="dialogueAvance" fond="clic" boutonFermer={false} fermer={fermer}>
      <form class="modalCorps" onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Employé')}</span>
            <select value={v.employeId} onChange={changer('employeId')}>
              {actifs.map((e) => (
                <option key={e.id} value={e.id}>
                  {e.nom}
                </option>
              ))}
            </select>
          </label>
          <label class="champ">
            <span>{t('Montant (FCFA)')}</span>
            <input ref={champMontant} type="number" required min="1" step="any" value={v.montant} onInput={changer('montant')} />
          </label>
          <label class="champ">
            <span>{t('Remboursement')}</span>
            <select value={v.mode} onChange={changer('mode')}>
              <option value="totalite">{t('En une fois sur la prochaine paie')}</option>
              <option value="tranches">{t('Par tranches')}</option>
            </select>
          </label>
          {v.mode === 'tranches' && (
            <label class="champ">
              <span>{t('Retenue à chaque paie (FCFA)')}</span>
              <input type="number" required min="1" step="any" value={v.tranche} onInput={changer('tranche')} />
            </label>
          )}
          <label class="champ">
            <span>{t('Payé avec')}</span>
            <select value={v.compteId} onChange={changer('compteId')}>
              {donnees.comptes.map((c) => (
                <option key={c.id} value={c.id}>
                  {nomAffiche(c.nom)}
                </option>
              ))}
            </select>
          </label>
        </div>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t("Enregistrer l'avance")} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
