// The new-loan dialog: the lender, the terms with their defaults, the account that receives the
// money and pays the instalments, and whether the money has already arrived. The preview line
// is the server's schedule of the terms as they are typed; the server checks and stores the
// loan, and its refusals stay in the dialog.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { formaterMontant } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import { conditionsSaisies, useApercu } from './apercu';
import type { DonneesBanque, ReponseApercu, ValeursPret } from './types';

interface Proprietes {
  donnees: DonneesBanque;
  fermer(): void;
  /** called once stored, with the loan's number */
  apresEnregistrement(numero: string): void;
}

const ID_TITRE = 'titre-nouveau-pret';

export function valeursInitiales(donnees: DonneesBanque): ValeursPret {
  return {
    preteur: '',
    montant: '',
    tauxAnnuel: '0',
    dureeMois: '12',
    premiereEcheance: donnees.premiereEcheance,
    methode: 'annuites',
    frais: '0',
    compteId: donnees.compteParDefaut,
    argentRecu: true,
  };
}

function LigneApercu({ reponse }: { reponse: ReponseApercu | null }) {
  if (reponse === null) return null;
  if (reponse.apercu === null) {
    return (
      <p class="apercuPret refuse" data-testid="apercu-pret">
        {reponse.message !== null && t(reponse.message)}
      </p>
    );
  }
  const a = reponse.apercu;
  return (
    <p class="apercuPret" data-testid="apercu-pret" aria-live="polite">
      {t('Échéance')} : <strong>{formaterMontant(a.echeance)}</strong> {t('par mois')} · {t('Total des intérêts')} :{' '}
      <strong>{formaterMontant(a.interets)}</strong> · {t('Coût total du crédit')} : <strong>{formaterMontant(a.cout)}</strong>
    </p>
  );
}

export function DialoguePret({ donnees, fermer, apresEnregistrement }: Proprietes) {
  const [v, setV] = useState<ValeursPret>(() => valeursInitiales(donnees));
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champPreteur = useRef<HTMLInputElement>(null);
  const apercu = useApercu(v);

  useLayoutEffect(() => {
    champPreteur.current?.focus();
  }, []);

  const changer = (champ: keyof ValeursPret) => (e: JSX.TargetedEvent<HTMLInputElement | HTMLSelectElement>) => {
    const cible = e.currentTarget;
    const valeur = cible instanceof HTMLInputElement && cible.type === 'checkbox' ? cible.checked : cible.value;
    setV((ancien) => ({ ...ancien, [champ]: valeur }));
  };

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const r = await executerAction<{ pret: { numero: string } }>('enregistrerPret', {
        ...conditionsSaisies(v),
        preteur: v.preteur,
        compteId: v.compteId,
        note: '',
        argentRecu: v.argentRecu,
      });
      apresEnregistrement(r.pret.numero);
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue idTitre={ID_TITRE} surtitre={t('PRÊT')} titre={t('Nouveau prêt')} classe="dialoguePret" fond="clic" boutonFermer={false} fermer={fermer}>
      <form class="modalCorps" onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Banque ou prêteur')}</span>
            <input ref={champPreteur} type="text" required maxLength={120} value={v.preteur} onInput={changer('preteur')} />
          </label>
          <label class="champ">
            <span>{t('Montant emprunté (FCFA)')}</span>
            <input type="number" required min="1" step="any" value={v.montant} onInput={changer('montant')} />
          </label>
          <label class="champ">
            <span>{t("Taux d'intérêt annuel (%)")}</span>
            <input type="number" min="0" max="100" step="0.01" value={v.tauxAnnuel} onInput={changer('tauxAnnuel')} />
          </label>
          <label class="champ">
            <span>{t('Durée (mois)')}</span>
            <input type="number" required min="1" max="360" step="1" value={v.dureeMois} onInput={changer('dureeMois')} />
          </label>
          <label class="champ">
            <span>{t('Première échéance')}</span>
            <input type="date" required value={v.premiereEcheance} onInput={changer('premiereEcheance')} />
          </label>
          <label class="champ">
            <span>{t('Remboursement')}</span>
            <select value={v.methode} onChange={changer('methode')}>
              <option value="annuites">{t('Échéances égales')}</option>
              <option value="capital-constant">{t('Capital égal chaque mois')}</option>
            </select>
          </label>
          <label class="champ">
            <span>{t('Frais de dossier (FCFA)')}</span>
            <input type="number" min="0" step="any" value={v.frais} onInput={changer('frais')} />
          </label>
          <label class="champ">
            <span>{t('Compte qui reçoit et rembourse')}</span>
            <select value={v.compteId} onChange={changer('compteId')}>
              {donnees.comptes.map((c) => (
                <option key={c.id} value={c.id}>
                  {nomAffiche(c.nom)}
                </option>
              ))}
            </select>
          </label>
          <label class="caseArgentRecu">
            <input type="checkbox" checked={v.argentRecu} onChange={changer('argentRecu')} />
            <span>{t("L'argent du prêt est arrivé sur ce compte (l'enregistrer maintenant)")}</span>
          </label>
        </div>
        <LigneApercu reponse={apercu} />
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer le prêt')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
