// The form of a new quote or order. It holds what is typed; the server keeps the valid lines,
// rounds, computes the total and the validity date, and numbers the document.
import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer, executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { EditeurLignes, ligneVide, type LigneEditee } from '../../commun/editeur-lignes';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { montantSaisi } from './textes';
import type { DocumentListe, DonneesDocuments, TypeDocument } from './types';

interface Proprietes {
  type: TypeDocument;
  donnees: DonneesDocuments;
  fermer(): void;
  apresEnregistrement(document: DocumentListe): void;
}

const ID_TITRE = 'titre-formulaire-document';

/** The live total of the kept lines minus the discount, as the server will store it. */
function useTotal(lignes: LigneEditee[], remise: number): number | null {
  const [total, setTotal] = useState<number | null>(null);
  const derniere = useRef(0);
  const cle = JSON.stringify([lignes, remise]);
  useEffect(() => {
    const numero = ++derniere.current;
    calculer<{ total: number }>('totalDocument', { lignes, remise }).then(
      (r) => {
        if (numero === derniere.current) setTotal(r.total);
      },
      () => {
        if (numero === derniere.current) setTotal(null);
      },
    );
  }, [cle]);
  return total;
}

export function FormulaireDocument({ type, donnees, fermer, apresEnregistrement }: Proprietes) {
  const devis = type === 'devis';
  const [clientId, setClientId] = useState(donnees.clients[0]?.id ?? '');
  const [jours, setJours] = useState('30');
  const [lignes, setLignes] = useState<LigneEditee[]>([ligneVide()]);
  const [remise, setRemise] = useState('0');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const remiseNombre = Math.max(0, montantSaisi(remise) ?? 0);
  const total = useTotal(lignes, remiseNombre);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const document = await executerAction<DocumentListe>('enregistrerDocument', {
        type,
        clientId: clientId || null,
        lignes,
        remise: remiseNombre,
        jours: devis ? montantSaisi(jours) : null,
      });
      apresEnregistrement(document);
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={devis ? t('DEVIS') : t('BON DE COMMANDE')}
      titre={devis ? t('Nouveau devis') : t('Nouveau bon de commande')}
      classe="grand dialogueDocument"
      fond="pression"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Client')}</span>
            <select aria-label={t('Client')} value={clientId} onChange={(e) => setClientId(e.currentTarget.value)}>
              <option value="">{t('Client comptant')}</option>
              {donnees.clients.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.nom}
                </option>
              ))}
            </select>
          </label>
          {devis && (
            <label class="champ">
              <span>{t('Valable (jours)')}</span>
              <input type="number" min="1" step="1" value={jours} onInput={(e) => setJours(e.currentTarget.value)} />
            </label>
          )}
        </div>
        <EditeurLignes lignes={lignes} articles={donnees.articles} sorte="vente" onChange={setLignes} />
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Remise (FCFA)')}</span>
            <input type="number" min="0" step="any" value={remise} onInput={(e) => setRemise(e.currentTarget.value)} />
          </label>
        </div>
        <p class="totalDocument" data-testid="total-document">
          {`${t('Total')} : ${total === null ? '' : formaterMontant(total)}`}
        </p>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
