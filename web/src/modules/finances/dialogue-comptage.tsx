// The cash count: the balance the records give, the money counted, and the server's live result
// ("La caisse est juste.", "Il manque …", "Il y a … de trop."). Validating stores the difference
// as a cash-difference operation so that the balance becomes the amount counted.
import type { JSX } from 'preact';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { calculer, executerAction, messageDe } from '../../api';
import { Dialogue, LigneErreur } from '../../commun/dialogue';
import { formaterMontant } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import type { CompteFinances } from './types';

interface Proprietes {
  compte: CompteFinances;
  fermer(): void;
  /** called with the signed difference that was stored (0: none) */
  apresComptage(ecart: number): void;
}

interface Resultat {
  texte: string;
  montant: number;
}

const ID_TITRE = 'titre-comptage-caisse';

function useResultat(compteId: string, saisie: string): Resultat | null {
  const [resultat, setResultat] = useState<Resultat | null>(null);
  const derniere = useRef(0);
  useEffect(() => {
    const numero = ++derniere.current;
    if (saisie.trim() === '' || Number.isNaN(Number(saisie)) || Number(saisie) < 0) {
      setResultat(null);
      return;
    }
    calculer<Resultat>('ecartCaisse', { compteId, compte: Number(saisie) }).then(
      (r) => numero === derniere.current && setResultat(r),
      () => numero === derniere.current && setResultat(null),
    );
  }, [compteId, saisie]);
  return resultat;
}

export function DialogueComptage({ compte, fermer, apresComptage }: Proprietes) {
  const [saisie, setSaisie] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champ = useRef<HTMLInputElement>(null);
  const resultat = useResultat(compte.id, saisie);

  useLayoutEffect(() => {
    champ.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const r = await executerAction<{ ecart: number }>('compterCaisse', { compteId: compte.id, compte: Number(saisie) });
      apresComptage(r.ecart);
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue idTitre={ID_TITRE} surtitre={t('COMPTER LA CAISSE')} titre={nomAffiche(compte.nom)} classe="dialogueComptage" fond="clic" boutonFermer fermer={fermer}>
      <form class="modalCorps" onSubmit={soumettre}>
        <p>
          {t('Selon le logiciel, il devrait y avoir')} <strong>{formaterMontant(compte.solde)}</strong>
        </p>
        <label class="champ">
          <span>{t('Argent compté dans la caisse (FCFA)')}</span>
          <input
            ref={champ}
            type="number"
            required
            min="0"
            step="any"
            data-testid="argent-compte"
            value={saisie}
            onInput={(ev) => setSaisie(ev.currentTarget.value)}
          />
        </label>
        <p class="resultatComptage" data-testid="ecart-caisse" aria-live="polite">
          {resultat ? t(resultat.texte, { 1: formaterMontant(resultat.montant) }) : ''}
        </p>
        <p class="noteComptage">
          {t("L'écart est enregistré pour que le solde redevienne juste. Il compte dans le bénéfice (perte ou gain).")}
        </p>
        <LigneErreur erreur={erreur} />
        <div class="modalActions">
          <button type="submit" class="bouton principal" disabled={enCours}>
            {t('Valider le comptage')}
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
