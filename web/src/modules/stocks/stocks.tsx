// The stock screen: figures of the chosen store (or all), the table of stocked articles with
// their state, the latest movements (of every article, or of the one whose name was chosen), and
// the movement and new-store dialogs. Every figure comes from the server and is read again after
// each saved movement or store; both lists come a page at a time, with totals over every row.
import { useState } from 'preact/hooks';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { EnteteTriable, parametresTri, type EtatTri } from '../../commun/tri';
import { Pagination } from '../../commun/pagination';
import { formaterJourEtHeure, formaterMontant, formaterNombre, formaterNombreSigne } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { DialogueMagasin } from './dialogue-magasin';
import { DialogueMouvement } from './dialogue-mouvement';
import type { DonneesStocks, LigneStock, SorteMouvement } from './types';

function detailArticle(a: LigneStock): string {
  let texte = a.code;
  if (a.stockMin > 0) texte += t(' · min ') + formaterNombre(a.stockMin);
  if (a.stockMax > 0) texte += t(' · max ') + formaterNombre(a.stockMax);
  return texte;
}

export function Stocks({ afficherMessage }: ProprietesEcran) {
  const [magasinId, setMagasinId] = useState('');
  const [dialogue, setDialogue] = useState<{ sorte: SorteMouvement; article: LigneStock } | null>(null);
  const [nouveauMagasin, setNouveauMagasin] = useState(false);
  const [page, setPage] = useState(0);
  const [pageMouvements, setPageMouvements] = useState(0);
  const [articleMouvements, setArticleMouvements] = useState('');
  const [tri, setTri] = useState<EtatTri>(null);
  const parametres: Record<string, string> = {
    page: String(page),
    pageMouvements: String(pageMouvements),
    ...parametresTri(tri),
  };
  if (magasinId) parametres.magasinId = magasinId;
  if (articleMouvements) parametres.articleId = articleMouvements;
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesStocks>('stocks', parametres, [
    magasinId,
    page,
    pageMouvements,
    articleMouvements,
    tri?.cle,
    tri?.sens,
  ]);
  // The server sorts every stocked article, so another order starts from the first page.
  const trier = (nouveau: EtatTri) => {
    setTri(nouveau);
    setPage(0);
  };
  const entete = { tri, changer: trier };

  const choisirMagasin = (id: string) => {
    setMagasinId(id);
    setPage(0);
    setPageMouvements(0);
  };
  const voirMouvements = (id: string) => {
    setArticleMouvements(id);
    setPageMouvements(0);
  };

  const plusieurs = (donnees?.magasins.length ?? 0) > 1;
  const magasinDuMouvement = magasinId || donnees?.magasins[0]?.id || '';
  const stats = donnees?.statistiques;

  return (
    <div class="stocks">
      <section class="panel">
        <div class="barreStocks">
          <label class="champ choixMagasin">
            <span>{t('Magasin')}</span>
            <select aria-label={t('Magasin')} value={magasinId} onChange={(e) => choisirMagasin(e.currentTarget.value)}>
              <option value="">{t('Tous les magasins')}</option>
              {donnees?.magasins.map((m) => (
                <option key={m.id} value={m.id}>
                  {m.nom}
                </option>
              ))}
            </select>
          </label>
          <span class="espaceur" />
          <button type="button" class="bouton" aria-label={t('Magasin')} onClick={() => setNouveauMagasin(true)}>
            {t('+ Magasin')}
          </button>
        </div>

        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}

        {stats && (
          <div class="statsStocks">
            <div class="statStock">
              <span class="etiquetteStat">{t('Valeur du stock (coût moyen)')}</span>
              <strong data-testid="valeur-stock">{formaterMontant(stats.valeur)}</strong>
            </div>
            <div class={stats.aRacheter > 0 ? 'statStock alerte' : 'statStock'}>
              <span class="etiquetteStat">{t('À racheter')}</span>
              <strong data-testid="a-racheter">{formaterNombre(stats.aRacheter)}</strong>
              <small>{t('article(s) en rupture ou sous le minimum')}</small>
            </div>
            <div class="statStock">
              <span class="etiquetteStat">{t('Articles stockés')}</span>
              <strong>{formaterNombre(stats.stockes)}</strong>
            </div>
          </div>
        )}

        {donnees && donnees.articles.length === 0 && (
          <p class="videStocks">{t('Aucun article stocké. Créez vos articles dans le Catalogue.')}</p>
        )}
        {donnees && donnees.articles.length > 0 && (
          <table class="tableDonnees tableStocks">
            <thead>
              <tr>
                <EnteteTriable cle="nom" {...entete}>
                  {t('Article')}
                </EnteteTriable>
                <EnteteTriable cle="quantite" classe="n" {...entete}>
                  {t('En stock')}
                </EnteteTriable>
                <th>{t('État')}</th>
                <EnteteTriable cle="aCommander" classe="n" {...entete}>
                  {t('À commander')}
                </EnteteTriable>
                <EnteteTriable cle="valeur" classe="n" {...entete}>
                  {t('Valeur')}
                </EnteteTriable>
                <th>
                  <span class="horsEcran">{t('Actions')}</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {donnees.articles.map((a) => (
                <tr key={a.id}>
                  <td>
                    <button
                      type="button"
                      class="lienArticle"
                      aria-label={t('Mouvements de {1}', { 1: a.nom })}
                      aria-pressed={articleMouvements === a.id}
                      onClick={() => voirMouvements(articleMouvements === a.id ? '' : a.id)}
                    >
                      <strong>{a.nom}</strong>
                    </button>
                    <br />
                    <small>{detailArticle(a)}</small>
                  </td>
                  <td class="n" data-testid={`stock-${a.code}`}>
                    {`${formaterNombre(a.quantite)} ${nomAffiche(a.unite)}`}
                  </td>
                  <td>
                    <span class={`pastilleEtat ${a.classeEtat}`} data-testid={`etat-${a.code}`}>
                      {t(a.libelleEtat)}
                    </span>
                  </td>
                  <td class="n">{a.aCommander > 0 ? `${formaterNombre(a.aCommander)} ${nomAffiche(a.unite)}` : ''}</td>
                  <td class="n">{formaterMontant(a.valeur)}</td>
                  <td>
                    <div class="actionsStock">
                      <button
                        type="button"
                        class="bouton"
                        onClick={() => setDialogue({ sorte: 'entree', article: a })}
                      >
                        {t('Entrée')}
                      </button>
                      <button
                        type="button"
                        class="bouton"
                        onClick={() => setDialogue({ sorte: 'sortie', article: a })}
                      >
                        {t('Sortie')}
                      </button>
                      {plusieurs && (
                        <button
                          type="button"
                          class="bouton"
                          onClick={() => setDialogue({ sorte: 'transfert', article: a })}
                        >
                          {t('Transférer')}
                        </button>
                      )}
                    </div>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        {donnees && <Pagination etat={donnees.pageArticles} libelle={t('Articles stockés')} changer={setPage} />}
      </section>

      {donnees && (
        <section class="panel">
          <div class="barreStocks">
            <h3>
              {donnees.articleMouvements
                ? t('Mouvements de {1}', { 1: donnees.articleMouvements.nom })
                : t('Derniers mouvements')}
            </h3>
            <span class="espaceur" />
            {donnees.articleMouvements && (
              <button type="button" class="bouton secondaire" onClick={() => voirMouvements('')}>
                {t('Tous les articles')}
              </button>
            )}
          </div>
          <table class="tableDonnees tableMouvements">
            <thead>
              <tr>
                <th>{t('Date')}</th>
                <th>{t('Article')}</th>
                <th>{t('Mouvement')}</th>
                <th class="n">{t('Quantité')}</th>
                <th>{t('Référence')}</th>
              </tr>
            </thead>
            <tbody>
              {donnees.mouvements.map((m) => (
                <tr key={m.id}>
                  <td>{formaterJourEtHeure(m.date)}</td>
                  <td>{m.article}</td>
                  <td>{plusieurs ? `${t(m.libelle)} · ${m.magasin}` : t(m.libelle)}</td>
                  <td class={m.quantite < 0 ? 'n quantiteNegative' : 'n quantitePositive'}>{formaterNombreSigne(m.quantite)}</td>
                  <td>{[m.reference, m.note].filter((x) => x !== '').join(' · ')}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p class="totauxListe">{t('{1} mouvement(s)', { 1: formaterNombre(donnees.pageMouvements.nombreLignes) })}</p>
          <Pagination etat={donnees.pageMouvements} libelle={t('Mouvements')} changer={setPageMouvements} />
        </section>
      )}

      {dialogue && donnees && (
        <DialogueMouvement
          sorte={dialogue.sorte}
          article={dialogue.article}
          magasinId={magasinDuMouvement}
          magasins={donnees.magasins}
          motifs={donnees.motifs}
          fermer={() => setDialogue(null)}
          apresEnregistrement={() => {
            setDialogue(null);
            // The movement just saved is the newest: the first page shows it.
            setPageMouvements(0);
            relire();
            afficherMessage(t('Mouvement enregistré'));
          }}
        />
      )}
      {nouveauMagasin && (
        <DialogueMagasin
          fermer={() => setNouveauMagasin(false)}
          apresCreation={() => {
            setNouveauMagasin(false);
            relire();
          }}
        />
      )}
    </div>
  );
}
