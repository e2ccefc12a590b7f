// The user form, a dialog: "Créer un utilisateur" or "Modifier l'utilisateur". It only holds
// what is typed; the server runs every check and answers the first failing one, shown in the
// error line. Escape and "Annuler" close it without saving.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { Role, ValeursFormulaire } from './types';

interface Proprietes {
  valeurs: ValeursFormulaire;
  roles: Role[];
  erreur: string | null;
  surChangement(valeurs: ValeursFormulaire): void;
  enregistrer(valeurs: ValeursFormulaire): Promise<void>;
  fermer(): void;
}

const ID_TITRE = 'titre-formulaire-utilisateur';

/**
 * The role a new user's form starts with: "Propriétaire" while no user holds that role, since the
 * first PIN the server accepts is an owner's and turns sign-in on; "Vendeur" afterwards.
 */
export function roleNouvelUtilisateur(proprietaires: number): string {
  return proprietaires > 0 ? 'Vendeur' : 'Propriétaire';
}

type CleTexte = Exclude<keyof ValeursFormulaire, 'id'>;

export function FormulaireUtilisateur({ valeurs, roles, erreur, surChangement, enregistrer, fermer }: Proprietes) {
  const [enCours, setEnCours] = useState(false);
  const premierChamp = useRef<HTMLInputElement>(null);
  const monte = useRef(true);
  const edition = valeurs.id !== undefined;

  useLayoutEffect(() => {
    monte.current = true;
    const avant = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    premierChamp.current?.focus();
    return () => {
      monte.current = false;
      if (avant?.isConnected) avant.focus();
    };
  }, []);

  const champ = (cle: CleTexte) => (e: JSX.TargetedEvent<HTMLInputElement | HTMLSelectElement>) =>
    surChangement({ ...valeurs, [cle]: e.currentTarget.value });

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    try {
      await enregistrer(valeurs);
    } finally {
      if (monte.current) setEnCours(false);
    }
  };

  // A stored role outside the list is offered too, so that opening the form never changes it.
  const nomsRoles = roles.map((r) => r.nom);
  const options = nomsRoles.includes(valeurs.role) ? nomsRoles : [...nomsRoles, valeurs.role];
  const description = roles.find((r) => r.nom === valeurs.role)?.description;

  return (
    <Dialogue
      idTitre={ID_TITRE}
      titre={edition ? t('Modifier l\'utilisateur') : t('Créer un utilisateur')}
      fond="aucune"
      boutonFermer={false}
      fermer={fermer}
    >
      {/* The server checks the fields, so the browser's own checks stay out of the way. */}
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Nom *')}</span>
            <input ref={premierChamp} type="text" value={valeurs.nom} onInput={champ('nom')} />
          </label>
          <label class="champ">
            <span>{t('Prénom *')}</span>
            <input type="text" value={valeurs.prenom} onInput={champ('prenom')} />
          </label>
          <label class="champ">
            <span>{t('Identifiant *')}</span>
            <input type="text" autoComplete="off" value={valeurs.identifiant} onInput={champ('identifiant')} />
          </label>
          <label class="champ">
            <span>{t('Fonction')}</span>
            <input type="text" value={valeurs.fonction} onInput={champ('fonction')} />
          </label>
          <label class="champ">
            <span>{t('Structure')}</span>
            <input type="text" value={valeurs.structure} onInput={champ('structure')} />
          </label>
          <label class="champ">
            <span id="libelle-role-utilisateur">{t('Rôle administratif')}</span>
            {/* Named by its caption alone: inside the label the chosen role would join the name. */}
            <select aria-labelledby="libelle-role-utilisateur" value={valeurs.role} onChange={champ('role')}>
              {options.map((nom) => (
                <option key={nom} value={nom}>
                  {t(nom)}
                </option>
              ))}
            </select>
          </label>
          <label class="champ">
            <span>
              {edition ? t('Nouveau code PIN (laisser vide pour ne pas changer)') : t('Code PIN (4 à 8 chiffres)')}
            </span>
            <input
              type="password"
              inputMode="numeric"
              autoComplete="new-password"
              value={valeurs.pin}
              onInput={champ('pin')}
            />
          </label>
          <label class="champ">
            <span>{t('Confirmer le code PIN')}</span>
            <input
              type="password"
              inputMode="numeric"
              autoComplete="new-password"
              value={valeurs.confirmation}
              onInput={champ('confirmation')}
            />
          </label>
        </div>
        {description && <p class="descriptionRole">{t(description)}</p>}
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
