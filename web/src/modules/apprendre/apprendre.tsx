// The learning screen: the eight short cards with how many have been read, each opened in a
// panel with its source box, and the button that prints the whole user guide. The server keeps
// the read list; a card opened here counts as read at once, even when its saving is refused,
// until the screen is read again.
import { useState } from 'preact/hooks';
import { demanderDocument, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import { EncadreSource } from '../creation/encadre-source';
import type { ProprietesEcran } from '../types';
import type { DonneesApprendre, FicheApprendre, PageGuide } from './types';
import './apprendre.css';

function PanneauFiche({
  fiche,
  donnees,
  retour,
}: {
  fiche: FicheApprendre;
  donnees: DonneesApprendre;
  retour(): void;
}) {
  return (
    <section class="panel fiche" aria-labelledby={`titre-fiche-${fiche.id}`}>
      <button type="button" class="bouton secondary retourFiches" onClick={retour}>
        ← {t('Toutes les fiches')}
      </button>
      <h2 id={`titre-fiche-${fiche.id}`}>
        <span class="iconeFiche" aria-hidden="true">
          {fiche.icone}
        </span>{' '}
        {t(fiche.titre)}
      </h2>
      {fiche.paragraphes.map((p) => (
        <p key={p}>{t(p)}</p>
      ))}
      <EncadreSource source={donnees.source} professionnels={donnees.professionnels} />
    </section>
  );
}

export function Apprendre({ afficherMessage }: ProprietesEcran) {
  const { donnees, echecLecture } = useLectureEcran<DonneesApprendre>('apprendre', undefined, []);
  const [ouverte, setOuverte] = useState<string | null>(null);
  // Cards opened since the screen was read: they show as read whatever the saving answered.
  const [ouvertesIci, setOuvertesIci] = useState<readonly string[]>([]);
  const [impression, setImpression] = useState(false);

  const fiches = donnees && Array.isArray(donnees.fiches) ? donnees.fiches : [];
  const estLue = (f: FicheApprendre) => f.lue || ouvertesIci.includes(f.id);
  const nombreLues = fiches.filter(estLue).length;

  const ouvrir = (f: FicheApprendre) => {
    setOuverte(f.id);
    if (estLue(f)) return;
    setOuvertesIci((deja) => (deja.includes(f.id) ? deja : [...deja, f.id]));
    // A refused saving changes nothing on the screen: the card still reads as read here.
    executerAction('marquerFicheLue', { id: f.id }).catch(() => undefined);
  };

  const imprimerGuide = async () => {
    setImpression(true);
    try {
      const page = await demanderDocument<PageGuide>('guide', {});
      await ouvrirDocument(page.html, page.reference, page.kind);
      afficherMessage(t("Guide d'utilisation prêt à imprimer"));
    } catch (e) {
      await avertir(t(messageDe(e)));
    } finally {
      setImpression(false);
    }
  };

  const choisie = fiches.find((f) => f.id === ouverte);

  return (
    <div class="registrePage ecranApprendre">
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && choisie && <PanneauFiche fiche={choisie} donnees={donnees} retour={() => setOuverte(null)} />}
      {donnees && !choisie && (
        <section class="panel listeFiches">
          <button
            type="button"
            class="bouton principal boutonGuide"
            data-testid="ouvrir-guide"
            disabled={impression}
            onClick={() => void imprimerGuide()}
          >
            📘 {t("Ouvrir le guide d'utilisation complet (à imprimer ou enregistrer en PDF)")}
          </button>
          <p class="introFiches">
            {t('Fiches courtes pour mieux gérer : 2 minutes de lecture chacune.')}{' '}
            <strong data-testid="fiches-lues">
              {t('{1} lue(s) sur {2}', { 1: nombreLues, 2: fiches.length })}
            </strong>
          </p>
          <div class="grilleFiches">
            {fiches.map((f) => {
              const lue = estLue(f);
              return (
                <button
                  key={f.id}
                  type="button"
                  class={lue ? 'carteFiche lue' : 'carteFiche'}
                  data-testid={`fiche-${f.id}`}
                  onClick={() => ouvrir(f)}
                >
                  <span class="iconeFiche" aria-hidden="true">
                    {f.icone}
                  </span>
                  <strong>{t(f.titre)}</strong>
                  {lue && <span class="marqueLue">✓ {t('Lue')}</span>}
                </button>
              );
            })}
          </div>
        </section>
      )}
    </div>
  );
}
