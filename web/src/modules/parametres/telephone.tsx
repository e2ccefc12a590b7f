// The phone exchange of the settings: the catalogue file prepared for the light Android version,
// then the phone's operations file, read and planned by the server, previewed, and imported.
import { useRef, useState } from 'preact/hooks';
import { calculer, executerAction, messageDe } from '../../api';
import { enregistrerLotRelais } from '../../hote/lot-relais';
import { formaterDateHeure, formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';

interface Catalogue {
  nom: string;
  contenu: string;
  articles: number;
  clients: number;
}

/** What the server plans for a phone file, as apercuImportTelephone answers. */
export interface ApercuTelephone {
  source: string;
  cree: string;
  ventes: number;
  totalVentes: number;
  paiements: number;
  operations: number;
  achats: number;
  stocksDepart: number;
  annulations: number;
  ignorees: number;
  dejaImportees: number;
  intentions: number;
  nouveauxArticles: string[];
  clients: string[];
}

interface ResultatImport {
  importees: number;
  erreurs: string[];
}

interface Statut {
  erreur: boolean;
  texte: string;
}

type Operation = 'catalogue' | 'lecture' | 'import';

/** The result line: the count, then the error lines joined by " · " when there are some. */
export function texteResultat(resultat: ResultatImport): string {
  const debut = t('{1} opération(s) du téléphone importée(s).', { 1: formaterNombre(resultat.importees) });
  return resultat.erreurs.length ? `${debut} ${resultat.erreurs.join(' · ')}` : debut;
}

function ApercuImport({
  apercu,
  occupe,
  annuler,
  importer,
}: {
  apercu: ApercuTelephone;
  occupe: boolean;
  annuler(): void;
  importer(): void;
}) {
  return (
    <div class="apercuImport" data-testid="apercu-telephone">
      <p class="titreApercu">
        {t('Fichier du téléphone « {1} » du {2}', { 1: apercu.source, 2: formaterDateHeure(apercu.cree) || apercu.cree })}
      </p>
      <ul>
        <li>
          {t('{1} vente(s) pour {2}', { 1: formaterNombre(apercu.ventes), 2: formaterMontant(apercu.totalVentes) })}
        </li>
        <li>
          {t('{1} paiement(s) de clients, {2} dépense(s) ou retrait(s), {3} achat(s) de marchandise', {
            1: formaterNombre(apercu.paiements),
            2: formaterNombre(apercu.operations),
            3: formaterNombre(apercu.achats),
          })}
        </li>
        {apercu.nouveauxArticles.length > 0 && (
          <li>{t('Nouveaux articles : {1}', { 1: apercu.nouveauxArticles.join(', ') })}</li>
        )}
        {apercu.dejaImportees > 0 && (
          <li>{t('{1} opération(s) déjà importée(s) : ignorée(s)', { 1: formaterNombre(apercu.dejaImportees) })}</li>
        )}
      </ul>
      <div class="boutonsApercu">
        <button type="button" class="bouton" onClick={annuler} disabled={occupe}>
          {t('Annuler')}
        </button>
        <button
          type="button"
          class="bouton principal"
          onClick={importer}
          disabled={occupe || apercu.intentions === 0}
          data-testid="importer-telephone"
        >
          {t("Importer dans l'ordinateur")}
        </button>
      </div>
    </div>
  );
}

export function SectionTelephone() {
  const [operation, setOperation] = useState<Operation | null>(null);
  const [statut, setStatut] = useState<Statut | null>(null);
  const [apercu, setApercu] = useState<ApercuTelephone | null>(null);
  // The text of the previewed file: the import sends it again, the server plans it again.
  const texte = useRef('');
  const choixFichier = useRef<HTMLInputElement>(null);
  const occupe = operation !== null;

  const preparer = async () => {
    if (occupe) return;
    setOperation('catalogue');
    setStatut(null);
    try {
      const catalogue = await executerAction<Catalogue>('preparerCatalogue', {});
      const ou = await enregistrerLotRelais(catalogue.nom, catalogue.contenu);
      setStatut({
        erreur: false,
        texte: t(
          "Fichier prêt : {1}. Envoyez-le au téléphone (WhatsApp, Bluetooth ou câble), puis ouvrez-le dans l'application : {2} article(s), {3} client(s).",
          { 1: ou, 2: formaterNombre(catalogue.articles), 3: formaterNombre(catalogue.clients) },
        ),
      });
    } catch (e) {
      setStatut({ erreur: true, texte: messageDe(e) });
    } finally {
      setOperation(null);
    }
  };

  const lire = async (fichier: File) => {
    setOperation('lecture');
    setStatut(null);
    setApercu(null);
    try {
      const contenu = await fichier.text();
      const lu = await calculer<ApercuTelephone>('apercuImportTelephone', { texte: contenu });
      texte.current = contenu;
      setApercu(lu);
    } catch (e) {
      setStatut({ erreur: true, texte: messageDe(e) });
    } finally {
      setOperation(null);
    }
  };

  const surChoix = (evenement: Event) => {
    const champ = evenement.currentTarget as HTMLInputElement;
    const fichier = champ.files?.[0] ?? null;
    // Choosing the same file again, after an import, must be read again.
    champ.value = '';
    if (fichier && !occupe) void lire(fichier);
  };

  const importer = async () => {
    if (!apercu || occupe) return;
    setOperation('import');
    setStatut(null);
    try {
      const resultat = await executerAction<ResultatImport>('importerTelephone', { texte: texte.current });
      setApercu(null);
      texte.current = '';
      setStatut({ erreur: resultat.erreurs.length > 0, texte: texteResultat(resultat) });
    } catch (e) {
      setStatut({ erreur: true, texte: messageDe(e) });
    } finally {
      setOperation(null);
    }
  };

  return (
    <section class="panel sectionTelephone" aria-labelledby="section-telephone-titre" aria-busy={occupe}>
      <h3 id="section-telephone-titre">{`📱 ${t('Téléphone Android (version allégée)')}`}</h3>
      <p class="texteSection">
        {t(
          "Le téléphone sert de caisse mobile, sans Internet. Les deux appareils s'échangent un fichier : par WhatsApp, Bluetooth ou câble USB.",
        )}
      </p>
      <div class="actionsTelephone">
        <button
          type="button"
          class="bouton principal"
          disabled={occupe}
          data-testid="envoyer-telephone"
          onClick={() => void preparer()}
        >
          {t('1. Préparer le catalogue pour le téléphone')}
        </button>
        <button type="button" class="bouton" disabled={occupe} onClick={() => choixFichier.current?.click()}>
          {t('2. Importer les ventes du téléphone')}
        </button>
        <input
          ref={choixFichier}
          type="file"
          hidden
          accept=".json,application/json"
          aria-label={t('2. Importer les ventes du téléphone')}
          data-testid="fichier-telephone"
          onChange={surChoix}
        />
      </div>
      {apercu && (
        <ApercuImport
          apercu={apercu}
          occupe={occupe}
          annuler={() => {
            setApercu(null);
            texte.current = '';
          }}
          importer={() => void importer()}
        />
      )}
      <p
        role="status"
        data-testid="statut-telephone"
        class={statut ? (statut.erreur ? 'statutProtection erreur' : 'statutProtection succes') : 'statutProtection'}
      >
        {statut?.texte}
      </p>
    </section>
  );
}
