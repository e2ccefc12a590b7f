// The inventory screen: start a count of a store, count by scan or by typing (each change is
// saved at once), follow the progress and the differences, and validate with the supervisor's
// permission. The server finds the scanned article, keeps the counts and writes the adjustments.
import type { JSX } from 'preact';
import { useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir, confirmer } from '../../commun/messages';
import { Pagination } from '../../commun/pagination';
import { formaterDateHeure, formaterMontant, formaterNombre, formaterNombreSigne } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import type { DonneesInventaire, InventaireEnCours, LigneCompte } from './types';

/** The typed count: a number, or null when the field is emptied. */
function compteSaisi(texte: string): number | null {
  if (texte.trim() === '') return null;
  const n = Number(texte);
  return Number.isFinite(n) ? n : null;
}

export function Inventaire({ afficherMessage }: ProprietesEcran) {
  const [magasinId, setMagasinId] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [saisies, setSaisies] = useState<Record<string, string>>({});
  const [scan, setScan] = useState('');
  // Saves go one after the other, so that the last value typed is the one kept.
  const file = useRef<Promise<unknown>>(Promise.resolve());

  const [page, setPage] = useState(0);
  const parametres: Record<string, string> = { page: String(page) };
  if (magasinId) parametres.magasinId = magasinId;
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesInventaire>('inventaire', parametres, [
    magasinId,
    page,
  ]);

  const enFile = (travail: () => Promise<unknown>) => {
    const suite = file.current.then(travail, travail);
    file.current = suite.catch(() => undefined);
    return suite;
  };

  const commencer = async () => {
    setErreur(null);
    try {
      await executerAction('commencerInventaire', { magasinId: donnees?.magasinId ?? magasinId });
      setSaisies({});
      setPage(0);
      relire();
    } catch (e) {
      setErreur(t(messageDe(e)));
    }
  };

  const compter = (inv: InventaireEnCours, ligne: LigneCompte, texte: string) => {
    setSaisies((avant) => ({ ...avant, [ligne.articleId]: texte }));
    void enFile(() =>
      executerAction('compterInventaire', { inventaireId: inv.id, articleId: ligne.articleId, compte: compteSaisi(texte) }),
    ).then(relire, (e: unknown) => avertir(t(messageDe(e))));
  };

  const scanner = (inv: InventaireEnCours, e: JSX.TargetedKeyboardEvent<HTMLInputElement>) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    const code = scan.trim().toUpperCase();
    setScan('');
    if (code === '') return;
    void enFile(() => executerAction<{ inconnu?: string; lignes?: unknown }>('scannerInventaire', { inventaireId: inv.id, code })).then(
      (reponse) => {
        const r = reponse as { inconnu?: string };
        if (typeof r.inconnu === 'string') {
          void avertir(t('Code inconnu ou article non stocké : {1}', { 1: r.inconnu }));
          return;
        }
        // The scanned line shows the stored count again, not what was typed before.
        setSaisies({});
        relire();
      },
      (err: unknown) => avertir(t(messageDe(err))),
    );
  };

  const valider = async (inv: InventaireEnCours) => {
    if (!(await confirmer(t('Valider l\'inventaire ? Les écarts deviendront des ajustements de stock.')))) return;
    try {
      await file.current;
      await executerAction('validerInventaire', { inventaireId: inv.id });
      setSaisies({});
      afficherMessage(t('Inventaire {1} validé', { 1: inv.numero }));
      relire();
    } catch (e) {
      await avertir(t(messageDe(e)));
    }
  };

  const inv = donnees?.inventaire ?? null;
  const total = inv?.pageLignes.nombreLignes ?? 0;
  // The server sends the values at cost only to a role that may see costs.
  const ecartTotal = inv?.ecartTotal;

  return (
    <div class="inventaire">
      <section class="panel">
        <div class="barreStocks">
          {donnees && donnees.magasins.length > 1 && (
            <label class="champ choixMagasin">
              <span>{t('Magasin')}</span>
              <select aria-label={t('Magasin')} value={donnees.magasinId} onChange={(e) => {
                  setMagasinId(e.currentTarget.value);
                  setPage(0);
                }}>
                {donnees.magasins.map((m) => (
                  <option key={m.id} value={m.id}>
                    {m.nom}
                  </option>
                ))}
              </select>
            </label>
          )}
          <span class="espaceur" />
          {donnees && !inv && (
            <button type="button" class="bouton principal" onClick={() => void commencer()}>
              {t('Commencer un inventaire')}
            </button>
          )}
        </div>

        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}
        {erreur !== null && (
          <p class="alerteStock" role="alert">
            {erreur}
          </p>
        )}

        {donnees && !inv && <p class="videStocks">{t('Aucun inventaire en cours pour ce magasin.')}</p>}

        {inv && (
          <>
            <h3 data-testid="progression-inventaire">
              {`${inv.numero} · ${t('{1} compté(s) sur {2}', { 1: inv.comptes, 2: total })}`}
            </h3>
            <div
              class="progressionInventaire"
              role="progressbar"
              aria-label={t('Progression du comptage')}
              aria-valuemin={0}
              aria-valuemax={total}
              aria-valuenow={inv.comptes}
            >
              <div style={{ width: `${total > 0 ? (inv.comptes / total) * 100 : 0}%` }} />
            </div>
            <input
              type="text"
              class="scanInventaire"
              data-testid="scan-inventaire"
              aria-label={t('Compter à la douchette : chaque scan ajoute 1')}
              placeholder={t('Compter à la douchette : chaque scan ajoute 1')}
              value={scan}
              onInput={(e) => setScan(e.currentTarget.value)}
              onKeyDown={(e) => scanner(inv, e)}
            />
            <table class="tableDonnees">
              <thead>
                <tr>
                  <th>{t('Article')}</th>
                  <th>{t('Attendu')}</th>
                  <th>{t('Compté')}</th>
                  <th>{t('Écart')}</th>
                  {ecartTotal !== undefined && <th>{t('Écart en valeur')}</th>}
                </tr>
              </thead>
              <tbody>
                {inv.lignes.map((l) => (
                  <tr key={l.articleId}>
                    <td>
                      <strong>{l.nom}</strong>
                      <br />
                      <small>{l.code}</small>
                    </td>
                    <td class="n">{formaterNombre(l.attendu)}</td>
                    <td class="n">
                      <input
                        type="number"
                        min="0"
                        step="any"
                        class="champCompte"
                        data-testid={`compte-${l.code}`}
                        aria-label={`${t('Compté')} ${l.nom}`}
                        value={saisies[l.articleId] ?? (l.compte === null ? '' : String(l.compte))}
                        onInput={(e) => compter(inv, l, e.currentTarget.value)}
                      />
                    </td>
                    <td class={l.ecart !== null && l.ecart !== 0 ? 'n ecartNonNul' : 'n'} data-testid={`ecart-${l.code}`}>
                      {l.ecart === null ? '' : formaterNombreSigne(l.ecart)}
                    </td>
                    {ecartTotal !== undefined && (
                      <td class="n">{l.ecart === null || l.ecart === 0 ? '' : formaterMontant(l.valeurEcart)}</td>
                    )}
                  </tr>
                ))}
              </tbody>
            </table>
            <Pagination etat={inv.pageLignes} libelle={t('Lignes du comptage')} changer={setPage} />
            <p class="totalInventaire">
              {ecartTotal !== undefined
                ? `${t('Écart total en valeur')} : ${formaterMontant(ecartTotal)}. ${t('Les articles non comptés ne sont pas modifiés.')}`
                : t('Les articles non comptés ne sont pas modifiés.')}
            </p>
            {donnees?.peutValider ? (
              <button type="button" class="bouton principal" onClick={() => void valider(inv)}>
                {t('Valider l\'inventaire')}
              </button>
            ) : (
              <p class="avisComptage">{t('Le comptage est enregistré. Un responsable le validera.')}</p>
            )}
          </>
        )}
      </section>

      {donnees && donnees.valides.length > 0 && (
        <section class="panel">
          <h3>{t('Inventaires validés')}</h3>
          <ul class="listeValides">
            {donnees.valides.map((v) => (
              <li key={v.id}>
                <strong>{v.numero}</strong>
                {` · ${formaterDateHeure(v.date)} · ${v.magasin} · ${t('{1} écart(s)', { 1: v.ecarts })}`}
              </li>
            ))}
          </ul>
        </section>
      )}
    </div>
  );
}
