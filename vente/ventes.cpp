#include "vente/ventes.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "acces/utilisateurs.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/journal_activite.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::array<std::string_view, 17> kMembres{
    "id",    "numero",    "date",    "clientId",  "lignes",         "remise",
    "total", "paye",      "mode",    "echeance",  "vendeur",        "origine",
    "note",  "magasinId", "annulee", "annuleeLe", "motifAnnulation"};

bool membreConnu(std::string_view cle) {
  return std::find(kMembres.begin(), kMembres.end(), cle) != kMembres.end();
}

std::optional<std::string> texteOuNul(const json& objet, const char* membre) {
  const auto it = objet.find(membre);
  if (it == objet.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// ---- fast reading of stored records (simdjson), the same results as lireVente

using Element = simdjson::dom::element;

void lireTexteSimd(Element valeur, std::string& cible) {
  std::string_view s;
  if (valeur.get_string().get(s) == simdjson::SUCCESS) cible.assign(s);
}

void lireTexteOuNulSimd(Element valeur, std::optional<std::string>& cible) {
  std::string_view s;
  if (valeur.get_string().get(s) == simdjson::SUCCESS) cible = std::string(s);
}

bool nombreSimd(Element valeur, double& x) {
  double lu = 0;
  if (valeur.get_double().get(lu) != simdjson::SUCCESS || !std::isfinite(lu)) return false;
  x = lu;
  return true;
}

void lireLigneSimd(Element element, std::vector<LigneVente>& lignes) {
  simdjson::dom::object objet;
  if (element.get_object().get(objet) != simdjson::SUCCESS) return;
  LigneVente l;
  for (const simdjson::dom::key_value_pair membre : objet) {
    const std::string_view cle = membre.key;
    if (cle == "articleId") {
      lireTexteOuNulSimd(membre.value, l.articleId);
    } else if (cle == "libelle") {
      lireTexteSimd(membre.value, l.libelle);
    } else if (cle == "quantite") {
      nombreSimd(membre.value, l.quantite);
    } else if (cle == "prixUnitaire") {
      nombreSimd(membre.value, l.prixUnitaire);
    } else if (cle == "remise") {
      nombreSimd(membre.value, l.remise);
    }
  }
  lignes.push_back(std::move(l));
}

void lireMembreSimd(std::string_view cle, Element valeur, Vente& v) {
  double x = 0;
  if (cle == "numero") {
    lireTexteSimd(valeur, v.numero);
  } else if (cle == "date") {
    lireTexteSimd(valeur, v.date);
  } else if (cle == "clientId") {
    lireTexteOuNulSimd(valeur, v.clientId);
  } else if (cle == "lignes") {
    simdjson::dom::array lignes;
    if (valeur.get_array().get(lignes) == simdjson::SUCCESS) {
      for (Element l : lignes) lireLigneSimd(l, v.lignes);
    }
  } else if (cle == "remise") {
    nombreSimd(valeur, v.remise);
  } else if (cle == "total") {
    if (nombreSimd(valeur, x)) v.total = arrondirMontant(x);
  } else if (cle == "paye") {
    if (nombreSimd(valeur, x)) v.paye = arrondirMontant(x);
  } else if (cle == "mode") {
    lireTexteSimd(valeur, v.mode);
  } else if (cle == "echeance") {
    lireTexteOuNulSimd(valeur, v.echeance);
  } else if (cle == "vendeur") {
    lireTexteSimd(valeur, v.vendeur);
  } else if (cle == "origine") {
    lireTexteSimd(valeur, v.origine);
  } else if (cle == "note") {
    lireTexteSimd(valeur, v.note);
  } else if (cle == "magasinId") {
    lireTexteOuNulSimd(valeur, v.magasinId);
  } else if (cle == "annulee") {
    bool b = false;
    if (valeur.get_bool().get(b) == simdjson::SUCCESS) v.annulee = b;
  } else if (cle == "annuleeLe") {
    lireTexteSimd(valeur, v.annuleeLe);
  } else if (cle == "motifAnnulation") {
    lireTexteSimd(valeur, v.motifAnnulation);
  }
}

// False when the record is not an object with a string id.
bool lireVenteSimd(Element racine, std::string_view texte, Vente& v) {
  simdjson::dom::object objet;
  if (racine.get_object().get(objet) != simdjson::SUCCESS) return false;
  bool avecId = false;
  bool inconnus = false;
  for (const simdjson::dom::key_value_pair membre : objet) {
    const std::string_view cle = membre.key;
    if (cle == "id") {
      std::string_view s;
      if (membre.value.get_string().get(s) == simdjson::SUCCESS) {
        v.id.assign(s);
        avecId = true;
      }
    } else if (membreConnu(cle)) {
      lireMembreSimd(cle, membre.value, v);
    } else {
      inconnus = true;
    }
  }
  if (!avecId) return false;
  if (inconnus) {
    // Rare: records written by other versions; the slow reader keeps their extra members.
    const json complet = json::parse(texte, nullptr, false);
    for (auto it = complet.begin(); complet.is_object() && it != complet.end(); ++it) {
      if (!membreConnu(it.key())) v.autres[it.key()] = it.value();
    }
  }
  return true;
}

ListeVentes convertirVentes(const Store& store) {
  ListeVentes liste;
  simdjson::dom::parser parseur;
  for (const Fiche& fiche : store.fiches(cles::ventes)) {
    Element racine;
    Vente v;
    if (parseur.parse(fiche.json).get(racine) == simdjson::SUCCESS &&
        lireVenteSimd(racine, fiche.json, v)) {
      liste.push_back(std::move(v));
    }
  }
  return liste;
}

// The integer of the digits at the start of a text (0 when none); huge runs saturate.
std::int64_t chiffresInitiaux(std::string_view texte) {
  constexpr std::int64_t kPlafond = INT64_MAX / 10 - 1;
  std::int64_t valeur = 0;
  for (char c : texte) {
    if (c < '0' || c > '9') break;
    valeur = std::min(kPlafond, valeur * 10 + (c - '0'));
  }
  return valeur;
}

// The local year of a sale's date; 0 when the date is unreadable.
int anneeDeLaDate(std::string_view date) {
  std::int64_t ms = 0;
  return lireInstant(std::string(date), ms) ? anneeLocale(ms) : 0;
}

std::string detailJournal(const Vente& v) {
  std::string detail = v.numero + " " + std::to_string(v.total) + " F";
  if (v.paye < v.total) detail += " (crédit " + std::to_string(v.total - v.paye) + " F)";
  return detail;
}

}  // namespace

LigneVente lireLigneVente(const json& ligne) {
  LigneVente l;
  if (!ligne.is_object()) return l;
  l.articleId = texteOuNul(ligne, "articleId");
  l.libelle = texteDe(ligne, "libelle");
  if (ligne.contains("quantite") && ligne["quantite"].is_number()) {
    l.quantite = nombreDe(ligne, "quantite");
  }
  l.prixUnitaire = nombreDe(ligne, "prixUnitaire");
  l.remise = nombreDe(ligne, "remise");
  return l;
}

json versJson(const LigneVente& l) {
  return {{"articleId", l.articleId ? json(*l.articleId) : json(nullptr)},
          {"libelle", l.libelle},
          {"quantite", nombreJson(l.quantite)},
          {"prixUnitaire", nombreJson(l.prixUnitaire)},
          {"remise", nombreJson(l.remise)}};
}

Vente lireVente(const json& fiche) {
  Vente v;
  if (!fiche.is_object()) return v;
  v.id = texteDe(fiche, "id");
  v.numero = texteDe(fiche, "numero");
  v.date = texteDe(fiche, "date");
  v.clientId = texteOuNul(fiche, "clientId");
  const auto lignes = fiche.find("lignes");
  if (lignes != fiche.end() && lignes->is_array()) {
    for (const json& l : *lignes) {
      if (l.is_object()) v.lignes.push_back(lireLigneVente(l));
    }
  }
  v.remise = nombreDe(fiche, "remise");
  v.total = arrondirMontant(nombreDe(fiche, "total"));
  v.paye = arrondirMontant(nombreDe(fiche, "paye"));
  v.mode = texteDe(fiche, "mode");
  v.echeance = texteOuNul(fiche, "echeance");
  v.vendeur = texteDe(fiche, "vendeur");
  v.origine = texteDe(fiche, "origine", std::string(kOrigineCaisse));
  v.note = texteDe(fiche, "note");
  v.magasinId = texteOuNul(fiche, "magasinId");
  const auto annulee = fiche.find("annulee");
  v.annulee = annulee != fiche.end() && annulee->is_boolean() && annulee->get<bool>();
  v.annuleeLe = texteDe(fiche, "annuleeLe");
  v.motifAnnulation = texteDe(fiche, "motifAnnulation");
  for (auto it = fiche.begin(); it != fiche.end(); ++it) {
    if (!membreConnu(it.key())) v.autres[it.key()] = it.value();
  }
  return v;
}

json versJson(const Vente& v) {
  json objet = v.autres.is_object() ? v.autres : json::object();
  json lignes = json::array();
  for (const LigneVente& l : v.lignes) lignes.push_back(versJson(l));
  objet["id"] = v.id;
  objet["numero"] = v.numero;
  objet["date"] = v.date;
  objet["clientId"] = v.clientId ? json(*v.clientId) : json(nullptr);
  objet["lignes"] = std::move(lignes);
  objet["remise"] = nombreJson(v.remise);
  objet["total"] = v.total;
  objet["paye"] = v.paye;
  objet["mode"] = v.mode;
  objet["echeance"] = v.echeance ? json(*v.echeance) : json(nullptr);
  objet["vendeur"] = v.vendeur;
  objet["origine"] = v.origine;
  objet["note"] = v.note;
  if (v.magasinId) objet["magasinId"] = *v.magasinId;
  objet["annulee"] = v.annulee;
  if (v.annulee) {
    objet["annuleeLe"] = v.annuleeLe;
    objet["motifAnnulation"] = v.motifAnnulation;
  }
  return objet;
}

std::optional<std::vector<Vente>> ventesDuChangement(const Changement& changement) {
  simdjson::dom::parser parseur;
  std::vector<Vente> lues;
  lues.reserve(changement.fiches.size());
  for (const Fiche& fiche : changement.fiches) {
    Element racine;
    Vente v;
    if (parseur.parse(fiche.json).get(racine) != simdjson::SUCCESS ||
        !lireVenteSimd(racine, fiche.json, v)) {
      return std::nullopt;
    }
    lues.push_back(std::move(v));
  }
  return lues;
}

namespace {

// A sale is added at the front, a cancellation rewrites the sale with that id: both are applied
// to the list already read instead of reading 100 000 sales again after each sale.
bool suivreVentes(ListeVentes& ventes, const Changement& changement) {
  std::optional<std::vector<Vente>> ventesLues = ventesDuChangement(changement);
  // A record the full reading would skip: let it read everything again.
  if (!ventesLues) return false;
  std::vector<Vente>& lues = *ventesLues;
  if (changement.nature == Changement::Nature::enTete) {
    for (auto it = lues.rbegin(); it != lues.rend(); ++it) ventes.push_front(std::move(*it));
    return true;
  }
  for (const Vente& nouvelle : lues) {
    for (Vente& v : ventes) {
      if (v.id == nouvelle.id) v = nouvelle;
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<const ListeVentes> lireVentes(const Store& store) {
  return store.vueSuivie<ListeVentes>(cles::ventes, convertirVentes, suivreVentes);
}

std::int64_t montantLigne(const LigneVente& ligne) {
  const std::int64_t montant =
      arrondirMontant(ligne.quantite * ligne.prixUnitaire) - arrondirMontant(ligne.remise);
  return std::max<std::int64_t>(0, montant);
}

std::int64_t totalVente(const std::vector<LigneVente>& lignes, double remise) {
  std::int64_t somme = 0;
  for (const LigneVente& l : lignes) somme += montantLigne(l);
  return std::max<std::int64_t>(0, somme - arrondirMontant(remise));
}

Repartition repartirPaiement(std::int64_t total, double recu) {
  const std::int64_t r = std::max<std::int64_t>(0, arrondirMontant(recu));
  return {std::min(total, r), std::max<std::int64_t>(0, r - total),
          std::max<std::int64_t>(0, total - r)};
}

std::string numeroDeVente(const ListeVentes& ventes, std::string_view origine,
                          std::string_view date) {
  const std::string_view prefixe = origine == kOrigineFacture ? "FAC" : "REC";
  char souche[32];
  std::snprintf(souche, sizeof souche, "%.*s-%04d-", static_cast<int>(prefixe.size()),
                prefixe.data(), anneeDeLaDate(date));
  const std::string_view debut(souche);
  std::int64_t maximum = 0;
  for (const Vente& v : ventes) {
    if (v.numero.starts_with(debut)) {
      maximum =
          std::max(maximum, chiffresInitiaux(std::string_view(v.numero).substr(debut.size())));
    }
  }
  char numero[64];
  std::snprintf(numero, sizeof numero, "%s%06lld", souche, static_cast<long long>(maximum + 1));
  return numero;
}

Vente enregistrerVente(Store& store, const Horloge& horloge, SaisieVente saisie) {
  if (saisie.lignes.empty()) throw ErreurMetier("La vente ne contient aucune ligne.");
  if (saisie.clientId && saisie.clientId->empty()) saisie.clientId.reset();
  if (saisie.total <= 0) throw ErreurMetier("Le montant de la vente doit être supérieur à zéro.");
  if (saisie.paye < saisie.total && !saisie.clientId) {
    throw ErreurMetier("Une vente à crédit doit être rattachée à un client.");
  }
  Vente vente = std::move(saisie);
  vente.id = nouvelId();
  vente.numero = numeroDeVente(*lireVentes(store), vente.origine, vente.date);
  vente.annulee = false;
  vente.annuleeLe.clear();
  vente.motifAnnulation.clear();
  const json fiche = versJson(vente);
  enregistrerEnTete(store, cles::ventes, {fiche});
  try {
    enregistrerMouvements(
        store, horloge,
        mouvementsDeVente(fiche, *lireArticles(store), *lireIndexMouvements(store), +1));
  } catch (const ErreurStockage&) {
    // The sale stays stored without its stock exits: the error names it, so that the screen
    // does not offer to record it a second time.
    throw ErreurStockage(json{{"vente", fiche}});
  }
  journaliser(store, horloge, "vente", detailJournal(vente));
  return vente;
}

std::string vendeurCourant(const Store& store, std::string_view utilisateurId) {
  const auto utilisateurs = lireUtilisateurs(store);
  if (const Utilisateur* u = utilisateurCourant(utilisateurs, utilisateurId)) {
    return u->prenom + " " + u->nom;
  }
  return texteDe(lireStructure(store), "responsable");
}

}  // namespace kelvo
