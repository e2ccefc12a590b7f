/*
 * Sets this computer's business beside the entities imported from backups, one row each, then adds
 * a total. The local summary is computed at the given instant, while those of the entities are
 * read as stored. Removing an entity ends by building the same screen again, so the caller gets
 * the new rows and total in one answer.
 */
#include "analyse/ecran_multi_entreprises.hpp"

#include <string>
#include <vector>

#include "analyse/multi_entreprises.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr const char* kEntiteIntrouvable = "Cette entreprise n'est plus dans la vue d'ensemble.";

json valeursDe(const ResumeEntreprise& r) {
  json valeurs = json::object();
  // Each indicator holds a pointer to its field of the summary, so titles, rows and total all
  // follow the list from indicateurs and share its keys.
  for (const Indicateur& i : indicateurs()) valeurs[std::string(i.cle)] = r.*(i.champ);
  return valeurs;
}

json ecran(Contexte& contexte, const json&) {
  return ecranMultiEntreprises(contexte.store, contexte.horloge.maintenantMs());
}

json actionRetirer(Contexte& contexte, const json& arguments) {
  const std::string id = referenceSaisie(arguments, "id", kEntiteIntrouvable);
  // An entity already removed, for instance from another window, gives a business error instead of
  // a silent success.
  if (id.empty() || !contexte.store.ficheParId(cles::entites, id)) {
    throw ErreurMetier(kEntiteIntrouvable);
  }
  retirerEntite(contexte.store, id);
  return ecranMultiEntreprises(contexte.store, contexte.horloge.maintenantMs());
}

}  // namespace

json ecranMultiEntreprises(const Store& store, std::int64_t maintenantMs) {
  json titres = json::array();
  for (const Indicateur& i : indicateurs()) titres.push_back({{"cle", i.cle}, {"titre", i.titre}});

  // The local summary goes in first: the row below reads it through front(), and total.nombre
  // counts it, so two entities give 3.
  std::vector<ResumeEntreprise> resumes{resumeDuStore(store, maintenantMs)};
  json lignes = json::array();
  lignes.push_back({{"id", nullptr},
                    {"nom", resumes.front().nom},
                    {"source", "local"},
                    {"sauvegardeDu", nullptr},
                    {"valeurs", valeursDe(resumes.front())}});
  for (const Entite& e : lireEntites(store)) {
    lignes.push_back({{"id", e.id},
                      {"nom", e.nom},
                      {"source", "sauvegarde"},
                      {"sauvegardeDu", e.sauvegardeDu},
                      {"valeurs", valeursDe(e.resume)}});
    resumes.push_back(e.resume);
  }
  // A plain sum: sales and debts between the owner's own businesses are not taken out.
  json total = json::object();
  for (const Indicateur& i : indicateurs()) {
    std::int64_t somme = 0;
    // Added through somme bornée rather than +, as amounts from several businesses pile up in one
    // 64-bit integer.
    for (const ResumeEntreprise& r : resumes) somme = sommeBornee(somme, r.*(i.champ));
    total[std::string(i.cle)] = somme;
  }
  return {{"indicateurs", std::move(titres)},
          {"lignes", std::move(lignes)},
          {"total", {{"nombre", resumes.size()}, {"valeurs", std::move(total)}}}};
}

void enregistrerRoutesMultiEntreprises(Routes& routes) {
  routes.ecrans[kModuleMultiEntreprises] = Route{ecran, kModuleMultiEntreprises, ""};
  routes.actions["retirerEntite"] = Route{actionRetirer, kModuleMultiEntreprises, ""};
}

}  // namespace kelvo
