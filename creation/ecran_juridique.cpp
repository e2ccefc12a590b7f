/*
 * Serves the legal screen, the vault's paper actions and the printing of letter models. The screen
 * handler gathers the vault's papers, the information sheets and the models into one JSON answer;
 * the paper handlers check the arguments, leave the work to the vault functions and turn optional
 * results into null. Printing goes from documentModele, which filters the typed values, to
 * imprimerModele, which adds the company's details and fills the translated paragraphs. Sheets and
 * models are constant tables built on first use, and enregistrerRoutesJuridique connects the
 * handlers to their names.
 */
#include "creation/ecran_juridique.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "creation/coffre.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr const char* kModule = "juridique";
constexpr std::string_view kDateFiches = "2026-11-29";
constexpr std::string_view kRelecteur = "En attente de relecture par un professionnel";
constexpr SourceFiche kSourceFormes{
    "Niger", kDateFiches,
    "Actes uniformes OHADA (droit commercial général 2010, sociétés commerciales et GIE révisé "
    "en 2014, sociétés coopératives 2010)",
    kRelecteur};
// Printed for a bracketed name that has no value, to be completed by hand. It is longer than the
// "…" that stands for an empty company detail, and the tests tell the two apart.
constexpr std::string_view kBlanc = "……………";
constexpr std::string_view kAvisModele = "Modèle à faire relire par un professionnel avant usage.";

// Uses ICU because the text is UTF-8: an accented letter takes several bytes, which a byte-by-byte
// toupper would leave in lower case or damage.
std::string enMajuscules(std::string_view texte) {
  std::string resultat;
  icu::UnicodeString::fromUTF8(icu::StringPiece(texte.data(), static_cast<int32_t>(texte.size())))
      .toUpper(icu::Locale::getFrench())
      .toUTF8String(resultat);
  return resultat;
}

// Joins commune and region, leaving out an empty one, so no stray comma appears: "Niamey I" and
// "Niamey" give "Niamey I, Niamey", and the region alone gives "Niamey". With both empty the
// result is empty and the caller omits the line.
std::string lieuDe(const json& entreprise) {
  std::string lieu;
  for (const char* membre : {"commune", "region"}) {
    const std::string partie = texteDe(entreprise, membre);
    if (partie.empty()) continue;
    if (!lieu.empty()) lieu += ", ";
    lieu += partie;
  }
  return lieu;
}

// Never returns an empty text, so a missing company detail reaches remplirParagraphe as "…" and is
// not turned into the long blank.
std::string texteOuPoints(const json& entreprise, const char* membre) {
  const std::string texte = texteDe(entreprise, membre);
  return texte.empty() ? std::string("…") : texte;
}

// Accepts ASCII only. An accented letter, a hyphen or a space ends the name, so a model field
// named with one of them would never be replaced in a paragraph.
bool caractereDeNom(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The escaped paragraph with each [name] replaced by its value in bold; a bracket that does not
// close a name stays as it is.
std::string remplirParagraphe(std::string_view texte, const json& valeurs) {
  std::string html;
  std::size_t i = 0;
  while (i < texte.size()) {
    const std::size_t ouvrant = texte.find('[', i);
    if (ouvrant == std::string_view::npos) break;
    std::size_t fin = ouvrant + 1;
    while (fin < texte.size() && caractereDeNom(texte[fin])) ++fin;
    // No name, the end of the text, or a character other than "]" after the name: the bracket is
    // copied as plain text and the search resumes right after it. In "[a [b]" the first bracket is
    // kept and [b] is still replaced.
    if (fin == ouvrant + 1 || fin >= texte.size() || texte[fin] != ']') {
      html += echapperHtml(texte.substr(i, ouvrant + 1 - i));
      i = ouvrant + 1;
      continue;
    }
    html += echapperHtml(texte.substr(i, ouvrant - i));
    const std::string nom(texte.substr(ouvrant + 1, fin - ouvrant - 1));
    const auto valeur = valeurs.find(nom);
    // A name missing from the values, like one whose value reads as empty text, ends up as the
    // blank.
    const std::string contenu = valeur == valeurs.end() ? std::string() : texteDeValeur(*valeur);
    // The value is escaped by itself and added straight to the output, which is not scanned again.
    // Brackets typed inside a value are therefore printed as they are and cannot pull in another
    // field.
    html +=
        "<strong>" + (contenu.empty() ? std::string(kBlanc) : echapperHtml(contenu)) + "</strong>";
    i = fin + 1;
  }
  // Copies what follows the last name. When the text ends with a name, i equals its size and the
  // tail is empty.
  html += echapperHtml(texte.substr(std::min(i, texte.size())));
  return html;
}

// Builds the JSON of one paper for both the screen and the answer to a save, so the page reads the
// same members in both cases. State and days are not read from the record: they are worked out
// from the expiry date and the day passed in. A missing file or day count becomes null, which
// keeps "no day count" distinct from 0 days.
json vuePiece(const PieceCoffre& p, std::string_view aujourdhui) {
  const EtatEcheance e = etatEcheance(p.expireLe, aujourdhui);
  return {{"id", p.id},
          {"type", p.type},
          {"libelleType", libelleTypeDocument(p.type)},
          {"titre", p.titre},
          {"numero", p.numero},
          {"delivreLe", p.delivreLe},
          {"expireLe", p.expireLe},
          {"note", p.note},
          {"fichier", p.fichier ? json(*p.fichier) : json(nullptr)},
          {"etat", e.etat},
          {"jours", e.jours ? json(*e.jours) : json(nullptr)}};
}

json ecranJuridique(Contexte& ctx, const json&) {
  // The day is taken once, so papers and sheets are judged against the same date even if midnight
  // passes during the call.
  const std::string jour = aujourdhui(ctx.horloge);
  json pieces = json::array();
  for (const PieceCoffre& p : piecesParEcheance(*lirePiecesCoffre(ctx.store))) {
    pieces.push_back(vuePiece(p, jour));
  }
  json types = json::array();
  for (const TypeDocument& t : typesDocument()) {
    types.push_back({{"cle", t.cle}, {"libelle", t.libelle}});
  }
  json fiches = json::array();
  for (const FichePratique& f : fichesPratiques()) {
    fiches.push_back({{"id", f.id},
                      {"titre", f.titre},
                      {"resume", f.resume},
                      {"paragraphes", f.paragraphes},
                      {"source", vueSourceFiche(f.source, jour)}});
  }
  json modeles = json::array();
  for (const ModeleDocument& m : modelesDocuments()) {
    json champs = json::array();
    for (const ChampModele& c : m.champs) {
      champs.push_back({{"nom", c.nom}, {"libelle", c.libelle}, {"genre", c.genre}});
    }
    modeles.push_back({{"id", m.id},
                       {"titre", m.titre},
                       {"description", m.description},
                       {"champs", std::move(champs)}});
  }
  return {{"pieces", std::move(pieces)},         {"types", std::move(types)},
          {"extensions", extensionsAcceptees()}, {"fiches", std::move(fiches)},
          {"modeles", std::move(modeles)},       {"professionnels", vueProfessionnels()}};
}

// An absent or null member reads as an empty object, while any other non-object is refused. The
// result is a reference, either into arguments or to the static empty object, so it must not be
// used after arguments is gone.
const json& objetSaisi(const json& arguments, const char* membre) {
  static const json vide = json::object();
  if (!arguments.is_object()) return vide;
  const auto it = arguments.find(membre);
  if (it == arguments.end() || it->is_null()) return vide;
  if (!it->is_object()) throw ErreurMetier("La saisie est invalide.");
  return *it;
}

// Turns an empty reference into "no file", so the vault functions receive either a checked name or
// nullopt, never an empty name.
std::optional<std::string> texteFacultatif(const json& arguments, const char* membre) {
  const std::string texte = referenceSaisie(arguments, membre, "Fichier inconnu.");
  if (texte.empty()) return std::nullopt;
  verifierNom(texte, "Le nom du fichier");
  return texte;
}

// Hands the typed paper, the optional file name and the current time to the vault, and returns the
// id and file name it prepared. The page needs that name before it can store the file.
json calculPreparerPiece(Contexte& ctx, const json& arguments) {
  const PreparationPiece p =
      preparerPieceCoffre(ctx.store, objetSaisi(arguments, "saisie"),
                          texteFacultatif(arguments, "nomFichier"), ctx.horloge.maintenantMs());
  return {{"id", p.id}, {"fichier", p.fichier ? json(*p.fichier) : json(nullptr)}};
}

json actionEnregistrerPiece(Contexte& ctx, const json& arguments) {
  const PieceEnregistree r =
      enregistrerPieceCoffre(ctx.store, objetSaisi(arguments, "saisie"),
                             texteFacultatif(arguments, "fichier"), ctx.horloge.maintenantMs());
  // The saved paper goes back through vuePiece with its expiry state for today, so the page can
  // show it without loading the screen again.
  return {{"piece", vuePiece(r.piece, aujourdhui(ctx.horloge))},
          {"fichierRemplace", r.fichierRemplace ? json(*r.fichierRemplace) : json(nullptr)}};
}

json actionRetirerPiece(Contexte& ctx, const json& arguments) {
  const std::optional<std::string> fichier =
      retirerPieceCoffre(ctx.store, referenceSaisie(arguments, "id", "Document introuvable."));
  return {{"fichier", fichier ? json(*fichier) : json(nullptr)}};
}

// Prints one model in three steps: find it by id, keep the acceptable typed values, then hand them
// to imprimerModele with the stored company details and today's date. Nothing is written to the
// store here.
json documentModele(Contexte& ctx, const json& arguments) {
  const ModeleDocument* modele =
      modeleDocument(referenceSaisie(arguments, "modele", "Modèle inconnu."));
  if (modele == nullptr) throw ErreurMetier("Modèle inconnu.");
  // Only the model's own fields are taken, each as typed text or number and bounded.
  json valeurs = json::object();
  const json& saisies = objetSaisi(arguments, "valeurs");
  // The loop follows the model's fields, not the keys that were sent. As no model has a field
  // called "entreprise", "responsable", "lieu" or "date", a request cannot replace those details,
  // although imprimerModele gives typed values priority.
  for (const ChampModele& c : modele->champs) {
    const auto it = saisies.find(std::string(c.nom));
    // A field left out or null is skipped and prints as a blank, so a letter can be printed half
    // filled.
    if (it == saisies.end() || it->is_null()) continue;
    if (it->is_number()) {
      verifierMontant(it->get<double>(), c.libelle);
    } else if (it->is_string()) {
      verifierNom(it->get_ref<const std::string&>(), c.libelle);
    } else {
      throw ErreurMetier("La saisie est invalide.");
    }
    // The value keeps its JSON type, and a number only becomes text when the paragraph is filled:
    // 150000 prints as "150000".
    valeurs[std::string(c.nom)] = *it;
  }
  const Traducteur traducteur = traducteurDe(ctx.store);
  return {{"html", imprimerModele(*modele, valeurs, lireStructure(ctx.store),
                                  aujourdhui(ctx.horloge), traducteur)},
          {"reference", referenceModele(modele->id)},
          {"kind", "Modèle"}};
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The texts are string_view members pointing to literals: putting a temporary std::string here
// would leave them dangling.
const std::vector<FichePratique>& fichesPratiques() {
  static const std::vector<FichePratique> fiches{
      {"entreprenant",
       "Le statut d'entreprenant",
       "Le statut le plus simple pour une petite activité individuelle.",
       {"L'entreprenant est une personne qui exerce seule une petite activité commerciale, "
        "artisanale ou agricole.",
        "Il fait une déclaration d'activité au registre du commerce, sans immatriculation "
        "complète et sans capital.",
        "Il tient un livre des recettes et des dépenses. PELTO VUSK le tient pour lui avec la "
        "Caisse et les Finances.",
        "Quand le chiffre d'affaires dépasse le seuil fixé par le pays, l'entreprenant passe à une "
        "forme plus complète (entreprise individuelle ou société)."},
       kSourceFormes},
      {"factures",
       "Ce qui figure sur une facture",
       "Les informations à faire apparaître sur vos factures.",
       {"Une facture indique en général : le nom et l'adresse de l'entreprise, ses numéros RCCM "
        "et NIF, la date, un numéro sans trou, le client, le détail des articles, les prix et le "
        "total.",
        "Les factures de PELTO VUSK sont numérotées sans trou ni doublon et ne s'effacent jamais : "
        "une erreur se corrige en annulant la facture, qui reste visible.",
        "Les factures produites par le logiciel ne sont pas des factures « normalisées » "
        "délivrées par l'administration fiscale lorsque celle-ci en exige."},
       kSourceFormes},
      {"comptabilite",
       "Tenir sa comptabilité",
       "Ce qu'une petite entreprise garde comme traces de son activité.",
       {"Les très petites entreprises peuvent tenir une comptabilité de trésorerie simplifiée : "
        "les entrées et sorties d'argent, jour après jour.",
        "Les entreprises plus grandes tiennent une comptabilité complète, avec des états "
        "financiers chaque année.",
        "Gardez les pièces justificatives (factures d'achat, reçus, relevés de banque) : vous "
        "pouvez les ranger dans le coffre-fort.",
        "Le journal et la balance de PELTO VUSK sont des documents de gestion préparatoires à "
        "faire valider par un comptable."},
       {"Niger", kDateFiches,
        "Acte uniforme OHADA relatif au droit comptable et à l'information financière "
        "(SYSCOHADA révisé, 2017)",
        kRelecteur}},
      {"salarie",
       "Embaucher un premier salarié",
       "Les étapes habituelles avant d'employer quelqu'un.",
       {"Un contrat de travail écrit précise le poste, le salaire, les horaires et la date de "
        "début.",
        "L'entreprise est déclarée à la CNSS comme employeur et le salarié y est immatriculé.",
        "Chaque mois, l'employeur remet un bulletin de paie et verse les cotisations sociales.",
        "Le module Paie de PELTO VUSK (étape suivante) aidera à calculer les bulletins, avec des "
        "barèmes indicatifs à vérifier."},
       {"Niger", kDateFiches,
        "Code du travail du Niger et Caisse nationale de sécurité sociale (CNSS)", kRelecteur}},
      {"bail",
       "Le bail commercial",
       "Louer un local pour son activité.",
       {"Le bail commercial est le contrat de location d'un local utilisé pour une activité "
        "professionnelle.",
        "Un bail écrit indique le loyer, la durée, la date de révision du loyer et les conditions "
        "de renouvellement.",
        "Notez la date de fin du bail dans le coffre-fort : PELTO VUSK vous préviendra avant "
        "l'échéance."},
       kSourceFormes},
  };
  return fiches;
}

// A field's nom must match the bracketed name in the paragraphs letter for letter. "montant" fills
// [montant]; a misspelt name would raise no error and simply print as the blank. Names in brackets
// that are not fields, such as [lieu] or [date], are supplied by imprimerModele.
const std::vector<ModeleDocument>& modelesDocuments() {
  static const std::vector<ModeleDocument> modeles{
      {"reconnaissance-dette",
       "Reconnaissance de dette",
       "Un client reconnaît par écrit la somme qu'il doit et s'engage sur une date de paiement.",
       {{"debiteur", "Nom du client", "texte"},
        {"piece", "Pièce d'identité du client (numéro)", "texte"},
        {"montant", "Montant dû (FCFA)", "nombre"},
        {"echeance", "Date de paiement prévue", "date"},
        {"objet", "Objet de la dette", "texte"}},
       {"Je soussigné(e) [debiteur], pièce d'identité n° [piece], reconnais devoir à [entreprise] "
        "la somme de [montant] FCFA.",
        "Cette somme correspond à : [objet].", "Je m'engage à la payer au plus tard le [echeance].",
        "Fait à [lieu], le [date], en deux exemplaires.",
        "Signature du client, précédée de la mention « lu et approuvé » :",
        "Signature pour [entreprise] :"}},
      {"attestation-travail",
       "Attestation de travail",
       "Atteste qu'une personne travaille ou a travaillé dans l'entreprise.",
       {{"salarie", "Nom du salarié", "texte"},
        {"poste", "Poste occupé", "texte"},
        {"depuis", "Date d'entrée", "date"}},
       {"Je soussigné(e) [responsable], responsable de [entreprise], atteste que [salarie] "
        "travaille dans notre entreprise depuis le [depuis] en qualité de [poste].",
        "Cette attestation est délivrée à l'intéressé(e) pour servir et valoir ce que de droit.",
        "Fait à [lieu], le [date].", "Signature et cachet :"}},
  };
  return modeles;
}

// The pointer leads into the static table, which is never changed after it is built, so it stays
// valid and the caller must not free it.
const ModeleDocument* modeleDocument(std::string_view id) {
  for (const ModeleDocument& m : modelesDocuments()) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

std::string referenceModele(std::string_view id) {
  std::string reference;
  for (char c : id) {
    const bool garde = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // The limit counts kept characters only, so hyphens use up no room:
    // "attestation-travail-tres-longue" gives "attestationtravailtr", exactly 20. Characters past
    // the limit are passed over.
    if (garde && reference.size() < 20) reference.push_back(c);
  }
  return "MOD-" + reference;
}

std::string imprimerModele(const ModeleDocument& modele, const json& valeurs,
                           const json& entreprise, std::string_view aujourdhui,
                           const Traducteur& traducteur) {
  // The company's details go in first and the typed values are written over them, so the order
  // decides which wins. This function does not filter names: a caller passing "lieu" in valeurs
  // replaces the commune. Only "date" is formatted here; a typed date is printed as received.
  json remplies = {{"entreprise", texteOuPoints(entreprise, "nom")},
                   {"responsable", texteOuPoints(entreprise, "responsable")},
                   {"lieu", texteOuPoints(entreprise, "commune")},
                   {"date", formaterDate(aujourdhui, traducteur)}};
  if (valeurs.is_object()) {
    for (const auto& [nom, valeur] : valeurs.items()) remplies[nom] = valeur;
  }
  const std::string titre = traducteur.traduire(modele.titre);
  std::string gauche;
  if (!logoImprimable().empty()) {
    gauche += "<img class=\"logo\" alt=\"\" src=\"" + echapperHtml(logoImprimable()) + "\">";
  }
  // The letterhead reads the name directly, without the "…" used in the paragraphs, so an unnamed
  // company leaves this line empty.
  gauche += "<div><strong>" + echapperHtml(texteDe(entreprise, "nom")) + "</strong></div>";
  const std::string lieu = lieuDe(entreprise);
  if (!lieu.empty()) gauche += "<div>" + echapperHtml(lieu) + "</div>";
  std::string corps = "<header><div>" + gauche + "</div><div class=\"m\"><h1>" +
                      echapperHtml(enMajuscules(titre)) + "</h1></div></header>";
  corps += "<p style=\"color:#8e4711\">" + echapperHtml(traducteur.traduire(kAvisModele)) + "</p>";
  for (std::string_view paragraphe : modele.paragraphes) {
    // The paragraph is translated with its brackets still in place and filled afterwards. The
    // lookup text is thus the same for every customer and typed values are not translated, but a
    // translation must keep the bracketed names unchanged.
    corps += "<p style=\"font-size:15px;line-height:1.7;margin:18px 0\">" +
             remplirParagraphe(traducteur.traduire(paragraphe), remplies) + "</p>";
  }
  return pageImprimable(titre, corps, StylePage::a4, traducteur);
}

void enregistrerRoutesJuridique(Routes& routes) {
  // The keys are the last part of the addresses the page calls, so renaming one breaks the page.
  // Assigning through [] replaces any route already registered under the same name.
  routes.ecrans["juridique"] = Route{ecranJuridique, kModule, ""};
  routes.calculs["preparerPieceCoffre"] = Route{calculPreparerPiece, kModule, ""};
  routes.actions["enregistrerPieceCoffre"] = Route{actionEnregistrerPiece, kModule, ""};
  routes.actions["retirerPieceCoffre"] = Route{actionRetirerPiece, kModule, "annuler"};
  routes.documents["modeleJuridique"] = Route{documentModele, kModule, ""};
}

}  // namespace kelvo
