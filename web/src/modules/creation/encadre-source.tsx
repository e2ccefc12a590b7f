// The box under each information panel of the business-creation screens: an orange warning when
// the sheet is more than a year old, where the text comes from, the reminder that it is general
// information, and a button opening the list of professionals to consult.
import { useState } from 'preact/hooks';
import { Dialogue } from '../../commun/dialogue';
import { formaterDate } from '../../i18n/formats';
import { t } from '../../i18n/traduire';

/** A sheet's source as the server sends it; `perimee` is decided by the server for today. */
export interface SourceFiche {
  pays: string;
  date: string;
  source: string;
  relecteur: string;
  perimee: boolean;
}

export interface Professionnel {
  nom: string;
  raison: string;
}

let numeroEncadre = 0;

export function EncadreSource({
  source,
  professionnels,
}: {
  source: SourceFiche;
  professionnels: readonly Professionnel[];
}) {
  const [ouvert, setOuvert] = useState(false);
  // Several boxes can be on one screen; each dialog's title needs its own id.
  const [idTitre] = useState(() => `titre-professionnels-${++numeroEncadre}`);
  return (
    <aside class={source.perimee ? 'encadreSource perimee' : 'encadreSource'} data-testid="encadre-source">
      {source.perimee && (
        <p class="fichePerimee" role="status">
          ⚠️ {t('Cette fiche a plus de 12 mois : elle peut être dépassée.')}
        </p>
      )}
      <p class="ligneSource">
        <span>
          {t('Pays')} : {t(source.pays)}
        </span>
        {' · '}
        <span>
          {t('Mise à jour')} : {formaterDate(source.date)}
        </span>
        {' · '}
        <span>
          {t('Source')} : {t(source.source)}
        </span>
        {' · '}
        <span>
          {t('Relecture')} : {t(source.relecteur)}
        </span>
      </p>
      <p class="avisSource">
        {t('Information générale, non un conseil professionnel. Pour votre cas, consultez un professionnel agréé.')}{' '}
        <button type="button" class="bouton secondary" onClick={() => setOuvert(true)}>
          {t('Parler à un professionnel')}
        </button>
      </p>
      {ouvert && (
        <Dialogue
          idTitre={idTitre}
          titre={t('Parler à un professionnel')}
          surtitre={t('CONSEIL')}
          classe="dialogueProfessionnels"
          fond="clic"
          boutonFermer
          fermer={() => setOuvert(false)}
        >
          <ul class="listeProfessionnels">
            {professionnels.map((p) => (
              <li key={p.nom}>
                <strong>{t(p.nom)}</strong>
                <span>{t(p.raison)}</span>
              </li>
            ))}
          </ul>
        </Dialogue>
      )}
    </aside>
  );
}
