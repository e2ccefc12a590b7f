// The clients table: one row per listed client, in the server's order (its own, or the column
// the headers asked it to sort by), with what it owes and the actions that apply to it.
import { formaterDate, formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { EnteteTriable, type EtatTri } from '../../commun/tri';
import type { LigneClient } from './types';

const VIDE = '—';

export interface ActionsLigne {
  encaisser(l: LigneClient): void;
  detail(l: LigneClient): void;
  modifier(l: LigneClient): void;
  perte(l: LigneClient): void;
}

interface Proprietes extends ActionsLigne {
  lignes: LigneClient[];
  /** the signed-in user may write off a debt */
  peutAnnuler: boolean;
  tri: EtatTri;
  trier(tri: EtatTri): void;
}

export function TableClients({ lignes, peutAnnuler, tri, trier, ...actions }: Proprietes) {
  const entete = { tri, changer: trier };
  if (lignes.length === 0) return <p class="videClients">{t('Aucun client pour l\'instant.')}</p>;
  return (
    <div class="tableDefilante">
      <table class="tableDonnees tableClients">
        <thead>
          <tr>
            <EnteteTriable cle="nom" {...entete}>
              {t('Client')}
            </EnteteTriable>
            <EnteteTriable cle="telephone" {...entete}>
              {t('Téléphone')}
            </EnteteTriable>
            <EnteteTriable cle="du" classe="m" {...entete}>
              {t('Reste dû')}
            </EnteteTriable>
            <EnteteTriable cle="echeance" {...entete}>
              {t('Échéance')}
            </EnteteTriable>
            <th scope="col">
              <span class="horsEcran">{t('Actions')}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {lignes.map((l) => (
            <Ligne key={l.client.id} ligne={l} peutAnnuler={peutAnnuler} {...actions} />
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Echeance({ ligne }: { ligne: LigneClient }) {
  if (ligne.du <= 0) return null;
  if (ligne.joursRetard > 0) {
    return <span class="retard">{t('En retard de {1} jours', { 1: ligne.joursRetard })}</span>;
  }
  return <>{formaterDate(ligne.echeance)}</>;
}

function Ligne({ ligne, peutAnnuler, encaisser, detail, modifier, perte }: { ligne: LigneClient; peutAnnuler: boolean } & ActionsLigne) {
  const { client, du } = ligne;
  const doit = du > 0;
  return (
    <tr class={ligne.enRetard ? 'ligneRetard' : undefined}>
      <td>
        <strong>{client.nom}</strong>
        <div>
          <small>{client.code}</small>
        </div>
      </td>
      <td>{client.telephone}</td>
      <td class="m" data-testid={`du-${client.nom}`}>
        {doit ? formaterMontant(du) : VIDE}
      </td>
      <td>
        <Echeance ligne={ligne} />
      </td>
      <td>
        <div class="actionsClient">
          {doit && (
            <button type="button" class="bouton petit principal" onClick={() => encaisser(ligne)}>
              {t('Encaisser')}
            </button>
          )}
          <button type="button" class="bouton petit" onClick={() => detail(ligne)}>
            {t('Détail')}
          </button>
          <button type="button" class="bouton petit" onClick={() => modifier(ligne)}>
            {t('Modifier')}
          </button>
          {doit && peutAnnuler && (
            <button
              type="button"
              class="bouton petit danger"
              title={t('Le client ne paiera jamais : la somme devient une perte')}
              onClick={() => perte(ligne)}
            >
              {t('Perte')}
            </button>
          )}
        </div>
      </td>
    </tr>
  );
}
