// The sales panel: today's and the week's sales, the money received, what clients owe, and the
// best sellers of the week.
import { formaterJourLong, formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { Figure } from './figure';
import { ligneDesRetards } from './textes';
import type { DonneesTableauDeBord, MeilleurArticle } from './types';

interface Proprietes {
  donnees: DonneesTableauDeBord;
  /** what opens that module, nothing when the role cannot open it */
  lienVers(id: string): (() => void) | undefined;
}

function MeilleursArticles({ meilleurs }: { meilleurs: readonly MeilleurArticle[] }) {
  return (
    <div class="topArticles">
      <h3>{t('Ce qui se vend le mieux cette semaine')}</h3>
      {meilleurs.map((m, i) => (
        <div key={i} class="barreTop">
          <span class="barreLibelle">{m.libelle}</span>
          <span class="barreFond" aria-hidden="true">
            <span class="barreRemplie" style={{ width: `${m.largeur}%` }} />
          </span>
          <span class="barreMontant">{formaterMontant(m.montant)}</span>
        </div>
      ))}
    </div>
  );
}

export function PanneauVentes({ donnees: d, lienVers }: Proprietes) {
  return (
    <section class="panel panneauVentes" aria-labelledby="titre-aujourdhui">
      <h2 id="titre-aujourdhui">{`${t("Aujourd'hui")} · ${formaterJourLong(d.jour)}`}</h2>
      <div class="statsLigne">
        <Figure
          libelle={t('Ventes du jour')}
          valeur={formaterMontant(d.ventesJour)}
          ligne={t('{1} vente(s)', { 1: formaterNombre(d.nombreJour) })}
          testId="ventes-jour"
          ouvrir={lienVers('ventes-achats')}
        />
        <Figure libelle={t('Argent encaissé')} valeur={formaterMontant(d.encaisseJour)} ouvrir={lienVers('caisse')} />
        <Figure
          libelle={t('Ventes de la semaine')}
          valeur={formaterMontant(d.ventesSemaine)}
          ouvrir={lienVers('ventes-achats')}
        />
        <Figure
          libelle={t('Crédits à recevoir')}
          valeur={formaterMontant(d.credits)}
          ligne={ligneDesRetards(d.clientsEnRetard)}
          alerte={d.clientsEnRetard > 0}
          testId="credits"
          ouvrir={lienVers('clients')}
        />
      </div>
      {d.meilleurs.length > 0 && <MeilleursArticles meilleurs={d.meilleurs} />}
    </section>
  );
}
