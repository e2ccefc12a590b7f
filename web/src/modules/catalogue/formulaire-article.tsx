// The article form, a dialog: "Nouvel article", or the code and name of the article edited.
// The browser checks what the form requires (a name, prices of 0 or more); the server runs the
// rules and answers the first refusal, shown in the error line while the form stays open.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { MagasinChoix, ValeursArticle } from './types';

interface Proprietes {
  valeurs: ValeursArticle;
  magasins: MagasinChoix[];
  erreur: string | null;
  surChangement(valeurs: ValeursArticle): void;
  enregistrer(valeurs: ValeursArticle): Promise<void>;
  fermer(): void;
}

const ID_TITRE = 'titre-formulaire-article';

type CleTexte = Exclude<keyof ValeursArticle, 'id' | 'titre' | 'actif'>;

export function FormulaireArticle({ valeurs, magasins, erreur, surChangement, enregistrer, fermer }: Proprietes) {
  const [enCours, setEnCours] = useState(false);
  const premierChamp = useRef<HTMLInputElement>(null);
  const monte = useRef(true);
  const edition = valeurs.id !== undefined;
  const stocke = valeurs.type === 'article';

  useLayoutEffect(() => {
    monte.current = true;
    premierChamp.current?.focus();
    return () => {
      monte.current = false;
    };
  }, []);

  const champ = (cle: CleTexte) => (e: JSX.TargetedEvent<HTMLInputElement | HTMLSelectElement>) =>
    surChangement({ ...valeurs, [cle]: e.currentTarget.value });

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    try {
      await enregistrer(valeurs);
    } finally {
      if (monte.current) setEnCours(false);
    }
  };

  const nombre = (cle: CleTexte, libelle: string, options: { requis?: boolean } = {}) => (
    <label class="champ">
      <span>{libelle}</span>
      <input type="number" min="0" step="any" required={options.requis} value={valeurs[cle]} onInput={champ(cle)} />
    </label>
  );

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('CATALOGUE')}
      titre={edition ? valeurs.titre : t('Nouvel article')}
      classe="formulaireArticle"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ pleineLargeur">
            <span>{t('Nom de l\'article')}</span>
            <input ref={premierChamp} type="text" required value={valeurs.nom} onInput={champ('nom')} />
          </label>
          <label class="champ">
            <span id="libelle-type-article">{t('Type')}</span>
            <select aria-labelledby="libelle-type-article" value={valeurs.type} onChange={champ('type')}>
              <option value="article">{t('Article (stocké)')}</option>
              <option value="service">{t('Service (non stocké)')}</option>
            </select>
          </label>
          <label class="champ">
            <span>{t('Catégorie')}</span>
            <input
              type="text"
              placeholder={t('Ex. céréales, boissons')}
              value={valeurs.categorie}
              onInput={champ('categorie')}
            />
          </label>
          <label class="champ">
            <span>{t('Unité')}</span>
            <input type="text" placeholder={t('pièce, sac, kg, carton…')} value={valeurs.unite} onInput={champ('unite')} />
          </label>
          {nombre('prixVente', t('Prix de vente (FCFA)'), { requis: true })}
          {nombre('prixAchat', t('Prix d\'achat habituel (FCFA)'))}
          <div class="champ">
            <label for="champ-code-barres">{t('Code-barres')}</label>
            <div class="champAvecBouton">
              <input id="champ-code-barres" type="text" value={valeurs.codeBarres} onInput={champ('codeBarres')} />
              <button
                type="button"
                class="bouton petit"
                title={t('Laisser vide : un code interne est utilisé')}
                aria-label={t('Laisser vide : un code interne est utilisé')}
                onClick={() => surChangement({ ...valeurs, codeBarres: '' })}
              >
                ✕
              </button>
            </div>
          </div>
          {stocke && nombre('stockMin', t('Stock minimum (alerte)'))}
          {stocke && nombre('stockMax', t('Stock maximum (0 = sans)'))}
          {!edition && stocke && nombre('stockDepart', t('Stock de départ'))}
          {!edition && stocke && magasins.length > 1 && (
            <label class="champ">
              <span id="libelle-magasin-article">{t('Magasin')}</span>
              <select aria-labelledby="libelle-magasin-article" value={valeurs.magasinId} onChange={champ('magasinId')}>
                {magasins.map((m) => (
                  <option key={m.id} value={m.id}>
                    {m.nom}
                  </option>
                ))}
              </select>
            </label>
          )}
          {edition && (
            <label class="champ caseACocher pleineLargeur">
              <input
                type="checkbox"
                checked={!valeurs.actif}
                onChange={(e) => surChangement({ ...valeurs, actif: !e.currentTarget.checked })}
              />
              <span>{t('Archiver (n\'est plus vendu, l\'historique reste)')}</span>
            </label>
          )}
        </div>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
