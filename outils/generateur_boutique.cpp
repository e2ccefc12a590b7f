/*
 * Builds a whole shop in memory, then writes it into a new Store. The folder is checked first;
 * master records, trade and finances are then generated in that order, since each step reads the
 * results of those before it. The Store is opened only once all of them are ready.
 */
#include "outils/generateur_boutique.hpp"

#include <sys/stat.h>

#include <system_error>

#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "outils/generateur_activite.hpp"
#include "outils/generateur_ecriture.hpp"
#include "outils/generateur_finances.hpp"
#include "outils/generateur_referentiel.hpp"

namespace kelvo {

namespace {

void preparerDossier(const std::filesystem::path& dossier) {
  std::error_code erreur;
  std::filesystem::create_directories(dossier, erreur);
  if (erreur || !std::filesystem::is_directory(dossier)) {
    throw ErreurMetier("Impossible de créer le dossier de données : " + dossier.string());
  }
  // Business data is private to its owner, as the program keeps its own folder.
  ::chmod(dossier.c_str(), 0700);
  if (std::filesystem::exists(fichierStore(dossier))) {
    throw ErreurMetier("Ce dossier contient déjà des données : " + dossier.string());
  }
}

// The day number of the local calendar date of an instant.
std::int64_t numeroDuJourLocal(std::int64_t ms) {
  int annee = 1970, mois = 1, jour = 1;
  // Goes through the local date because, one hour ahead of UTC, 23:30 UTC already belongs to the
  // next day.
  lireJour(jourLocal(ms), annee, mois, jour);
  return numeroDeJour(annee, mois, jour);
}

}  // namespace

std::filesystem::path fichierStore(const std::filesystem::path& dossier) {
  // The check for existing data and the opening both use this path; under another name, folders
  // already filled would look empty.
  return dossier / "kelvo-dubri.sqlite";
}

BilanBoutique genererBoutiqueAvecBilan(const std::filesystem::path& dossier,
                                       const ParametresBoutique& p) {
  preparerDossier(dossier);
  const std::int64_t finMs = p.finMs ? *p.finMs : horlogeSysteme().maintenantMs();
  // At least one year, leap days ignored: ending on 2026-02-10 with 1 year, trade runs from
  // 2025-02-10 to 2026-02-09.
  const int jours = 365 * std::max(1, p.annees);
  // Whole days of trade, the last one ending before the end instant's day.
  const std::int64_t premierJour = numeroDuJourLocal(finMs) - jours;
  int annee, mois, jour;
  jourDuNumero(premierJour, annee, mois, jour);
  const std::int64_t debutMs = instantLocal(annee, mois, jour, 0, 0, 0);

  // Each generator has its own random stream, so an extra draw in one does not shift the draws of
  // the next. The added 1, 2 and 3 keep the seeds apart even when graine is 0.
  Hasard hasardReferentiel(p.graine * 0x9e3779b97f4a7c15ULL + 1);
  const Referentiel referentiel = genererReferentiel(p, debutMs, finMs, hasardReferentiel);
  Hasard hasardActivite(p.graine * 0xbf58476d1ce4e5b9ULL + 2);
  Activite activite = genererActivite(referentiel, p, premierJour, jours, hasardActivite);
  Hasard hasardFinances(p.graine * 0x94d049bb133111ebULL + 3);
  Finances finances = genererFinances(referentiel, activite, p, premierJour, jours, hasardFinances);

  BilanBoutique bilan;
  auto store = Store::ouvrir(fichierStore(dossier));
  ecrireReferentiel(*store, referentiel, bilan);
  ecrireActivite(*store, referentiel, activite, p.graine, bilan);
  ecrireFinances(*store, finances, p.graine, bilan);
  return bilan;
}

void genererBoutique(const std::filesystem::path& dossier, const ParametresBoutique& p) {
  genererBoutiqueAvecBilan(dossier, p);
}

}  // namespace kelvo
