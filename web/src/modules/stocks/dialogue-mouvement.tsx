// The movement dialog of a row: an entry, an exit or a transfer of one article. It holds what is
// typed; the server applies the sign, the cost and every check, and its refusal is shown here.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { LigneStock, MagasinStock, MotifSortie, SorteMouvement } from './types';

interface Proprietes {
  sorte: SorteMouvement;
  article: LigneStock;
  /** the store of the movement: the departure store of a transfer */
  magasinId: string;
  magasins: MagasinStock[];
  motifs: MotifSortie[];
  fermer(): void;
  /** called once the movement is stored */
  apresEnregistrement(): void;
}

const ID_TITRE = 'titre-dialogue-mouvement';

/** The typed number, or null when the field is empty or unreadable. */
function nombreSaisi(texte: string): number | null {
  if (texte.trim() === '') return null;
  const n = Number(texte);
  return Number.isFinite(n) ? n : null;
}

export function DialogueMouvement({ sorte, article, magasinId, magasins, motifs, fermer, apresEnregistrement }: Proprietes) {
  const destinations = magasins.filter((m) => m.id !== magasinId);
  const [quantite, setQuantite] = useState('');
  const [cout, setCout] = useState(String(article.prixAchat ?? 0));
  const [motif, setMotif] = useState(motifs[0]?.type ?? 'perte');
  const [vers, setVers] = useState(destinations[0]?.id ?? '');
  const [note, setNote] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const premierChamp = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    premierChamp.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    const q = nombreSaisi(quantite);
    try {
      if (sorte === 'transfert') {
        await executerAction('transfererStock', {
          articleId: article.id,
          deMagasinId: magasinId,
          versMagasinId: vers,
          quantite: q,
          note,
        });
      } else {
        await executerAction('mouvementStock', {
          sens: sorte,
          articleId: article.id,
          magasinId,
          quantite: q,
          ...(sorte === 'entree' ? { cout: nombreSaisi(cout) } : { motif }),
          note,
        });
      }
      apresEnregistrement();
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('STOCK')}
      titre={article.nom}
      classe="dialogueStock"
      fond="clic"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Quantité')}</span>
            <input
              ref={premierChamp}
              type="number"
              min="0.001"
              step="any"
              required
              value={quantite}
              onInput={(e) => setQuantite(e.currentTarget.value)}
            />
          </label>
          {sorte === 'entree' && (
            <label class="champ">
              <span>{t('Coût unitaire (FCFA)')}</span>
              <input type="number" min="0" step="any" value={cout} onInput={(e) => setCout(e.currentTarget.value)} />
            </label>
          )}
          {sorte === 'sortie' && (
            <label class="champ">
              <span>{t('Motif')}</span>
              <select aria-label={t('Motif')} value={motif} onChange={(e) => setMotif(e.currentTarget.value)}>
                {motifs.map((m) => (
                  <option key={m.type} value={m.type}>
                    {t(m.libelle)}
                  </option>
                ))}
              </select>
            </label>
          )}
          {sorte === 'transfert' && (
            <label class="champ">
              <span>{t('Vers le magasin')}</span>
              <select aria-label={t('Vers le magasin')} value={vers} onChange={(e) => setVers(e.currentTarget.value)}>
                {destinations.map((m) => (
                  <option key={m.id} value={m.id}>
                    {m.nom}
                  </option>
                ))}
              </select>
            </label>
          )}
          <label class="champ pleineLargeur">
            <span>{t('Note')}</span>
            <input type="text" value={note} onInput={(e) => setNote(e.currentTarget.value)} />
          </label>
        </div>
        {sorte === 'entree' && (
          <p class="aideStock">
            {t('Pour un achat à un fournisseur (avec dette ou paiement), utilisez plutôt Fournisseurs → Nouvel achat.')}
          </p>
        )}
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer le mouvement')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
