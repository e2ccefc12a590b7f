// The vault's form: a new paper or the edit of one. The server checks everything; the file is
// stored under the name the server prepared before the record is written, and the file it
// replaces is deleted afterwards, so that a failed save never loses the previous file.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { calculer, executerAction, messageDe } from '../../api';
import { enregistrerFichierCoffre, supprimerFichierCoffre } from '../../coffre/coffre';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { Piece, TypeDocument } from './types';

interface Proprietes {
  /** null: a new paper */
  piece: Piece | null;
  types: TypeDocument[];
  extensions: string[];
  fermer(): void;
  apresEnregistrement(): void;
}

const ID_TITRE = 'titre-formulaire-piece';

export function FormulairePiece({ piece, types, extensions, fermer, apresEnregistrement }: Proprietes) {
  const libelleDe = (cle: string) => types.find((ty) => ty.cle === cle)?.libelle ?? cle;
  const [type, setType] = useState(piece?.type ?? 'rccm');
  const [titre, setTitre] = useState(piece ? piece.titre : t(libelleDe('rccm')));
  const [numero, setNumero] = useState(piece?.numero ?? '');
  const [delivreLe, setDelivreLe] = useState(piece?.delivreLe ?? '');
  const [expireLe, setExpireLe] = useState(piece?.expireLe ?? '');
  const [note, setNote] = useState(piece?.note ?? '');
  const [fichier, setFichier] = useState<File | null>(null);
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champTitre = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champTitre.current?.focus();
  }, []);

  const changerType = (cle: string) => {
    // A title still empty or still one of the labels follows the type.
    const libelles = types.map((ty) => t(ty.libelle));
    if (titre.trim() === '' || libelles.includes(titre)) setTitre(t(libelleDe(cle)));
    setType(cle);
  };

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      const saisie: Record<string, unknown> = { type, titre, numero, delivreLe, expireLe, note };
      if (piece) saisie.id = piece.id;
      const preparation = await calculer<{ id: string; fichier: string | null }>('preparerPieceCoffre', {
        saisie,
        nomFichier: fichier ? fichier.name : null,
      });
      if (fichier && preparation.fichier) {
        await enregistrerFichierCoffre(preparation.fichier, fichier);
        saisie.id = preparation.id;
      }
      const reponse = await executerAction<{ fichierRemplace: string | null }>('enregistrerPieceCoffre', {
        saisie,
        fichier: preparation.fichier,
      });
      if (reponse.fichierRemplace) {
        try {
          await supprimerFichierCoffre(reponse.fichierRemplace);
        } catch {
          // the old file stays behind; the record points to the new one
        }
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
      surtitre={t('COFFRE-FORT')}
      titre={piece ? piece.titre : t('Ajouter un document')}
      classe="dialoguePiece"
      fond="pression"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={soumettre}>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Type')}</span>
            <select value={type} onChange={(e) => changerType(e.currentTarget.value)}>
              {types.map((ty) => (
                <option key={ty.cle} value={ty.cle}>
                  {t(ty.libelle)}
                </option>
              ))}
            </select>
          </label>
          <label class="champ">
            <span>{t('Titre')}</span>
            <input ref={champTitre} type="text" required value={titre} onInput={(e) => setTitre(e.currentTarget.value)} />
          </label>
          <label class="champ">
            <span>{t('Numéro')}</span>
            <input type="text" value={numero} onInput={(e) => setNumero(e.currentTarget.value)} />
          </label>
          <label class="champ">
            <span>{t('Délivré le')}</span>
            <input type="date" value={delivreLe} onInput={(e) => setDelivreLe(e.currentTarget.value)} />
          </label>
          <label class="champ">
            <span>{t('Fin de validité (si le document expire)')}</span>
            <input type="date" value={expireLe} onInput={(e) => setExpireLe(e.currentTarget.value)} />
          </label>
          <label class="champ pleineLargeur">
            <span>{t('Fichier : scan ou photo (PDF, image, Word)')}</span>
            <input
              type="file"
              data-testid="fichier-document"
              accept={extensions.map((x) => `.${x}`).join(',')}
              onChange={(e) => {
                setFichier(e.currentTarget.files?.[0] ?? null);
                setErreur(null);
              }}
            />
            {piece?.fichier && !fichier && <small class="fichierJoint">{t('Un fichier est déjà joint.')}</small>}
          </label>
          <label class="champ pleineLargeur">
            <span>{t('Note')}</span>
            <textarea value={note} onInput={(e) => setNote(e.currentTarget.value)} />
          </label>
        </div>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
