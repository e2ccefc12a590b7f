// One loan's schedule as the server computes it, its paid rows marked, and its CSV export.
import { useEffect, useState } from 'preact/hooks';
import { calculer, demanderDocument, messageDe } from '../../api';
import { Dialogue } from '../../commun/dialogue';
import { formaterDate, formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { exporterCsv } from '../../impression/exporter-csv';
import type { EcheancierPret, PretEcran } from './types';

interface Proprietes {
  pret: PretEcran;
  fermer(): void;
  afficherMessage(texte: string): void;
}

const ID_TITRE = 'titre-echeancier';

export function DialogueEcheancier({ pret, fermer, afficherMessage }: Proprietes) {
  const [echeancier, setEcheancier] = useState<EcheancierPret | null>(null);
  const [erreur, setErreur] = useState<string | null>(null);

  useEffect(() => {
    calculer<EcheancierPret>('echeancierPret', { pretId: pret.id }).then(setEcheancier, (e: unknown) =>
      setErreur(t(messageDe(e))),
    );
  }, [pret.id]);

  const exporter = () =>
    void exporterCsv(
      echeancier?.nomFichier ?? 'echeancier.csv',
      async () => (await demanderDocument<{ contenu: string }>('echeancierCsv', { pretId: pret.id })).contenu,
      afficherMessage,
    );

  return (
    <Dialogue
      idTitre={ID_TITRE}
      surtitre={t('ÉCHÉANCIER')}
      titre={`${pret.numero} · ${pret.preteur}`}
      classe="dialogueEcheancier"
      fond="clic"
      boutonFermer
      fermer={fermer}
    >
      <div class="modalCorps">
        {erreur !== null && (
          <p class="erreurFormulaire" role="alert">
            {erreur}
          </p>
        )}
        {echeancier && (
          <div class="defilementEcheancier">
            <table class="tableDonnees tableEcheancier">
              <thead>
                <tr>
                  <th class="n">{t('N°')}</th>
                  <th>{t('Date')}</th>
                  <th class="n">{t('Capital')}</th>
                  <th class="n">{t('Intérêts')}</th>
                  <th class="n">{t('Échéance')}</th>
                  <th class="n">{t('Restant dû après')}</th>
                  <th>
                    <span class="horsEcran">{t('État')}</span>
                  </th>
                </tr>
              </thead>
              <tbody>
                {echeancier.lignes.map((l) => (
                  <tr key={l.n} class={l.payee ? 'payee' : undefined}>
                    <td class="n">{l.n}</td>
                    <td>{formaterDate(l.date)}</td>
                    <td class="n">{formaterMontant(l.capital)}</td>
                    <td class="n">{formaterMontant(l.interets)}</td>
                    <td class="n">
                      <strong>{formaterMontant(l.total)}</strong>
                    </td>
                    <td class="n">{formaterMontant(l.restant)}</td>
                    <td>{l.payee && <span class="badgePret paye">{t('Payée')}</span>}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
        <div class="modalActions">
          <button type="button" class="bouton" onClick={fermer}>
            {t('Fermer')}
          </button>
          <button type="button" class="bouton principal" disabled={!echeancier} onClick={exporter}>
            {t('Exporter (CSV)')}
          </button>
        </div>
      </div>
    </Dialogue>
  );
}
