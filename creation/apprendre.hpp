#pragma once
// The short management cards, the list of those already read, and the printable user guide of the
// whole program.
//
//   marquerFicheLue(store, "prix");              // once; a second time writes nothing
//   nombreFichesLues(lireFichesLues(store));     // 1
//   imprimerGuide(traducteurDe(store));          // "<!doctype html><html lang=\"fr\">…"
#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/traduction.hpp"
#include "creation/encadre_source.hpp"

namespace kelvo {

class Store;

// One card: its id, icon, title and the paragraphs shown in order (French).
struct FicheApprendre {
  std::string_view id;
  std::string_view icone;
  std::string_view titre;
  std::vector<std::string_view> paragraphes;
};

// The eight cards in the order shown.
const std::vector<FicheApprendre>& fichesApprendre();
// The card with that id, or nullptr.
const FicheApprendre* ficheApprendre(std::string_view id);
// Where the cards' text comes from, shown under each of them.
const SourceFiche& sourceFichesApprendre();

// The ids stored as read: only the texts of a stored array, in order; anything else reads as
// none. Ids of cards that no longer exist are kept.
std::vector<std::string> lireFichesLues(const Store& store);
// How many distinct cards of the list exist today (ids of removed cards do not count).
std::size_t nombreFichesLues(const std::vector<std::string>& lues);
// Adds the card to the read list unless it is there already (then nothing is written). Refuses
// an id that names no card with ErreurMetier, and a refused write with ErreurStockage. Returns
// the list as stored.
std::vector<std::string> marquerFicheLue(Store& store, std::string_view id);

// The list view and the cards as the screen shows them: {fiches:[{id, icone, titre,
// paragraphes, lue}], lues:[…], nombreLues, total, source, professionnels}.
nlohmann::json vueApprendre(const Store& store, std::string_view aujourdhui);

// One section of the user guide: id, icon, title, introduction and numbered steps (French).
struct SectionGuide {
  std::string_view id;
  std::string_view icone;
  std::string_view titre;
  std::string_view intro;
  std::vector<std::string_view> etapes;
};

inline constexpr std::string_view GUIDE_TITRE = "Guide d'utilisation";
inline constexpr std::string_view GUIDE_SOUS_TITRE = "Créer et gérer son entreprise, pas à pas";
// The program's version as the guide's cover and footer name it.
inline constexpr std::string_view kVersionGuide = "1.1.0";
// The eleven sections in order.
extern const std::vector<SectionGuide> GUIDE;

// The whole printable page of the guide in the translator's language: cover, one numbered box per
// section and the footer with its print button; every text escaped.
std::string imprimerGuide(const Traducteur& traducteur);
// The reference the guide is filed under: "GUI-" and the language code in capitals (GUI-FR).
std::string referenceGuide(std::string_view langue);

}  // namespace kelvo
