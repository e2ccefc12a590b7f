// The reports screen: one card per report, each exported as a CSV file the server builds from
// the records at the moment of the export.
import { demanderDocument } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { t } from '../../i18n/traduire';
import { exporterCsv } from '../../impression/exporter-csv';
import type { ProprietesEcran } from '../types';
import type { DonneesRapports, Rapport } from './types';

function CarteRapport({ rapport, exporter }: { rapport: Rapport; exporter(): void }) {
  const idTitre = `rapport-${rapport.id}`;
  return (
    <section class="reportCard" aria-labelledby={idTitre}>
      <span class="reportIcone" aria-hidden="true">
        📄
      </span>
      <h3 id={idTitre}>{t(rapport.titre)}</h3>
      <p>{t(rapport.texte)}</p>
      <div class="reportActions">
        <button type="button" class="bouton" onClick={exporter} aria-describedby={idTitre}>
          {t('Exporter (CSV)')}
        </button>
      </div>
    </section>
  );
}

export function Rapports({ afficherMessage }: ProprietesEcran) {
  const { donnees, echecLecture } = useLectureEcran<DonneesRapports>('rapports', undefined, []);

  const exporter = (r: Rapport) =>
    void exporterCsv(
      r.nomFichier,
      async () => (await demanderDocument<{ contenu: string }>('rapportCsv', { id: r.id })).contenu,
      afficherMessage,
    );

  return (
    <section class="panel rapports">
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      <div class="reportGrid">
        {donnees?.rapports.map((r) => <CarteRapport key={r.id} rapport={r} exporter={() => exporter(r)} />)}
      </div>
      <p class="reportHint">
        {t(
          "Le journal comptable et la balance s'exportent depuis Comptabilité simplifiée. Les états SYSCOHADA (compte de résultat, bilan) arriveront à l'étape 7.",
        )}
      </p>
    </section>
  );
}
