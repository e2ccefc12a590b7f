#include "equipe/personnel.hpp"

#include "core/cles.hpp"
#include "core/fiches_typees.hpp"
#include "core/store.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

bool estMarque(std::string_view texte) {
  return texte == kPresent || texte == kAbsent || texte == kDemiJournee;
}

}  // namespace

std::string clePresence(std::string_view employeId, std::string_view jour) {
  std::string cle(employeId);
  cle += '|';
  cle += jour;
  return cle;
}

Employe lireEmploye(const json& fiche) { return lireMembres<Employe>(fiche); }
json versJson(const Employe& employe) { return ecrireMembres(employe); }
Tache lireTache(const json& fiche) { return lireMembres<Tache>(fiche); }
json versJson(const Tache& tache) { return ecrireMembres(tache); }
Avance lireAvance(const json& fiche) { return lireMembres<Avance>(fiche); }
json versJson(const Avance& avance) { return ecrireMembres(avance); }

Presences lirePresences(const json& objet) {
  Presences p;
  if (!objet.is_object()) return p;
  for (auto it = objet.begin(); it != objet.end(); ++it) {
    if (it->is_string() && estMarque(it->get_ref<const std::string&>())) {
      p.marques.emplace(it.key(), it->get<std::string>());
    }
  }
  return p;
}

json versJson(const Presences& presences) {
  json objet = json::object();
  for (const auto& [cle, marque] : presences.marques) objet[cle] = marque;
  return objet;
}

std::shared_ptr<const std::vector<Employe>> lireEmployes(const Store& store) {
  return vueCollection<Employe>(store, cles::employes, lireMembres<Employe>);
}

std::shared_ptr<const std::vector<Tache>> lireTaches(const Store& store) {
  return vueCollection<Tache>(store, cles::taches, lireMembres<Tache>);
}

std::shared_ptr<const std::vector<Avance>> lireAvances(const Store& store) {
  return vueCollection<Avance>(store, cles::avances, lireMembres<Avance>);
}

std::shared_ptr<const Presences> lirePresences(const Store& store) {
  return store.vueTypee<Presences>(cles::presences, [](const Store& s) {
    const std::optional<std::string> texte = s.texte(cles::presences);
    if (!texte) return Presences{};
    return lirePresences(json::parse(*texte, nullptr, false));
  });
}

}  // namespace kelvo
