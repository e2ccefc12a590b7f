#pragma once
// The key table of the Store: every key the application writes, with the name the rest of the
// program uses for it and the kind of value it holds. The Store keeps collections as one row per
// record; every other kind is one raw JSON text.
#include <array>
#include <string_view>

namespace kelvo {

// Kind of value held under a key.
enum class Genre {
  collection,     // JSON array of objects, each with a string id
  liste,          // JSON array read without the id filter
  listeDeTextes,  // JSON array of strings
  fiche,          // one JSON object read over defaults
  table,          // one JSON object whose member names are composite keys
  valeur,         // any other single value (a code, a number, a switch, a file's content)
};

namespace cles {
inline constexpr std::string_view structure = "kelvo-dubri-structure";
inline constexpr std::string_view utilisateurs = "kelvo-dubri-utilisateurs-v1";
inline constexpr std::string_view articles = "kelvo-dubri-articles-v1";
inline constexpr std::string_view clients = "kelvo-dubri-clients-v1";
inline constexpr std::string_view ventes = "kelvo-dubri-ventes-v1";
inline constexpr std::string_view encaissements = "kelvo-dubri-encaissements-v1";
inline constexpr std::string_view journal = "kelvo-dubri-journal-v1";
inline constexpr std::string_view magasins = "kelvo-dubri-magasins-v1";
inline constexpr std::string_view mouvements = "kelvo-dubri-mouvements-v1";
inline constexpr std::string_view fournisseurs = "kelvo-dubri-fournisseurs-v1";
inline constexpr std::string_view achats = "kelvo-dubri-achats-v1";
inline constexpr std::string_view paiementsFournisseurs = "kelvo-dubri-paiements-fournisseurs-v1";
inline constexpr std::string_view inventaires = "kelvo-dubri-inventaires-v1";
inline constexpr std::string_view documents = "kelvo-dubri-documents-v1";
inline constexpr std::string_view comptes = "kelvo-dubri-comptes-v1";
inline constexpr std::string_view operations = "kelvo-dubri-operations-v1";
inline constexpr std::string_view creancesPerdues = "kelvo-dubri-creances-perdues-v1";
inline constexpr std::string_view prets = "kelvo-dubri-prets-v1";
inline constexpr std::string_view obligations = "kelvo-dubri-obligations-fiscales-v1";
inline constexpr std::string_view rapprochements = "kelvo-dubri-rapprochements-v1";
inline constexpr std::string_view projet = "kelvo-dubri-projet-v1";
inline constexpr std::string_view demarches = "kelvo-dubri-demarches-v1";
inline constexpr std::string_view planAffaires = "kelvo-dubri-plan-affaires-v1";
inline constexpr std::string_view partagesPlan = "kelvo-dubri-plan-partages-v1";
inline constexpr std::string_view coffre = "kelvo-dubri-coffre-v1";
inline constexpr std::string_view fichesLues = "kelvo-dubri-fiches-lues-v1";
inline constexpr std::string_view employes = "kelvo-dubri-employes-v1";
inline constexpr std::string_view presences = "kelvo-dubri-presences-v1";
inline constexpr std::string_view taches = "kelvo-dubri-taches-v1";
inline constexpr std::string_view avances = "kelvo-dubri-avances-v1";
inline constexpr std::string_view bulletins = "kelvo-dubri-bulletins-v1";
inline constexpr std::string_view bareme = "kelvo-dubri-bareme-paie-v1";
inline constexpr std::string_view entites = "kelvo-dubri-entites-v1";
inline constexpr std::string_view evenementsPrevision = "kelvo-dubri-previsions-evenements-v1";
inline constexpr std::string_view importsTelephone = "kelvo-dubri-imports-telephone-v1";

// Single values and auxiliary entries.
inline constexpr std::string_view pays = "kelvo-dubri-pays";
inline constexpr std::string_view langue = "kelvo-dubri-langue";
inline constexpr std::string_view verrouillageMinutes = "kelvo-dubri-verrouillage-minutes";
inline constexpr std::string_view gerantVoitSalaires = "kelvo-dubri-gerant-voit-salaires";
inline constexpr std::string_view codeSecours = "kelvo-dubri-code-secours-v1";
inline constexpr std::string_view relais = "kelvo-dubri-relais-v1";
inline constexpr std::string_view sauvegardeDerniere = "kelvo-dubri-sauvegarde-derniere";
inline constexpr std::string_view sauvegardeDerniereAuto = "kelvo-dubri-sauvegarde-derniere-auto";
inline constexpr std::string_view sauvegardeAutoActive = "kelvo-dubri-sauvegarde-auto-active";
// A vault file kept in the Store when no host is present: this prefix followed by its name.
inline constexpr std::string_view prefixeCoffreFichier = "kelvo-dubri-coffre-fichier-";
// Every key starts with this.
inline constexpr std::string_view prefixe = "kelvo-dubri-";
}  // namespace cles

// One line of the key table: the name the program uses, the key, the kind of value.
struct EntreeCle {
  std::string_view nom;
  std::string_view cle;
  Genre genre;
};

inline constexpr std::array tableDesCles{
    EntreeCle{"structure", cles::structure, Genre::fiche},
    EntreeCle{"utilisateurs", cles::utilisateurs, Genre::liste},
    EntreeCle{"articles", cles::articles, Genre::collection},
    EntreeCle{"clients", cles::clients, Genre::collection},
    EntreeCle{"ventes", cles::ventes, Genre::collection},
    EntreeCle{"encaissements", cles::encaissements, Genre::collection},
    EntreeCle{"journal", cles::journal, Genre::collection},
    EntreeCle{"magasins", cles::magasins, Genre::collection},
    EntreeCle{"mouvements", cles::mouvements, Genre::collection},
    EntreeCle{"fournisseurs", cles::fournisseurs, Genre::collection},
    EntreeCle{"achats", cles::achats, Genre::collection},
    EntreeCle{"paiementsFournisseurs", cles::paiementsFournisseurs, Genre::collection},
    EntreeCle{"inventaires", cles::inventaires, Genre::collection},
    EntreeCle{"documents", cles::documents, Genre::collection},
    EntreeCle{"comptes", cles::comptes, Genre::collection},
    EntreeCle{"operations", cles::operations, Genre::collection},
    EntreeCle{"creancesPerdues", cles::creancesPerdues, Genre::collection},
    EntreeCle{"prets", cles::prets, Genre::collection},
    EntreeCle{"obligations", cles::obligations, Genre::collection},
    EntreeCle{"rapprochements", cles::rapprochements, Genre::collection},
    EntreeCle{"projet", cles::projet, Genre::fiche},
    EntreeCle{"demarches", cles::demarches, Genre::liste},
    EntreeCle{"planAffaires", cles::planAffaires, Genre::fiche},
    EntreeCle{"partagesPlan", cles::partagesPlan, Genre::collection},
    EntreeCle{"coffre", cles::coffre, Genre::collection},
    EntreeCle{"fichesLues", cles::fichesLues, Genre::listeDeTextes},
    EntreeCle{"employes", cles::employes, Genre::collection},
    EntreeCle{"presences", cles::presences, Genre::table},
    EntreeCle{"taches", cles::taches, Genre::collection},
    EntreeCle{"avances", cles::avances, Genre::collection},
    EntreeCle{"bulletins", cles::bulletins, Genre::collection},
    EntreeCle{"bareme", cles::bareme, Genre::fiche},
    EntreeCle{"entites", cles::entites, Genre::collection},
    EntreeCle{"evenementsPrevision", cles::evenementsPrevision, Genre::collection},
    EntreeCle{"importsTelephone", cles::importsTelephone, Genre::table},
    EntreeCle{"pays", cles::pays, Genre::valeur},
    EntreeCle{"langue", cles::langue, Genre::valeur},
    EntreeCle{"verrouillageMinutes", cles::verrouillageMinutes, Genre::valeur},
    EntreeCle{"gerantVoitSalaires", cles::gerantVoitSalaires, Genre::valeur},
    EntreeCle{"codeSecours", cles::codeSecours, Genre::fiche},
    EntreeCle{"relais", cles::relais, Genre::valeur},
    EntreeCle{"sauvegardeDerniere", cles::sauvegardeDerniere, Genre::valeur},
    EntreeCle{"sauvegardeDerniereAuto", cles::sauvegardeDerniereAuto, Genre::valeur},
    EntreeCle{"sauvegardeAutoActive", cles::sauvegardeAutoActive, Genre::valeur},
};

// The kind of value under a key; a key outside the table (a vault file, an unknown entry of a
// restored backup) holds a single value.
constexpr Genre genreDe(std::string_view cle) {
  for (const auto& entree : tableDesCles) {
    if (entree.cle == cle) return entree.genre;
  }
  return Genre::valeur;
}

// The key of a name of the table ("ventes" → "kelvo-dubri-ventes-v1"), or empty when unknown.
constexpr std::string_view cleDuNom(std::string_view nom) {
  for (const auto& entree : tableDesCles) {
    if (entree.nom == nom) return entree.cle;
  }
  return {};
}

}  // namespace kelvo
