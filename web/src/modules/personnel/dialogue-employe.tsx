// The employee form: every member of the register, the amount labelled by the pay type and the
// unit of work for task pay only. The server checks and stores it; its refusals stay here.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import { libelleMontant, TYPES_PAIE } from './libelles';
import type { Employe, TypePaie } from './types';

interface Proprietes {
  /** the employee edited, or null for a new one */
  employe: Employe | null;
  aujourdhui: string;
  fermer(): void;
  apresEnregistrement(): void;
}

interface Valeurs {
  nom: string;
  poste: string;
  telephone: string;
  dateEntree: string;
  typePaie: TypePaie;
  montantBase: string;
  uniteTache: string;
  numeroCnss: string;
  actif: boolean;
}

const ID_TITRE = 'titre-employe';

function valeursDe(e: Employe | null, aujourdhui: string): Valeurs {
  if (e === null) {
    return { nom: '', poste: '', telephone: '', dateEntree: aujourdhui, typePaie: 'mensuel', montantBase: '0', uniteTache: '', numeroCnss: '', actif: true };
  }
  return {
    nom: e.nom,
    poste: e.poste,
    telephone: e.telephone,
    dateEntree: e.dateEntree,
    typePaie: e.typePaie,
    montantBase: String(e.montantBase),
    uniteTache: e.uniteTache,
    numeroCnss: e.numeroCnss,
    actif: e.actif,
  };
}

export function DialogueEmploye({ employe, aujourdhui, fermer, apresEnregistrement }: Proprietes) {
  const [v, setV] = useState<Valeurs>(() => valeursDe(employe, aujourdhui));
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champNom = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champNom.current?.focus();
  }, []);

  const changer = (champ: keyof Valeurs) => (e: JSX.TargetedEvent<HTMLInputElement | HTMLSelectElement>) => {
    const cible = e.currentTarget;
    const valeur = cible instanceof HTMLInputElement && cible.type === 'checkbox' ? cible.checked : cible.value;
    setV((ancien) => ({ ...ancien, [champ]: valeur }));
  };

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    const montant = v.montantBase.trim() === '' ? null : Number(v.montantBase);
    try {
      await executerAction('enregistrerEmploye', {
        employe: {
          ...(employe !== null && { id: employe.id }),
          nom: v.nom,
          poste: v.poste,
          telephone: v.telephone,
          dateEntree: v.dateEntree,
          typePaie: v.typePaie,
          montantBase: montant,
          uniteTache: v.uniteTache,
          numeroCnss: v.numeroCnss,
          actif: v.actif,
        },
      });
      apresEnregistrement();
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('PERSONNEL')}
      titre={employe !== null ? employe.nom : t('Nouvel employé')}
      classe="dialogueEmploye"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Nom')}</span>
            <input ref={champNom} type="text" required maxLength={150} value={v.nom} onInput={changer('nom')} />
          </label>
          <label class="champ">
            <span>{t('Poste')}</span>
            <input type="text" maxLength={200} placeholder={t('Ex. vendeuse, cuisinier, apprenti')} value={v.poste} onInput={changer('poste')} />
          </label>
          <label class="champ">
            <span>{t('Téléphone')}</span>
            <input type="tel" maxLength={200} value={v.telephone} onInput={changer('telephone')} />
          </label>
          <label class="champ">
            <span>{t("Date d'entrée")}</span>
            <input type="date" value={v.dateEntree} onInput={changer('dateEntree')} />
          </label>
          <label class="champ">
            <span>{t('Comment est-il payé ?')}</span>
            <select value={v.typePaie} onChange={changer('typePaie')}>
              {TYPES_PAIE.map((x) => (
                <option key={x.id} value={x.id}>
                  {t(x.libelle)}
                </option>
              ))}
            </select>
          </label>
          <label class="champ">
            <span>{libelleMontant(v.typePaie)}</span>
            <input type="number" required min="0" step="any" value={v.montantBase} onInput={changer('montantBase')} />
          </label>
          {v.typePaie === 'tache' && (
            <label class="champ">
              <span>{t('Unité de travail')}</span>
              <input type="text" maxLength={200} placeholder={t('Ex. pièces cousues, sacs portés')} value={v.uniteTache} onInput={changer('uniteTache')} />
            </label>
          )}
          <label class="champ">
            <span>{t('Numéro CNSS')}</span>
            <input type="text" maxLength={200} value={v.numeroCnss} onInput={changer('numeroCnss')} />
          </label>
          <label class="caseEmploye pleineLargeur">
            <input type="checkbox" checked={v.actif} onChange={changer('actif')} />
            <span>{t("Travaille encore dans l'entreprise")}</span>
          </label>
        </div>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
