#pragma once
// One declaration per record: a record type lists its members once, in a static `membres()`
// table (JSON name, pointer to the field, and when it is written or indexed), and its reader,
// writer, list of known members and indexed columns all come from that table. So a member can
// never be read by one function and forgotten by another.
//
//   struct Paiement {
//     std::string id, date;
//     std::int64_t montant = 0;
//     nlohmann::json autres;
//     static constexpr auto membres() {
//       return std::tuple{membre("id", &Paiement::id), membre("date", &Paiement::date).indexe(),
//                         membre("montant", &Paiement::montant), inconnus(&Paiement::autres)};
//     }
//   };
//   Paiement p = lireMembres<Paiement>(json);   json j = ecrireMembres(p);
//
// Reading is tolerant: a member that is missing or of another type keeps the field's default
// (the value the struct gives it); amounts (std::int64_t) are rounded to whole units, halves
// upward; elements of a list that are not of the element's kind are skipped. Writing emits every
// member (an optional one as null when empty; one declared with siEcrit only when its condition
// holds) over the unknown members kept from reading, which a known name always overrides.
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"

namespace kelvo {

template <class T, class V>
struct Membre {
  std::string_view nom;
  V T::*champ;
  bool (*ecrireSi)(const T&) = nullptr;  // written only when this says so; null: always
  bool indexeLe = false;                 // a column of the record's index table

  // The member becomes a column of the index table (see colonnesIndexees).
  constexpr Membre indexe() const {
    Membre m = *this;
    m.indexeLe = true;
    return m;
  }
  // The member is written only when the predicate holds for the record.
  constexpr Membre siEcrit(bool (*condition)(const T&)) const {
    Membre m = *this;
    m.ecrireSi = condition;
    return m;
  }
};

// Where the members the program does not know are kept, so that a rewrite loses nothing.
template <class T>
struct MembresInconnus {
  nlohmann::json T::*champ;
};

template <class T, class V>
constexpr Membre<T, V> membre(std::string_view nom, V T::*champ) {
  return Membre<T, V>{nom, champ};
}
template <class T>
constexpr MembresInconnus<T> inconnus(nlohmann::json T::*champ) {
  return MembresInconnus<T>{champ};
}

template <class T>
T lireMembres(const nlohmann::json& fiche);
template <class T>
nlohmann::json ecrireMembres(const T& valeur);
template <class T>
bool membreConnu(std::string_view nom);

namespace detail_membres {

template <class V>
struct EstVecteur : std::false_type {};
template <class U>
struct EstVecteur<std::vector<U>> : std::true_type {};
template <class V>
struct EstOptionnel : std::false_type {};
template <class U>
struct EstOptionnel<std::optional<U>> : std::true_type {};

template <class U>
concept AMembres = requires { U::membres(); };

// Reads one JSON value into a field; false when the value is not of the field's kind (the field
// then keeps its default).
template <class V>
bool lireValeur(const nlohmann::json& j, V& champ) {
  if constexpr (std::is_same_v<V, std::string>) {
    if (!j.is_string()) return false;
    champ = j.get<std::string>();
  } else if constexpr (std::is_same_v<V, bool>) {
    if (!j.is_boolean()) return false;
    champ = j.get<bool>();
  } else if constexpr (std::is_same_v<V, std::int64_t>) {
    if (!j.is_number()) return false;
    champ = arrondirMontant(j.get<double>());
  } else if constexpr (std::is_same_v<V, double>) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) return false;
    champ = j.get<double>();
  } else if constexpr (std::is_same_v<V, nlohmann::json>) {
    champ = j;
  } else if constexpr (EstOptionnel<V>::value) {
    typename V::value_type lu{};
    if (!lireValeur(j, lu)) {
      champ.reset();
      return j.is_null();
    }
    champ = std::move(lu);
  } else if constexpr (EstVecteur<V>::value) {
    if (!j.is_array()) return false;
    champ.clear();
    for (const auto& element : j) {
      using U = typename V::value_type;
      if constexpr (AMembres<U>) {
        if (element.is_object()) champ.push_back(lireMembres<U>(element));
      } else {
        U lu{};
        if (lireValeur(element, lu)) champ.push_back(std::move(lu));
      }
    }
  } else if constexpr (AMembres<V>) {
    if (!j.is_object()) return false;
    champ = lireMembres<V>(j);
  } else {
    static_assert(sizeof(V) == 0, "type de membre non pris en charge");
  }
  return true;
}

template <class V>
nlohmann::json ecrireValeur(const V& champ) {
  if constexpr (std::is_same_v<V, double>) {
    return nombreJson(champ);
  } else if constexpr (EstOptionnel<V>::value) {
    return champ ? ecrireValeur(*champ) : nlohmann::json(nullptr);
  } else if constexpr (EstVecteur<V>::value) {
    nlohmann::json liste = nlohmann::json::array();
    for (const auto& element : champ) liste.push_back(ecrireValeur(element));
    return liste;
  } else if constexpr (AMembres<V>) {
    return ecrireMembres(champ);
  } else {
    return nlohmann::json(champ);
  }
}

template <class V>
const char* typeSql() {
  if constexpr (std::is_same_v<V, std::int64_t> || std::is_same_v<V, bool>) {
    return "INTEGER";
  } else if constexpr (std::is_same_v<V, double>) {
    return "REAL";
  } else {
    return "TEXT";
  }
}

template <class V>
ValeurSql valeurSql(const V& champ) {
  if constexpr (std::is_same_v<V, std::int64_t>) {
    return champ;
  } else if constexpr (std::is_same_v<V, bool>) {
    return std::int64_t{champ ? 1 : 0};
  } else if constexpr (std::is_same_v<V, double>) {
    return champ;
  } else if constexpr (std::is_same_v<V, std::string>) {
    return champ;
  } else if constexpr (EstOptionnel<V>::value) {
    return champ ? valeurSql(*champ) : ValeurSql(nullptr);
  } else {
    return ecrireValeur(champ).dump();
  }
}

template <class T, class F>
void pourChaque(F&& f) {
  std::apply([&](const auto&... m) { (f(m), ...); }, T::membres());
}

}  // namespace detail_membres

template <class T>
T lireMembres(const nlohmann::json& fiche) {
  T valeur{};
  if (!fiche.is_object()) return valeur;
  detail_membres::pourChaque<T>([&](const auto& m) {
    using M = std::decay_t<decltype(m)>;
    if constexpr (std::is_same_v<M, MembresInconnus<T>>) {
      nlohmann::json inconnus;
      for (auto it = fiche.begin(); it != fiche.end(); ++it) {
        if (!membreConnu<T>(it.key())) inconnus[it.key()] = it.value();
      }
      valeur.*(m.champ) = std::move(inconnus);
    } else {
      const auto it = fiche.find(m.nom);
      if (it != fiche.end()) detail_membres::lireValeur(*it, valeur.*(m.champ));
    }
  });
  return valeur;
}

template <class T>
nlohmann::json ecrireMembres(const T& valeur) {
  nlohmann::json objet = nlohmann::json::object();
  detail_membres::pourChaque<T>([&](const auto& m) {
    using M = std::decay_t<decltype(m)>;
    if constexpr (std::is_same_v<M, MembresInconnus<T>>) {
      const nlohmann::json& inconnus = valeur.*(m.champ);
      if (inconnus.is_object()) {
        for (auto it = inconnus.begin(); it != inconnus.end(); ++it) objet[it.key()] = it.value();
      }
    }
  });
  detail_membres::pourChaque<T>([&](const auto& m) {
    using M = std::decay_t<decltype(m)>;
    if constexpr (!std::is_same_v<M, MembresInconnus<T>>) {
      if (!m.ecrireSi || m.ecrireSi(valeur)) {
        objet[std::string(m.nom)] = detail_membres::ecrireValeur(valeur.*(m.champ));
      }
    }
  });
  return objet;
}

// True when the record type declares a member of that name.
template <class T>
bool membreConnu(std::string_view nom) {
  bool connu = false;
  detail_membres::pourChaque<T>([&](const auto& m) {
    using M = std::decay_t<decltype(m)>;
    if constexpr (!std::is_same_v<M, MembresInconnus<T>>) connu = connu || m.nom == nom;
  });
  return connu;
}

// The declared members' names, in table order.
template <class T>
std::vector<std::string_view> nomsDesMembres() {
  std::vector<std::string_view> noms;
  detail_membres::pourChaque<T>([&](const auto& m) {
    using M = std::decay_t<decltype(m)>;
    if constexpr (!std::is_same_v<M, MembresInconnus<T>>) noms.push_back(m.nom);
  });
  return noms;
}

// The columns of the record's index table, "name TYPE" for each indexed member, in table order.
template <class T>
std::vector<std::string> colonnesIndexees() {
  std::vector<std::string> colonnes;
  detail_membres::pourChaque<T>([&](const auto& m) {
    using M = std::decay_t<decltype(m)>;
    if constexpr (!std::is_same_v<M, MembresInconnus<T>>) {
      using V = std::decay_t<decltype(std::declval<T>().*(m.champ))>;
      if (m.indexeLe) colonnes.push_back(std::string(m.nom) + " " + detail_membres::typeSql<V>());
    }
  });
  return colonnes;
}

// The values of the indexed members of a record, in the order of colonnesIndexees.
template <class T>
std::vector<ValeurSql> valeursIndexees(const T& valeur) {
  std::vector<ValeurSql> valeurs;
  detail_membres::pourChaque<T>([&](const auto& m) {
    using M = std::decay_t<decltype(m)>;
    if constexpr (!std::is_same_v<M, MembresInconnus<T>>) {
      if (m.indexeLe) valeurs.push_back(detail_membres::valeurSql(valeur.*(m.champ)));
    }
  });
  return valeurs;
}

// The index table of a collection of T: one row per record with its indexed members, and an
// SQL index on each of them. `schema` adds what the owner needs (summaries, compound indexes).
template <class T>
TableDerivee tableIndex(std::string nom, std::string_view cle, int version = 1,
                        std::string schema = {}) {
  TableDerivee t;
  t.nom = nom;
  t.cle = std::string(cle);
  t.version = version;
  t.colonnes = colonnesIndexees<T>();
  for (const std::string& c : t.colonnes) {
    const std::string colonne = c.substr(0, c.find(' '));
    t.schema += "CREATE INDEX IF NOT EXISTS " + nom + "_" + colonne + " ON " + nom + "(" +
                colonne + ");";
  }
  t.schema += schema;
  t.deriver = [](const Fiche& f, LignesDerivees& lignes) {
    const nlohmann::json j = nlohmann::json::parse(f.json, nullptr, false);
    if (j.is_object()) lignes.ajouter(valeursIndexees(lireMembres<T>(j)));
  };
  return t;
}

}  // namespace kelvo
