// The stock screen: figures of the chosen store (or all), the table of stocked articles with
// their state, the latest movements, and the movement and new-store dialogs. Every figure comes
// from the server and is read again after each saved movement or store.
import { useState } from 'preact/hooks';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { dateCourte } from './date-courte';
import { DialogueMagasin } from './dialogue-magasin';
import { DialogueMouvement } from './dialogue-mouvement';
import type { DonneesStocks, LigneStock, SorteMouvement } from './types';

function detailArticle(a: LigneStock): string {
  let texte = a.code;
  if (a.stockMin > 0) texte += t(' · min ') + formaterNombre(a.stockMin);
  if (a.stockMax > 0) texte += t(' · max ') + formaterNombre(a.stockMax);
  return texte;
}

function quantiteSignee(q: number): string {
  return q > 0 ? `+${formaterNombre(q)}` : formaterNombre(q);
}

export function Stocks({ afficherMessage }: ProprietesEcran) {
  const [magasinId, setMagasinId] = useState('');
  const [dialogue, setDialogue] = useState<{ sorte: SorteMouvement; article: LigneStock } | null>(null);
  const [nouveauMagasin, setNouveauMagasin] = useState(false);
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesStocks>(
    'stocks',
    magasinId ? { magasinId } : undefined,
    [magasinId],
  );

  const plusieurs = (donnees?.magasins.length ?? 0) > 1;
  const magasinDuMouvement = magasinId || donnees?.magasins[0]?.id || '';
  const stats = donnees?.statistiques;

  return (
    <div class="stocks">
      <section class="panel">
        <div class="barreStocks">
          <label class="champ choixMagasin">
            <span>{t('Magasin')}</span>
            <select aria-label={t('Magasin')} value={magasinId} onChange={(e) => setMagasinId(e.currentTarget.value)}>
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
                <th>{t('Article')}</th>
                <th class="n">{t('En stock')}</th>
                <th>{t('État')}</th>
                <th class="n">{t('À commander')}</th>
                <th class="n">{t('Valeur')}</th>
                <th>
                  <span class="horsEcran">{t('Actions')}</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {donnees.articles.map((a) => (
                <tr key={a.id}>
                  <td>
                    <strong>{a.nom}</strong>
                    <br />
                    <small>{detailArticle(a)}</small>
                  </td>
                  <td class="n" data-testid={`stock-${a.code}`}>
                    {`${formaterNombre(a.quantite)} ${a.unite}`}
                  </td>
                  <td>
                    <span class={`pastilleEtat ${a.classeEtat}`} data-testid={`etat-${a.code}`}>
                      {t(a.libelleEtat)}
                    </span>
                  </td>
                  <td class="n">{a.aCommander > 0 ? `${formaterNombre(a.aCommander)} ${a.unite}` : ''}</td>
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
      </section>

      {donnees && (
        <section class="panel">
          <h3>{t('Derniers mouvements')}</h3>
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
                  <td>{dateCourte(m.date)}</td>
                  <td>{m.article}</td>
                  <td>{plusieurs ? `${t(m.libelle)} · ${m.magasin}` : t(m.libelle)}</td>
                  <td class={m.quantite < 0 ? 'n quantiteNegative' : 'n quantitePositive'}>{quantiteSignee(m.quantite)}</td>
                  <td>{[m.reference, m.note].filter((x) => x !== '').join(' · ')}</td>
                </tr>
              ))}
            </tbody>
          </table>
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
