// The catalogue screen: search, archived articles, the table with its label counts, the article
// form and the label sheet. The server filters the list, sends it a page at a time, derives every
// figure, saves through the catalogue rules and builds the sheet; this screen holds what is typed
// while it is open (label counts stay as typed from one page to another).
import { useState } from 'preact/hooks';
import { demanderDocument, ErreurApi, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { Pagination } from '../../commun/pagination';
import { parametresTri, type EtatTri } from '../../commun/tri';
import { formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import type { ProprietesEcran } from '../types';
import { FormulaireArticle } from './formulaire-article';
import { TableCatalogue } from './table-catalogue';
import type { DonneesCatalogue, FicheArticle, ValeursArticle } from './types';
import { argumentsEnregistrement, lireNombre, valeursDe, valeursNouvelArticle } from './valeurs';

interface PageImprimable {
  html: string;
  reference: string;
  kind: string;
}

export function Catalogue({ afficherMessage }: ProprietesEcran) {
  const [recherche, setRecherche] = useState('');
  const [archives, setArchives] = useState(false);
  const [formulaire, setFormulaire] = useState<ValeursArticle | null>(null);
  const [erreurFormulaire, setErreurFormulaire] = useState<string | null>(null);
  const [etiquettes, setEtiquettes] = useState<Record<string, string>>({});
  const [impression, setImpression] = useState(false);
  const [page, setPage] = useState(0);
  const [tri, setTri] = useState<EtatTri>(null);

  // Each keystroke asks again; only the answer to the latest question is drawn.
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesCatalogue>(
    'catalogue',
    { recherche, archives: archives ? '1' : '0', page: String(page), ...parametresTri(tri) },
    [recherche, archives, page, tri?.cle, tri?.sens],
  );
  // A new search or the archived box starts again from the first page.
  const chercher = (texte: string) => {
    setRecherche(texte);
    setPage(0);
  };
  const voirArchives = (oui: boolean) => {
    setArchives(oui);
    setPage(0);
  };
  // The server sorts the whole catalogue, so another order starts from its first page too.
  const trier = (nouveau: EtatTri) => {
    setTri(nouveau);
    setPage(0);
  };

  const ouvrir = (valeurs: ValeursArticle) => {
    setErreurFormulaire(null);
    setFormulaire(valeurs);
  };

  const enregistrer = async (valeurs: ValeursArticle) => {
    try {
      await executerAction('enregistrerArticle', argumentsEnregistrement(valeurs));
      setFormulaire(null);
      // A new article comes first in the catalogue: the first page shows it.
      if (!valeurs.id) setPage(0);
      relire();
      afficherMessage(t('Article enregistré'));
    } catch (e) {
      const enregistre = e instanceof ErreurApi ? (e.corps.article as FicheArticle | undefined) : undefined;
      // The article was saved but not its start stock: the form goes on as its edit.
      if (enregistre && typeof enregistre === 'object') {
        setFormulaire(valeursDe(enregistre));
        relire();
      }
      setErreurFormulaire(t(messageDe(e)));
    }
  };

  const imprimer = async () => {
    if (impression) return;
    const demandes = Object.entries(etiquettes)
      .map(([id, nombre]) => ({ id, nombre: lireNombre(nombre) }))
      .filter((d) => d.nombre > 0);
    setImpression(true);
    try {
      const page = await demanderDocument<PageImprimable>('etiquettes', { etiquettes: demandes });
      await ouvrirDocument(page.html, page.reference, page.kind);
    } catch (e) {
      await avertir(t(messageDe(e)));
    } finally {
      setImpression(false);
    }
  };

  const premierMagasin = donnees?.magasins[0]?.id ?? '';

  return (
    <div class="catalogue">
      <section class="panel">
        <div class="barreCatalogue">
          <input
            type="search"
            class="champRecherche"
            aria-label={t('Chercher : nom, référence, code-barres')}
            placeholder={t('Chercher : nom, référence, code-barres')}
            value={recherche}
            onInput={(e) => chercher(e.currentTarget.value)}
          />
          <label class="caseACocher">
            <input type="checkbox" checked={archives} onChange={(e) => voirArchives(e.currentTarget.checked)} />
            <span>{t('Voir les articles archivés')}</span>
          </label>
          <span class="espaceur" />
          <button type="button" class="bouton principal" onClick={() => ouvrir(valeursNouvelArticle(premierMagasin))}>
            {t('+ Nouvel article')}
          </button>
          <button type="button" class="bouton" disabled={impression} onClick={() => void imprimer()}>
            {t('🏷️ Imprimer les étiquettes')}
          </button>
        </div>

        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}

        {donnees && (
          <TableCatalogue
            articles={donnees.articles}
            etiquettes={etiquettes}
            surEtiquettes={(id, nombre) => setEtiquettes((avant) => ({ ...avant, [id]: nombre }))}
            modifier={(a) => ouvrir(valeursDe(a))}
            tri={tri}
            trier={trier}
          />
        )}
        {donnees && donnees.pages > 1 && (
          <p class="totauxListe">{t('{1} article(s)', { 1: formaterNombre(donnees.nombreLignes) })}</p>
        )}
        {donnees && <Pagination etat={donnees} libelle={t('Articles du catalogue')} changer={setPage} />}
      </section>

      {formulaire && (
        <FormulaireArticle
          valeurs={formulaire}
          magasins={donnees?.magasins ?? []}
          erreur={erreurFormulaire}
          surChangement={setFormulaire}
          enregistrer={enregistrer}
          fermer={() => setFormulaire(null)}
        />
      )}
    </div>
  );
}
