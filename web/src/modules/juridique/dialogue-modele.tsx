// A letter model's dialog: one field per blank of the model, then the page the server fills
// with the company's details and the typed values, handed to the host to print.
import type { JSX } from 'preact';
import { useState } from 'preact/hooks';
import { demanderDocument, messageDe } from '../../api';
import { Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import type { Modele } from './types';

const ID_TITRE = 'titre-dialogue-modele';

export function DialogueModele({ modele, fermer }: { modele: Modele; fermer(): void }) {
  const [valeurs, setValeurs] = useState<Record<string, string>>({});
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);

  const imprimer = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      // A number field is sent as a number when one is typed; every other value as typed.
      const envoyees: Record<string, string | number> = {};
      for (const c of modele.champs) {
        const v = valeurs[c.nom] ?? '';
        envoyees[c.nom] = c.genre === 'nombre' && v.trim() !== '' && Number.isFinite(Number(v)) ? Number(v) : v;
      }
      const page = await demanderDocument<{ html: string; reference: string; kind: string }>('modeleJuridique', {
        modele: modele.id,
        valeurs: envoyees,
      });
      await ouvrirDocument(page.html, page.reference, page.kind);
    } catch (err) {
      setErreur(t(messageDe(err)));
    }
    setEnCours(false);
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('MODÈLE')}
      titre={t(modele.titre)}
      classe="dialogueModele"
      fond="pression"
      boutonFermer
      fermer={fermer}
    >
      <form class="modalCorps" noValidate onSubmit={imprimer}>
        <div class="grilleChamps">
          {modele.champs.map((c) => (
            <label key={c.nom} class="champ">
              <span>{t(c.libelle)}</span>
              <input
                type={c.genre === 'date' ? 'date' : c.genre === 'nombre' ? 'number' : 'text'}
                value={valeurs[c.nom] ?? ''}
                onInput={(e) => setValeurs({ ...valeurs, [c.nom]: e.currentTarget.value })}
              />
            </label>
          ))}
        </div>
        <p class="avisModele">{t('Modèle à faire relire par un professionnel avant usage.')}</p>
        <LigneErreur erreur={erreur} />
        <div class="modalActions">
          <button type="submit" class="bouton principal" disabled={enCours}>
            {t('Imprimer le document')}
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
