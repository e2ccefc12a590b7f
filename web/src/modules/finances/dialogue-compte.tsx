// The account dialog: a new account or the edit of one. The server trims the name, refuses an
// empty or already used one and rounds the opening balance; its refusals stay in the dialog.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { Dialogue, LigneErreur } from '../../commun/dialogue';
import { nomAffiche, t } from '../../i18n/traduire';
import type { DonneesFinances, ValeursCompte } from './types';

interface Proprietes {
  depart: ValeursCompte;
  donnees: DonneesFinances;
  fermer(): void;
  apresEnregistrement(): void;
}

const ID_TITRE = 'titre-dialogue-compte';

export function DialogueCompte({ depart, donnees, fermer, apresEnregistrement }: Proprietes) {
  const [valeurs, setValeurs] = useState<ValeursCompte>(depart);
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champNom = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champNom.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const solde = valeurs.soldeOuverture.trim();
      await executerAction('enregistrerCompte', {
        compte: { ...valeurs, soldeOuverture: solde === '' ? 0 : Number(solde) },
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
      surtitre={t('COMPTE')}
      titre={depart.id === undefined ? t('Nouveau compte') : nomAffiche(depart.nom)}
      classe="dialogueCompte"
      fond="clic"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ pleineLargeur">
            <span>{t('Nom du compte')}</span>
            <input
              ref={champNom}
              type="text"
              required
              placeholder={t('Ex. Ecobank, Orange Money, tontine du marché')}
              value={valeurs.nom}
              onInput={(ev) => setValeurs({ ...valeurs, nom: ev.currentTarget.value })}
            />
          </label>
          <label class="champ">
            <span>{t('Type')}</span>
            <select value={valeurs.type} onChange={(ev) => setValeurs({ ...valeurs, type: ev.currentTarget.value })}>
              {donnees.typesCompte.map((tc) => (
                <option key={tc.type} value={tc.type}>
                  {t(tc.libelle)}
                </option>
              ))}
            </select>
          </label>
          <label class="champ">
            <span>{t('Solde de départ (FCFA)')}</span>
            <input
              type="number"
              step="any"
              value={valeurs.soldeOuverture}
              onInput={(ev) => setValeurs({ ...valeurs, soldeOuverture: ev.currentTarget.value })}
            />
          </label>
          <label class="caseACocher pleineLargeur">
            <input
              type="checkbox"
              checked={valeurs.actif}
              onChange={(ev) => setValeurs({ ...valeurs, actif: ev.currentTarget.checked })}
            />
            <span>{t('Compte utilisé')}</span>
          </label>
        </div>
        <p class="noteCompte">
          {t('Solde de départ : l\'argent présent sur ce compte le jour où vous commencez à utiliser PELTO VUSK.')}
        </p>
        <LigneErreur erreur={erreur} />
        <div class="modalActions">
          <button type="submit" class="bouton principal" disabled={enCours}>
            {t('Enregistrer')}
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
