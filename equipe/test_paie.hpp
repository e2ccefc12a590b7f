/*
 * Gives payroll tests their starting data and a way to read refusals and balances. Employees are
 * first gathered in memory and reach the store only through enregistrerEmployes, so a test calls
 * it after its last change to them. Marks, tasks and advances are written at once. The records are
 * built directly and do not pass through the staff forms, so the checks made there are not run.
 */
#pragma once
// For the payroll tests: a shop with a few employees, their attendance, task work and advances
// stored as the staff register stores them, in a real Store, on a fixed day of December 2026.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "equipe/personnel.hpp"
#include "finances/livres.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

// Turns a refusal into its sentence, so that a test can compare one string. An exception of
// another type is not caught and fails the test.
template <class F>
std::string refusPaie(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

class BoutiquePaie : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Wednesday 2 December 2026, 10:00 in Niamey.
  Horloge horloge = horlogeFixe(instantLocal(2026, 12, 2, 10, 0, 0));
  std::vector<Employe> employes;

  // The reference points into the vector, and the next call may move its elements, so adjust the
  // employee before adding another.
  Employe& embaucher(std::string nom, std::string typePaie, std::int64_t montant) {
    Employe e;
    e.id = "emp-" + std::to_string(employes.size() + 1);
    e.code = "EMP-000" + std::to_string(employes.size() + 1);
    e.nom = std::move(nom);
    e.typePaie = std::move(typePaie);
    e.montantBase = montant;
    e.dateEntree = "2025-03-01";
    employes.push_back(e);
    return employes.back();
  }
  // Writes the register as it stands.
  void enregistrerEmployes() {
    std::vector<Fiche> fiches;
    for (const Employe& e : employes) fiches.push_back(versFiche(versJson(e)));
    ASSERT_TRUE(store->remplacerCollection(cles::employes, fiches));
  }
  void noter(const std::string& employeId, const std::vector<std::string>& jours,
             const std::string& marque) {
    auto actuelles = lirePresences(*store);
    // The marks are changed on a copy and written back whole, which keeps those of other employees
    // and days.
    Presences p = *actuelles;
    for (const std::string& j : jours) p.marques[clePresence(employeId, j)] = marque;
    ASSERT_TRUE(store->ecrireTexte(cles::presences, versJson(p).dump()));
  }
  void tache(const std::string& employeId, const std::string& jour, double quantite) {
    Tache t;
    // The id is made from the employee, day and quantity, so two tasks equal in all three would
    // share it.
    t.id = "t-" + employeId + "-" + jour + "-" + std::to_string(quantite);
    t.employeId = employeId;
    t.date = jour;
    t.quantite = quantite;
    enregistrerEnTete(*store, cles::taches, {versJson(t)});
  }
  void avance(const std::string& employeId, std::int64_t montant, std::string mode = "totalite",
              std::int64_t tranche = 0) {
    Avance a;
    a.id = "ava-" + employeId + "-" + std::to_string(montant);
    a.numero = "AVA-2026-00000" + std::to_string(montant % 7);
    a.date = isoUtc(horloge.maintenantMs());
    a.employeId = employeId;
    a.montant = montant;
    a.mode = std::move(mode);
    a.tranche = tranche;
    a.compteId = "caisse";
    enregistrerEnTete(*store, cles::avances, {versJson(a)});
  }
  std::int64_t solde(const std::string& compteId) {
    return soldesEnregistres(*store, lireComptes(*store))[compteId];
  }
};

}  // namespace kelvo
