// The quick-sale register: articles on the left, the cart on the right, then a confirmation and
// the printouts of the last sale. The screen holds the cart; the server computes every figure,
// checks the sale again when it is validated and stores it.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { calculer, demanderDocument, ErreurApi, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { useCalculPanier, type CorpsPanier } from './calcul-panier';
import { DialogueConfirmation } from './dialogue-confirmation';
import { DialogueArticleCaisse, DialogueClientCaisse } from './dialogues-creation';
import { PanneauArticles } from './panneau-articles';
import { PanneauPanier } from './panneau-panier';
import { ajouterArticle, ajouterLigneLibre, ajouterUn, changerQuantite, nombreOuNul, retirerUn } from './panier';
import type { ArticleVendu, CalculPanier, DonneesCaisse, LignePanier, VenteEnregistree } from './types';

const MODE_DEFAUT = 'Espèces';
const MODE_CREDIT = 'Crédit';
/** The next scan must start the next sale: the focus comes back once the panel has redrawn. */
const DELAI_RETOUR_SCAN_MS = 50;

type DialogueOuvert =
  | { sorte: 'article'; codeBarres: string }
  | { sorte: 'client' }
  | { sorte: 'confirmation'; calcul: CalculPanier };

export function Caisse({ afficherMessage }: ProprietesEcran) {
  const [magasinId, setMagasinId] = useState('');
  const [recherche, setRecherche] = useState('');
  const parametres: Record<string, string> = {};
  if (magasinId) parametres.magasinId = magasinId;
  if (recherche) parametres.recherche = recherche;
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesCaisse>('caisse', parametres, [magasinId, recherche]);

  const [lignes, setLignes] = useState<LignePanier[]>([]);
  const [remise, setRemise] = useState('0');
  const [clientId, setClientId] = useState('');
  const [mode, setMode] = useState(MODE_DEFAUT);
  const [recu, setRecu] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [dialogue, setDialogue] = useState<DialogueOuvert | null>(null);
  const [derniere, setDerniere] = useState<VenteEnregistree | null>(null);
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
    setLignes((l) => ajouterArticle(l, article));
    setDerniere(null);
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

  const choisirMode = (m: string) => {
    setMode(m);
    setRecu(m === MODE_CREDIT ? '0' : '');
  };

  const valider = async () => {
    setErreur(null);
    try {
      const verifie = await calculer<CalculPanier>('verifierVente', { vente: corps });
      setDialogue({ sorte: 'confirmation', calcul: verifie });
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  const recommencer = () => {
    setLignes([]);
    setRemise('0');
    setRecu('');
    setClientId('');
    setMode(MODE_DEFAUT);
    setDialogue(null);
  };

  const confirmer = async () => {
    if (enCours) return;
    setEnCours(true);
    try {
      const { vente } = await executerAction<{ vente: VenteEnregistree }>('enregistrerVente', { vente: corps });
      recommencer();
      afficherMessage(t('Vente {1} enregistrée', { 1: vente.numero }));
      setDerniere(vente);
      relire();
      setTimeout(() => champScan.current?.focus(), DELAI_RETOUR_SCAN_MS);
    } catch (e) {
      const gardee = e instanceof ErreurApi ? (e.corps.vente as VenteEnregistree | undefined) : undefined;
      if (gardee) {
        // The sale is stored but its stock exits were refused: the cart is done with, so that
        // the same sale is not recorded twice, and the seller is told what failed.
        recommencer();
        setDerniere(gardee);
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
          choisirMagasin={setMagasinId}
          scanner={(code) => void scanner(code)}
          ajouterTuile={ajouterAuPanier}
          ajouterLibre={(texte, montant) => {
            const suite = ajouterLigneLibre(lignes, texte, montant);
            if (suite) setLignes(suite);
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
        remise={remise}
        setRemise={setRemise}
        clients={clients}
        clientId={clientId}
        setClientId={setClientId}
        nouveauClient={() => setDialogue({ sorte: 'client' })}
        modes={donnees?.modes ?? []}
        mode={mode}
        choisirMode={choisirMode}
        recu={recu}
        setRecu={setRecu}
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
            setClientId(client.id);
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
    </section>
  );
}
