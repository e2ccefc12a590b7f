// The quick-sale register: articles on the left, the cart on the right, then a confirmation and
// the printouts of the last sale. The cart is kept outside the screen (panier-garde), so that it
// outlives a visit to another module or a lock; the server computes every figure, checks the
// sale again when it is validated and stores it.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { calculer, demanderDocument, ErreurApi, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { useCalculPanier, type CorpsPanier } from './calcul-panier';
import { DialogueConfirmation } from './dialogue-confirmation';
import { DialogueArticleCaisse, DialogueClientCaisse } from './dialogues-creation';
import { DialogueVider } from './dialogue-vider';
import { PanneauArticles } from './panneau-articles';
import { PanneauPanier } from './panneau-panier';
import { ajouterArticle, ajouterLigneLibre, ajouterUn, changerQuantite, nombreOuNul, retirerLigne, retirerUn } from './panier';
import { PANIER_VIDE, usePanierGarde, type PanierGarde } from './panier-garde';
import type { ArticleVendu, CalculPanier, DonneesCaisse, LignePanier, VenteEnregistree } from './types';

const MODE_CREDIT = 'Crédit';
/** The next scan must start the next sale: the focus comes back once the panel has redrawn. */
const DELAI_RETOUR_SCAN_MS = 50;

type DialogueOuvert =
  | { sorte: 'article'; codeBarres: string }
  | { sorte: 'client' }
  | { sorte: 'confirmation'; calcul: CalculPanier }
  | { sorte: 'vider' };

/** A new sale: the cart as the register opens, but for the last sale's printouts. */
const recommencer = (p: PanierGarde): PanierGarde => ({ ...PANIER_VIDE, magasinId: p.magasinId, derniere: p.derniere });

export function Caisse({ afficherMessage, coquille }: ProprietesEcran) {
  const [panier, modifier] = usePanierGarde(coquille.utilisateur?.id ?? '');
  const { lignes, remise, clientId, mode, recu, magasinId, derniere } = panier;
  const changer = (valeurs: Partial<PanierGarde>) => modifier((p) => ({ ...p, ...valeurs }));
  const setLignes = (f: (l: LignePanier[]) => LignePanier[]) => modifier((p) => ({ ...p, lignes: f(p.lignes) }));
  const [recherche, setRecherche] = useState('');
  const parametres: Record<string, string> = {};
  if (magasinId) parametres.magasinId = magasinId;
  if (recherche) parametres.recherche = recherche;
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesCaisse>('caisse', parametres, [magasinId, recherche]);

  const [erreur, setErreur] = useState<string | null>(null);
  const [dialogue, setDialogue] = useState<DialogueOuvert | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champScan = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => champScan.current?.focus(), []);

  const corps: CorpsPanier = {
    lignes,
    remise: Math.max(0, nombreOuNul(remise) ?? 0),
    mode,
    recu: nombreOuNul(recu),
    clientId: clientId || null,
    magasinId: donnees?.magasinId ?? magasinId,
  };
  const calcul = useCalculPanier(corps);
  const clients = donnees?.clients ?? [];

  const ajouterAuPanier = (article: ArticleVendu) => {
    modifier((p) => ({ ...p, lignes: ajouterArticle(p.lignes, article), derniere: null }));
  };

  const scanner = async (code: string) => {
    try {
      const { article } = await calculer<{ article: ArticleVendu | null }>('scanner', { code });
      if (article) ajouterAuPanier(article);
      else if (code.trim() !== '') setDialogue({ sorte: 'article', codeBarres: code.trim() });
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  const choisirMode = (m: string) => changer({ mode: m, recu: m === MODE_CREDIT ? '0' : '' });

  const valider = async () => {
    setErreur(null);
    try {
      const verifie = await calculer<CalculPanier>('verifierVente', { vente: corps });
      setDialogue({ sorte: 'confirmation', calcul: verifie });
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  // The dialog and the button that opened it are gone once drawn again: the focus goes back to
  // the scan field then, so that the next scan starts the next sale.
  const vider = () => {
    modifier(recommencer);
    setDialogue(null);
    setErreur(null);
    setTimeout(() => champScan.current?.focus(), DELAI_RETOUR_SCAN_MS);
  };

  const confirmer = async () => {
    if (enCours) return;
    setEnCours(true);
    try {
      const { vente } = await executerAction<{ vente: VenteEnregistree }>('enregistrerVente', { vente: corps });
      modifier((p) => ({ ...recommencer(p), derniere: vente }));
      setDialogue(null);
      afficherMessage(t('Vente {1} enregistrée', { 1: vente.numero }));
      relire();
      setTimeout(() => champScan.current?.focus(), DELAI_RETOUR_SCAN_MS);
    } catch (e) {
      const gardee = e instanceof ErreurApi ? (e.corps.vente as VenteEnregistree | undefined) : undefined;
      if (gardee) {
        // The sale is stored but its stock exits were refused: the cart is done with, so that
        // the same sale is not recorded twice, and the seller is told what failed.
        modifier((p) => ({ ...recommencer(p), derniere: gardee }));
        relire();
        setErreur(t('Vente {1} enregistrée, mais le stock n\'a pas pu être mis à jour : {2}', { 1: gardee.numero, 2: t(messageDe(e)) }));
      } else {
        setErreur(t(messageDe(e)));
      }
      setDialogue(null);
    } finally {
      setEnCours(false);
    }
  };

  const imprimer = async (document: 'recu' | 'facture') => {
    if (!derniere) return;
    try {
      const page = await demanderDocument<{ html: string; reference: string; kind: string }>(document, { venteId: derniere.id });
      await ouvrirDocument(page.html, page.reference, page.kind);
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  return (
    <section class="caisse">
      <div class="colonneArticles">
        {echecLecture !== null && (
          <p class="erreurCaisse" role="alert">
            {echecLecture}
          </p>
        )}
        <PanneauArticles
          donnees={donnees}
          champScan={champScan}
          recherche={recherche}
          setRecherche={setRecherche}
          choisirMagasin={(id) => changer({ magasinId: id })}
          scanner={(code) => void scanner(code)}
          ajouterTuile={ajouterAuPanier}
          ajouterLibre={(texte, montant) => {
            const suite = ajouterLigneLibre(lignes, texte, montant);
            if (suite) changer({ lignes: suite });
            return suite !== null;
          }}
          nouvelArticle={() => setDialogue({ sorte: 'article', codeBarres: '' })}
        />
      </div>
      <PanneauPanier
        lignes={lignes}
        calcul={calcul}
        moins={(i) => setLignes((l) => retirerUn(l, i))}
        plus={(i) => setLignes((l) => ajouterUn(l, i))}
        quantite={(i, texte) => setLignes((l) => changerQuantite(l, i, texte))}
        retirer={(i) => setLignes((l) => retirerLigne(l, i))}
        vider={() => setDialogue({ sorte: 'vider' })}
        remise={remise}
        setRemise={(texte) => changer({ remise: texte })}
        clients={clients}
        clientId={clientId}
        setClientId={(id) => changer({ clientId: id })}
        nouveauClient={() => setDialogue({ sorte: 'client' })}
        modes={donnees?.modes ?? []}
        mode={mode}
        choisirMode={choisirMode}
        recu={recu}
        setRecu={(texte) => changer({ recu: texte })}
        erreur={erreur}
        valider={() => void valider()}
        derniereVente={derniere}
        imprimer={(d) => void imprimer(d)}
      />

      {dialogue?.sorte === 'article' && (
        <DialogueArticleCaisse
          codeBarres={dialogue.codeBarres}
          fermer={() => setDialogue(null)}
          apresCreation={(article) => {
            relire();
            ajouterAuPanier(article);
            setDialogue(null);
          }}
        />
      )}
      {dialogue?.sorte === 'client' && (
        <DialogueClientCaisse
          fermer={() => setDialogue(null)}
          apresCreation={(client) => {
            relire();
            changer({ clientId: client.id });
            setDialogue(null);
          }}
        />
      )}
      {dialogue?.sorte === 'confirmation' && (
        <DialogueConfirmation
          lignes={lignes}
          calcul={dialogue.calcul}
          client={clients.find((c) => c.id === clientId)?.nom ?? ''}
          enCours={enCours}
          confirmer={() => void confirmer()}
          fermer={() => setDialogue(null)}
        />
      )}
      {dialogue?.sorte === 'vider' && (
        <DialogueVider nombre={lignes.length} vider={vider} fermer={() => setDialogue(null)} />
      )}
    </section>
  );
}
