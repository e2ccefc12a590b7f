// The purchase form (large dialog): supplier, store when there are several, the shared line
// editor with purchase prices, approach costs and payment. The total and the debt shown are the
// server's (calculs/totalAchat), so they are the figures the purchase will store.
import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer, executerAction, messageDe } from '../../api';
import { Dialogue, LigneErreur } from '../../commun/dialogue';
import { EditeurLignes, ligneVide, type LigneEditee } from '../../commun/editeur-lignes';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { lignesRetenues, montantApresMode, requeteAchat } from './valeurs';
import { MODES_ACHAT, type Achat, type DonneesFournisseurs, type ModePaiement, type MontantsAchat } from './types';

interface Proprietes {
  donnees: DonneesFournisseurs;
  fermer(): void;
  apresEnregistrement(achat: Achat): void;
}

const ID_TITRE = 'titre-formulaire-achat';

/** The server's figures for what is typed; null until the latest answer came. */
function useMontants(requete: Record<string, unknown>): MontantsAchat | null {
  const [montants, setMontants] = useState<MontantsAchat | null>(null);
  const derniere = useRef(0);
  const cle = JSON.stringify(requete);
  useEffect(() => {
    const numero = ++derniere.current;
    calculer<MontantsAchat>('totalAchat', requete).then(
      (m) => {
        if (numero === derniere.current) setMontants(m);
      },
      () => {
        if (numero === derniere.current) setMontants(null);
      },
    );
  }, [cle]);
  return montants;
}

function LigneTotal({ montants }: { montants: MontantsAchat | null }) {
  const dette = montants && montants.dette > 0 ? ` · ${t('Dette fournisseur')} ${formaterMontant(montants.dette)}` : '';
  return (
    <p class="ligneTotalAchat">
      {t('Total')} :{' '}
      <strong data-testid="total-achat">{montants ? `${formaterMontant(montants.total)}${dette}` : ''}</strong>
    </p>
  );
}

export function FormulaireAchat({ donnees, fermer, apresEnregistrement }: Proprietes) {
  const [fournisseurId, setFournisseurId] = useState(donnees.fournisseurs[0]?.id ?? '');
  const [magasinId, setMagasinId] = useState(donnees.magasins[0]?.id ?? '');
  const [lignes, setLignes] = useState<LigneEditee[]>([ligneVide()]);
  const [frais, setFrais] = useState('');
  const [mode, setMode] = useState<ModePaiement>('Espèces');
  const [paye, setPaye] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);

  const requete = requeteAchat(lignes, frais, mode, paye);
  const montants = useMontants(requete);
  const sansArticle = lignesRetenues(lignes).length === 0;

  const choisirMode = (m: ModePaiement) => {
    setMode(m);
    setPaye(montantApresMode(m));
  };

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours || sansArticle) return;
    setEnCours(true);
    setErreur(null);
    try {
      apresEnregistrement(await executerAction<Achat>('enregistrerAchat', { ...requete, fournisseurId, magasinId }));
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('ACHAT')}
      titre={t('Nouvel achat')}
      classe="large formulaireAchat"
      fond="pression"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <LigneErreur erreur={erreur} />
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Fournisseur')}</span>
            <select aria-label={t('Fournisseur')} value={fournisseurId} onChange={(e) => setFournisseurId(e.currentTarget.value)}>
              {donnees.fournisseurs.map((f) => (
                <option key={f.id} value={f.id}>
                  {f.nom}
                </option>
              ))}
            </select>
          </label>
          {donnees.magasins.length > 1 && (
            <label class="champ">
              <span>{t('Magasin')}</span>
              <select aria-label={t('Magasin')} value={magasinId} onChange={(e) => setMagasinId(e.currentTarget.value)}>
                {donnees.magasins.map((m) => (
                  <option key={m.id} value={m.id}>
                    {m.nom}
                  </option>
                ))}
              </select>
            </label>
          )}
        </div>
        <EditeurLignes lignes={lignes} articles={donnees.articles} sorte="achat" onChange={setLignes} />
        <div class="grilleChamps">
          <label class="champ pleineLargeur">
            <span>{t("Frais d'approche : transport, manutention (FCFA)")}</span>
            <input type="number" min="0" step="any" value={frais} onInput={(e) => setFrais(e.currentTarget.value)} />
          </label>
          <label class="champ">
            <span>{t('Mode de paiement')}</span>
            <select aria-label={t('Mode de paiement')} value={mode} onChange={(e) => choisirMode(e.currentTarget.value as ModePaiement)}>
              {MODES_ACHAT.map((m) => (
                <option key={m} value={m}>
                  {t(m)}
                </option>
              ))}
            </select>
          </label>
          <label class="champ">
            <span>{t('Montant payé maintenant (FCFA)')}</span>
            <input
              type="number"
              min="0"
              step="any"
              placeholder={montants ? String(montants.total) : ''}
              value={paye}
              onInput={(e) => setPaye(e.currentTarget.value)}
            />
          </label>
        </div>
        <LigneTotal montants={montants} />
        <div class="modalActions">
          <button type="button" class="bouton" onClick={fermer}>
            {t('Annuler')}
          </button>
          <button type="submit" class="bouton principal" disabled={enCours || sansArticle}>
            {t("Enregistrer l'achat")}
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
