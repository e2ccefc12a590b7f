// The register's quick creations: an article (after an unknown scan, or from "+ Article") and a
// client. The browser checks what each form requires; the server saves and answers the first
// refusal, shown in the dialog's error line while it stays open.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { ArticleVendu, ClientCaisse } from './types';

/** Submits once at a time; a refusal shows in the error line. */
function useEnvoi<T>(envoyer: () => Promise<T>, apres: (resultat: T) => void) {
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      apres(await envoyer());
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };
  return { erreur, enCours, soumettre };
}

function usePremierChamp() {
  const champ = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => champ.current?.focus(), []);
  return champ;
}

interface ProprietesArticle {
  codeBarres: string;
  fermer(): void;
  apresCreation(article: ArticleVendu): void;
}

export function DialogueArticleCaisse({ codeBarres, fermer, apresCreation }: ProprietesArticle) {
  const [nom, setNom] = useState('');
  const [prix, setPrix] = useState('');
  const [code, setCode] = useState(codeBarres);
  const premier = usePremierChamp();
  const { erreur, enCours, soumettre } = useEnvoi(
    () => executerAction<{ article: ArticleVendu }>('creerArticleCaisse', { nom, prixVente: Number(prix), codeBarres: code }),
    (r) => apresCreation(r.article),
  );
  return (
    <Dialogue
      idTitre="titre-article-caisse"
      surtitre={t('CATALOGUE')}
      titre={codeBarres.trim() !== '' ? t('Code inconnu : créer l\'article') : t('Nouvel article')}
      classe="dialogueCaisse"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <LigneErreur erreur={erreur} />
        <label class="champ">
          <span>{t('Nom de l\'article')}</span>
          <input ref={premier} type="text" required value={nom} onInput={(e) => setNom(e.currentTarget.value)} />
        </label>
        <label class="champ">
          <span>{t('Prix de vente (FCFA)')}</span>
          <input type="number" required min="1" step="any" value={prix} onInput={(e) => setPrix(e.currentTarget.value)} />
        </label>
        <label class="champ">
          <span>{t('Code-barres (facultatif)')}</span>
          <input type="text" value={code} onInput={(e) => setCode(e.currentTarget.value)} />
        </label>
        <ActionsDialogue annuler={fermer} libelle={t('Créer et ajouter')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}

interface ProprietesClient {
  fermer(): void;
  apresCreation(client: ClientCaisse): void;
}

export function DialogueClientCaisse({ fermer, apresCreation }: ProprietesClient) {
  const [nom, setNom] = useState('');
  const [telephone, setTelephone] = useState('');
  const premier = usePremierChamp();
  const { erreur, enCours, soumettre } = useEnvoi(
    () => executerAction<{ client: ClientCaisse }>('creerClientCaisse', { nom, telephone }),
    (r) => apresCreation(r.client),
  );
  return (
    <Dialogue
      idTitre="titre-client-caisse"
      surtitre={t('CLIENTS')}
      titre={t('Nouveau client')}
      classe="dialogueCaisse"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <LigneErreur erreur={erreur} />
        <label class="champ">
          <span>{t('Nom')}</span>
          <input ref={premier} type="text" required value={nom} onInput={(e) => setNom(e.currentTarget.value)} />
        </label>
        <label class="champ">
          <span>{t('Téléphone')}</span>
          <input type="tel" value={telephone} onInput={(e) => setTelephone(e.currentTarget.value)} />
        </label>
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
