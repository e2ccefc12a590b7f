#pragma once
// The "Juridique & documents" screen: the vault's papers with their expiry state, five short
// legal information sheets, and two letter models filled with the company's details and printed.
//   GET  /api/ecrans/juridique                  → {pieces, types, extensions, fiches, modeles}
//   POST /api/calculs/preparerPieceCoffre       {saisie, nomFichier?} → {id, fichier}
//   POST /api/actions/enregistrerPieceCoffre    {saisie, fichier?} → {piece, fichierRemplace}
//   POST /api/actions/retirerPieceCoffre        {id} → {fichier}        (permission "annuler")
//   POST /api/documents/modeleJuridique         {modele, valeurs} → {html, reference, kind}
// A paper's file travels apart, through the vault's own storage: the page stores the new file
// under the prepared name, then saves the record, then deletes the file it replaced.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "core/traduction.hpp"
#include "creation/encadre_source.hpp"

namespace kelvo {

struct FichePratique {
  std::string_view id;
  std::string_view titre;
  std::string_view resume;
  std::vector<std::string_view> paragraphes;
  SourceFiche source;
};
const std::vector<FichePratique>& fichesPratiques();

// A field of a letter model: its name in the paragraphs' brackets, label and kind.
struct ChampModele {
  std::string_view nom;
  std::string_view libelle;
  std::string_view genre;  // "texte", "date" or "nombre"
};

struct ModeleDocument {
  std::string_view id;
  std::string_view titre;
  std::string_view description;
  std::vector<ChampModele> champs;
  // Each may name a field, or entreprise, responsable, lieu, date, in square brackets.
  std::vector<std::string_view> paragraphes;
};
const std::vector<ModeleDocument>& modelesDocuments();
// The model of that id, or null.
const ModeleDocument* modeleDocument(std::string_view id);

// The printable page of a model: the company's name, responsible person and commune ("…" when
// empty) and today's date in the local format, the typed values over them, each paragraph
// translated and escaped with every [name] replaced by its escaped value in bold, or
// "……………" in bold when it has none.
std::string imprimerModele(const ModeleDocument& modele, const nlohmann::json& valeurs,
                           const nlohmann::json& entreprise, std::string_view aujourdhui,
                           const Traducteur& traducteur);
// The host's reference for a printed model: "MOD-" and the id's letters and digits, 20 at most.
std::string referenceModele(std::string_view id);

void enregistrerRoutesJuridique(Routes& routes);

}  // namespace kelvo
