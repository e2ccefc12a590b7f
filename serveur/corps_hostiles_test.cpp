// Every write of the real program, sent bodies no screen could send: each must be refused with a
// French sentence, change nothing stored, and leave the program answering. One server and one
// small shop, seeded through the real actions, serve the whole table; a body that is accepted
// puts the shop back as it was before the next one.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "serveur/routes.hpp"
#include "serveur/serveur.hpp"

namespace kelvo {
namespace {

using json = nlohmann::json;

// The ids of the small shop every body names.
struct Graine {
  // Every id is empty until semer fills it from the answers of the real actions.
  // LaTableNommeChaqueActionDuProgramme builds the table from an empty Graine on purpose: it reads
  // the routes alone and sends nothing.
  std::string magasin, depot, article, codeArticle, service, client, fournisseur, compte;
  // The table spends these records on different cases: venteComptant and achatComptant are
  // cancelled, devis is invoiced in part, commande is cancelled. Pointing two cases at one record
  // would make the second depend on what the first left of it.
  std::string venteCredit, venteComptant, achatComptant, devis, commande, operation, inventaire;
  std::string vendeur, sauvegarde;
  std::string entite;  // another business brought in from a backup of this one
  std::string pret;    // a loan whose money was not received, nothing paid
  // A monthly employee, one paid by the task and one task entry of the latter.
  std::string salarie, tacheron, tache;
  std::string bulletin;          // the paid payslip of 2023-11 of `salarie`
  // Read from the program's answer when the article is created, then given to prixDuCatalogue as
  // the price a stored sale must carry.
  std::int64_t prixArticle = 0;  // the catalogue price of `article`
  // A flow of the bank account no link holds, and a link of another one.
  std::string operationBanque, lien;
  std::string piece;  // a paper of the vault, without a file
};

// How a text or a number of a body is attacked.
enum class Sorte {
  nombre,     // 1e300, ±9.2e18, -1, "abc"
  // Gets the same two hostile values as choix. The two kinds are kept apart so that a reader of
  // the table knows whether a leaf names a record or a fixed list.
  reference,  // the id of a record: "inconnu-999", 42
  choix,      // one of a fixed list (a mode, a type, a role): "inconnu-999", 42
  nom,        // a name, a label, a note: 100 000 characters
  autre,      // any other text (a PIN, a date, a backup): 42
  booleen,    // "abc"
};

// A further body built for a route, expected refused unless it attacks a leaf that has a
// Controle.
struct Supplement {
  // This name is matched against Cas::acceptes and kEncoreAcceptes exactly like the generated
  // ones, so it has to be unique within its case.
  std::string nom;
  json corps;
  // Left empty, it finds no entry in Cas::controles and the body must be refused. Set to a pointer
  // such as /vente/lignes/0/prixUnitaire, it lets a 200 through to the check held under that
  // pointer.
  std::string feuille = {};
};

// What an accepted body must show instead of a refusal (the sale of a forged price); "" when it
// holds, else what is wrong.
using Controle = std::function<std::string(const json& reponse, const Store& store)>;

// The table fills this struct by position, so the order of the members is part of its contract: an
// entry writes {} for each map it skips. The connexion case, for example, has four {} after its
// body before the final true that sets refusNormal. A new member belongs at the end, with a
// default, or the existing entries shift.
struct Cas {
  std::string route;
  std::string intitule;  // tells apart several bodies of one route
  // Sent once more, unchanged, after all the variants of the case. Its effects are kept, so the
  // cases that follow start from a shop where this body has been applied.
  json corps;            // a body the screens send, accepted as it is
  // The kind of a leaf (by its JSON pointer) when its member's name does not tell it.
  std::map<std::string, Sorte> sortes = {};
  // Variants that are rightly accepted, each with why.
  std::map<std::string, std::string> acceptes = {};
  // Further bodies built for this route, each expected refused (or, when it names a leaf that
  // has a Controle, accepted as that check says).
  std::vector<Supplement> supplementaires = {};
  // The variants of a leaf (by pointer) may be accepted when the answer passes the check.
  std::map<std::string, Controle> controles = {};
  // Sign-in routes: refusing the body is their normal answer while no owner has a PIN.
  bool refusNormal = false;

  // The name under which failures are grouped and kEncoreAcceptes is looked up: "choisirLangue"
  // for a route with one body, "enregistrerClient (nouveau)" when an intitule tells several apart.
  std::string cle() const { return intitule.empty() ? route : route + " (" + intitule + ")"; }
};

// Routes that are not in the table, and why.
const std::map<std::string, std::string> kExemptees = {
    {"avancerHorloge",
     "ajoutée par le serveur pour les tests seulement (OptionsServeur::horlogeReglable)"},
};

// Hostile variants the program would still accept, (route as the table names it, variant) with
// why: their failures are printed, not failed, until the checks of their domain refuse them.
struct EncoreAccepte {
  // Spelled as Cas::cle() gives it, with the intitule in brackets if the case has one. A bare
  // route would not match the key of such a case.
  const char* route;
  // Spelled as variantes() names it, spaces included, for example "/montant = -1".
  const char* variante;
  const char* raison;
};
// None today: every action refuses every variant. An entry is for a check still to come; one
// whose variant is refused again fails the test, so that the list never outlives its reason.
const std::vector<EncoreAccepte> kEncoreAcceptes = {};

// Guesses the kind of a text from its member's name, so that the table has to classify just the
// exceptions. "clientId" ends with "Id" and is a reference, while "titre" is in no list and gives
// nullopt, which the test reports until the case's sortes names that leaf. The sets hold views of
// string literals, which live as long as the program.
std::optional<Sorte> sorteDuMembre(std::string_view membre) {
  if (membre == "id" || membre.ends_with("Id")) return Sorte::reference;
  static const std::set<std::string_view> noms = {
      "nom",        "prenom", "identifiant", "fonction",   "structure", "libelle",
      "note",       "motif",  "adresse",     "telephone",  "categorie", "unite",
      "codeBarres", "region", "commune",     "responsable"};
  // "type" and "code" are choices unless a case says otherwise: the vault file's /type is declared
  // a nom, the /code of connexionSecours an autre, and the scanned /code a reference.
  static const std::set<std::string_view> choix = {"mode", "type", "sens", "role", "code"};
  static const std::set<std::string_view> autres = {"pin",    "confirmation", "date",
                                                    "creeLe", "contenu",      "base64"};
  if (noms.contains(membre)) return Sorte::nom;
  if (choix.contains(membre)) return Sorte::choix;
  if (autres.contains(membre)) return Sorte::autre;
  return std::nullopt;
}

// Walks the body depth first and appends one pair per leaf: its JSON pointer and a copy of its
// value. In the sale's body, the first line's price comes out as /vente/lignes/0/prixUnitaire.
// Member names are joined as they are, so one containing "/" or "~" would have to be escaped
// before avec could read the pointer back.
void feuilles(const json& valeur, const std::string& chemin,
              std::vector<std::pair<std::string, json>>& sortie) {
  if (valeur.is_object()) {
    for (const auto& [membre, element] : valeur.items()) {
      feuilles(element, chemin + "/" + membre, sortie);
    }
  } else if (valeur.is_array()) {
    for (std::size_t i = 0; i < valeur.size(); ++i) {
      feuilles(valeur[i], chemin + "/" + std::to_string(i), sortie);
    }
  } else if (!valeur.is_null()) {
    // Nulls are left out, and an empty object or array has nothing to visit. The null articleId of
    // the sale's second line therefore gets no variant, and a body of {} is attacked as a whole
    // only.
    sortie.emplace_back(chemin, valeur);
  }
}

struct Variante {
  std::string nom;
  // Kept as text rather than json because it is posted byte for byte, and imbrique assembles its
  // body by hand.
  std::string corps;    // the text sent, not always JSON
  std::string feuille;  // the pointer changed, "" for the whole body
  // The deeply nested body is the one that asks for a precise status, 400. The others leave 0.
  int statut = 0;       // the one status expected, 0 for any 4xx
};

// Works on a copy, so each variant differs from the valid body by one value and a refusal can be
// traced to that leaf. The pointer comes from feuilles and so already exists in the copy.
// Assigning through it replaces the value whatever its type.
std::string avec(const json& base, const std::string& pointeur, const json& valeur) {
  json copie = base;
  copie[json::json_pointer(pointeur)] = valeur;
  return copie.dump();
}

// The base body with one more member that opens 100 000 arrays inside one another.
std::string imbrique(const json& base) {
  // Removing the last character reopens the object, which requires `base` to be an object.
  // {"id":"x"} becomes {"id":"x" and takes a comma before the new member. {} becomes { alone, of
  // size 1, and takes none, since a comma there would be a syntax error. The result stays
  // well-formed JSON, so its depth is what the program has to refuse.
  std::string texte = base.dump();
  texte.pop_back();
  if (texte.size() > 1) texte += ",";
  texte += "\"imbrique\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  return texte;
}

// Every variant of one case, or the leaves its table forgot to classify.
std::vector<Variante> variantes(const Cas& cas, std::vector<std::string>& nonClassees) {
  // These first bodies replace the whole request and carry an empty leaf, so no Controle can
  // excuse them. The leaves' variants and the supplements are added after them. A case whose body
  // is one id, such as changerStatutUtilisateur, ends with seven variants: these five, plus an
  // unknown id and the number 42.
  std::vector<Variante> liste = {
      {"corps []", "[]", ""},
      {"corps \"x\"", "\"x\"", ""},
      {"corps 1e300", "1e300", ""},
      {"corps null", "null", ""},
      {"imbrication de 100 000 niveaux", imbrique(cas.corps), "", 400},
  };
  const std::string longTexte(100'000, 'x');
  std::vector<std::pair<std::string, json>> lues;
  feuilles(cas.corps, "", lues);
  for (const auto& [pointeur, valeur] : lues) {
    // The kind is settled in three steps, from weakest to strongest claim: the JSON type gives
    // nombre or booleen, the case's sortes overrides it, and the member's name is tried only for a
    // text that still has no kind.
    std::optional<Sorte> sorte;
    if (valeur.is_number()) sorte = Sorte::nombre;
    if (valeur.is_boolean()) sorte = Sorte::booleen;
    if (const auto it = cas.sortes.find(pointeur); it != cas.sortes.end()) sorte = it->second;
    if (!sorte && valeur.is_string()) {
      // Keeps what follows the last slash: /vente/clientId gives "clientId". For an element of an
      // array this is its index, as in /clients/0, which no list of names knows. Such leaves need
      // an entry in sortes.
      sorte = sorteDuMembre(std::string_view(pointeur).substr(pointeur.rfind('/') + 1));
    }
    if (!sorte) {
      // The leaf gets no variant, and the loop goes on so that one run lists all the leaves left
      // to classify. The test fails on that list at its end.
      nonClassees.push_back(cas.cle() + " " + pointeur);
      continue;
    }
    std::vector<std::pair<std::string, json>> valeurs;
    switch (*sorte) {
      case Sorte::nombre:
        // Each number aims at a different mistake. 1e300 is outside a 64-bit integer. ±9.2e18
        // still fits, the limit being about 9.223e18, but overflows as soon as it is doubled or
        // added to its like. -1 is the plain negative, and "abc" is not a number at all.
        valeurs = {{"1e300", 1e300},
                   {"9.2e18", 9.2e18},
                   {"-9.2e18", -9.2e18},
                   {"-1", -1},
                   {"\"abc\"", "abc"}};
        break;
      case Sorte::reference:
      case Sorte::choix:
        // The first value has the right type but names nothing the program knows. The second has
        // the wrong type, which a reader expecting a text must refuse without failing.
        valeurs = {{"\"inconnu-999\"", "inconnu-999"}, {"42", 42}};
        break;
      case Sorte::nom:
        valeurs = {{"texte de 100 000 caractères", longTexte}};
        break;
      case Sorte::autre:
        valeurs = {{"42", 42}};
        break;
      case Sorte::booleen:
        valeurs = {{"\"abc\"", "abc"}};
        break;
    }
    // The label becomes the end of the variant's name, as in "/client/plafond = -1". The keys of
    // Cas::acceptes and the entries of kEncoreAcceptes repeat that text, so changing a label here
    // silently detaches them.
    for (const auto& [libelle, hostile] : valeurs) {
      liste.push_back({pointeur + " = " + libelle, avec(cas.corps, pointeur, hostile), pointeur});
    }
  }
  // These bodies come last and keep the name the table gave them. They are whole bodies, so they
  // can break rules that one changed leaf cannot, such as two events under the same id.
  for (const Supplement& s : cas.supplementaires)
    liste.push_back({s.nom, s.corps.dump(), s.feuille});
  return liste;
}

// The sale's first line is an article of the catalogue: whatever price the body gives it, the
// stored sale carries the catalogue's.
Controle prixDuCatalogue(std::int64_t prix) {
  // Runs only after a 200. A hostile price that gets a 4xx goes through the ordinary refusal
  // checks instead. The price is captured by value because the function outlives this call inside
  // the Cas.
  return [prix](const json& reponse, const Store& store) -> std::string {
    // value() returns a new object, and binding it to a const reference keeps it alive until the
    // end of the function. An answer without "vente" gives an empty object, whose empty id then
    // goes to the search below.
    const json& vente = reponse.value("vente", json::object());
    // The sale is read back from the store, because the answer could show the right price while
    // the record holds the forged one.
    const auto fiche = store.ficheParId(cles::ventes, vente.value("id", ""));
    if (!fiche) return "vente acceptée mais introuvable";
    const json lignes = json::parse(fiche->json).value("lignes", json::array());
    if (lignes.empty()) return "vente enregistrée sans ses lignes";
    const json& ligne = lignes[0];
    // A missing price reads as null, which differs from any number and is reported as such. JSON
    // numbers compare by value, so 1500 and 1500.0 count as equal.
    if (ligne.value("prixUnitaire", json()) != json(prix)) {
      return "vente enregistrée au prix " + ligne.value("prixUnitaire", json()).dump() +
             " au lieu de " + std::to_string(prix);
    }
    return "";
  };
}

// The cases run in the order written, and what a base body stores remains for those after it. That
// order matters: the seeded count is counted and scanned before validerInventaire, and the restore
// comes last. When adding a case, check what the earlier ones have already done to the records it
// names.
std::vector<Cas> tableDesCas(const Graine& g) {
  const json reponsesProjet = {
      {"lieu", "ville"},       {"budget", "100k-500k"}, {"savoirFaire", {"couture"}},
      {"temps", "plein"},      {"local", "non"},        {"employes", "aucun"},
      {"clients", "quartier"}, {"transport", "non"},    {"envie", "fabriquer"},
      {"experience", "aucune"}};
  // Every answer of the project questionnaire is a choice, so the pointers are derived from the
  // answers instead of being written out. "lieu" gives /reponses/lieu, and "savoirFaire", which
  // holds an array, gives /reponses/savoirFaire/0. Only the first element is covered: a second one
  // would be reported as unclassified.
  std::map<std::string, Sorte> sortesReponsesProjet;
  for (const auto& [champ, valeur] : reponsesProjet.items()) {
    sortesReponsesProjet["/reponses/" + champ + (valeur.is_array() ? "/0" : "")] = Sorte::choix;
  }
  // The day the fixture's fixed clock stands on, so these operations are dated today.
  const std::string jour = "2023-11-14";
  const json ligneSavon = {
      {"articleId", g.article}, {"libelle", "Savon"}, {"quantite", 2}, {"prixUnitaire", 1500}};
  // The amounts agree: 2 × 1500 + 1 × 200 − 0 of discount = 3200, the sum received. Change a
  // quantity or a price and recu must follow. The second line has a null articleId: it sells
  // something outside the catalogue, so its price comes from the body.
  const json vente = {{"lignes",
                       {ligneSavon,
                        {{"articleId", nullptr},
                         {"libelle", "Emballage"},
                         {"quantite", 1},
                         {"prixUnitaire", 200}}}},
                      {"remise", 0},
                      {"mode", "Espèces"},
                      {"recu", 3200},
                      {"clientId", g.client},
                      {"magasinId", g.magasin}};
  json venteForgee = vente;
  venteForgee["lignes"][0]["prixUnitaire"] = 1;
  // Paid in full: 10 × 1000 + 500 of costs = 10500.
  const json achat = {{"fournisseurId", g.fournisseur},
                      {"magasinId", g.magasin},
                      {"lignes",
                       {{{"articleId", g.article},
                         {"libelle", "Savon"},
                         {"quantite", 10},
                         {"prixUnitaire", 1000}}}},
                      {"frais", 500},
                      {"mode", "Espèces"},
                      {"paye", 10500}};
  // This copy and the next change one member of the valid purchase, so a refusal is about the
  // service or the payment mode and nothing else.
  json achatService = achat;
  achatService["lignes"][0]["articleId"] = g.service;
  json achatCheque = achat;
  achatCheque["mode"] = "Chèque";
  const json paiement = {{"fournisseurId", g.fournisseur}, {"montant", 1000}, {"mode", "Espèces"}};
  json paiementCredit = paiement;
  // "Crédit" is a valid mode for a sale or a purchase, and the seed uses it for both. Here the
  // body pays a supplier, where that mode is expected to be refused.
  paiementCredit["mode"] = "Crédit";
  const json sortie = {{"sens", "sortie"}, {"articleId", g.article}, {"magasinId", g.magasin},
                       {"quantite", 1},    {"motif", "perte"},       {"note", "Carton mouillé"}};
  json sortieService = sortie;
  sortieService["articleId"] = g.service;
  const json article = {
      {"nom", "Riz 5 kg"}, {"type", "article"}, {"categorie", "Épicerie"},       {"unite", "sac"},
      {"prixVente", 4500}, {"prixAchat", 3800}, {"codeBarres", "6001234567890"}, {"stockMin", 2},
      {"stockMax", 40}};
  // The id is what sets this body apart from a creation. It keeps prixVente at the seed's 1500:
  // the sale case comes later and compares with the price read at seeding, so another price here
  // would make that check fail.
  const json articleModifie = {{"id", g.article},        {"nom", "Savon"},   {"type", "article"},
                               {"categorie", "Hygiène"}, {"unite", "pièce"}, {"prixVente", 1500},
                               {"prixAchat", 1000},      {"codeBarres", ""}, {"stockMin", 0},
                               {"stockMax", 0},          {"actif", true}};
  // These reasons document the table and are not shown by the test. What matters is which variants
  // are listed. For the moved quantities it is -1 alone, so -9.2e18 must still be refused. For the
  // amount paid, the opening stock and the ceiling, both negatives are listed.
  const char* signeDuGenre = "le sens vient du genre de mouvement, jamais du signe tapé";
  const char* kRienPaye =
      "un montant payé négatif compte pour rien payé, comme l'achat l'enregistre";
  const char* kAucunStock = "un stock de départ sous 0 vaut aucun, comme 0";
  const char* kAucunPlafond = "un plafond sous 0 est gardé comme aucun plafond (0)";
  return {
      {"enregistrerStructure",
       "",
       {{"structure",
         {{"nom", "Boutique Awa"},
          {"type", "Entreprise individuelle"},
          {"region", "Niamey"},
          {"commune", "Niamey I"},
          {"responsable", "Awa Issa"}}}}},
      {"choisirLangue", "", {{"code", "fr"}}},
      {"choisirPays", "", {{"code", "NE"}}},
      {"connexion", "", {{"utilisateurId", g.vendeur}, {"pin", "1234"}}, {}, {}, {}, {}, true},
      {"connexionSecours",
       "",
       {{"code", "AAAA-AAAA-AAAA"}},
       {{"/code", Sorte::autre}},
       {},
       {},
       {},
       true},
      {"verrouiller", "", json::object()},
      {"enregistrerUtilisateur",
       "nouveau",
       {{"utilisateur",
         {{"nom", "Issa"},
          {"prenom", "Ali"},
          {"identifiant", "ali2"},
          {"fonction", "Vendeur"},
          {"structure", "Boutique"},
          {"role", "Vendeur"}}},
        {"pin", ""},
        {"confirmation", ""}}},
      {"enregistrerUtilisateur",
       "modification",
       {{"utilisateur",
         {{"id", g.vendeur},
          {"nom", "Issa"},
          {"prenom", "Ali"},
          {"identifiant", "ali"},
          {"fonction", "Caissier"},
          {"structure", "Boutique"},
          {"role", "Vendeur"}}}}},
      {"changerStatutUtilisateur", "", {{"id", g.vendeur}}},
      {"reglerGerantVoitSalaires", "", {{"valeur", true}}},
      {"reglerVerrouillage", "", {{"minutes", 10}}},
      {"noterSauvegarde",
       "",
       {{"motif", "manuelle"}, {"creeLe", "2023-11-14T22:13:20.000Z"}},
       {{"/motif", Sorte::choix}}},
      {"choisirSauvegardeAuto", "", {{"active", false}}},
      {"enregistrerFichierCoffre",
       "",
       {{"nom", "facture-2023.pdf"}, {"type", "application/pdf"}, {"base64", "JVBERi0xLjQK"}},
       {{"/type", Sorte::nom}}},
      {"supprimerFichierCoffre", "", {{"nom", "statuts.pdf"}}, {{"/nom", Sorte::reference}}},
      {"marquerFicheLue", "", {{"id", "prix"}}},
      {"enregistrerPieceCoffre",
       "",
       {{"saisie",
         {{"type", "bail"},
          {"titre", "Bail du local"},
          {"numero", "B-12"},
          {"delivreLe", "2024-01-01"},
          {"expireLe", "2027-01-01"},
          {"note", ""}}}},
       {{"/saisie/titre", Sorte::nom},
        {"/saisie/numero", Sorte::nom},
        {"/saisie/delivreLe", Sorte::autre},
        {"/saisie/expireLe", Sorte::autre}}},
      {"retirerPieceCoffre", "", {{"id", g.piece}}},
      {"enregistrerPlanAffaires",
       "",
       {{"plan",
         {{"nom", "Atelier"},
          {"description", "Couture pour le quartier"},
          {"debut", "2024-01"},
          {"investissements", {{{"libelle", "Machine"}, {"montant", 600000}, {"dureeAns", 5}}}},
          {"stockDepart", 100000},
          {"apport", 300000},
          {"subvention", 0},
          {"pret", {{"montant", 500000}, {"tauxAnnuel", 12}, {"dureeMois", 24}}},
          {"ventes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
          {"tauxAchat", 60},
          {"chargesFixes", {{{"libelle", "Loyer"}, {"montant", 25000}}}},
          {"salaires", 0},
          {"partCredit", 0},
          {"croissance", 10}}}},
       {{"/plan/description", Sorte::nom}, {"/plan/debut", Sorte::choix}},
       {{"/plan/croissance = -1", "les ventes peuvent baisser d'une année sur l'autre"}}},
      {"noterDossierPlan",
       "",
       {{"rubriques", {"presentation", "seuil"}}, {"destinataire", "Banque du quartier"}},
       {{"/rubriques/0", Sorte::choix},
        {"/rubriques/1", Sorte::choix},
        {"/destinataire", Sorte::nom}}},
      {"enregistrerReponsesProjet", "", {{"reponses", reponsesProjet}}, sortesReponsesProjet},
      {"choisirActiviteProjet",
       "",
       {{"reponses", reponsesProjet}, {"activite", "couture"}},
       [&] {
         // The case sends the same answers plus one activity. The lambda extends a copy, leaving
         // the shared map as the questionnaire's own case needs it.
         auto sortes = sortesReponsesProjet;
         sortes["/activite"] = Sorte::choix;
         return sortes;
       }()},
      {"enregistrerDemarrageProjet",
       "",
       {{"demarrage",
         {{"investissements", {{{"libelle", "Machine"}, {"montant", 150000}}}},
          {"chargesMensuelles", {{{"libelle", "Loyer"}, {"montant", 15000}}}},
          {"moisDeReserve", 3},
          {"ressources", {{{"libelle", "Apport personnel"}, {"montant", 100000}}}},
          {"tauxMarge", 30}}}}},
      {"reprendreDemarrageDansPlan", "", json::object()},
      {"enregistrerChoixForme",
       "",
       {{"choixForme",
         {{"personnes", 2},
          {"protegerBiens", true},
          {"petiteActivite", false},
          {"entreprisesMembres", false},
          {"producteursMembres", true}}}},
       {},
       {{"/choixForme/personnes = -1", "moins d'une personne compte pour une"},
        {"/choixForme/personnes = -9.2e18", "moins d'une personne compte pour une"}}},
      {"choisirFormeJuridique", "", {{"forme", "sas"}}, {{"/forme", Sorte::choix}}},
      {"majDemarche",
       "",
       {{"etapeId", "rccm"}, {"statut", "fait"}, {"date", "2023-11-02"}, {"note", "Dossier 12"}},
       {{"/statut", Sorte::choix}}},
      {"enregistrerArticle",
       "nouvel article",
       {{"article", article}, {"stockDepart", 10}, {"magasinId", g.magasin}},
       {},
       {{"/stockDepart = -1", kAucunStock}, {"/stockDepart = -9.2e18", kAucunStock}}},
      {"enregistrerArticle", "modification", {{"article", articleModifie}}},
      {"creerArticleCaisse", "", {{"nom", "Bonbons"}, {"prixVente", 50}, {"codeBarres", "123456"}}},
      {"creerClientCaisse", "", {{"nom", "Fatima"}, {"telephone", "90000000"}}},
      {"creerMagasin", "", {{"nom", "Annexe"}}},
      {"mouvementStock",
       "entrée",
       {{"sens", "entree"},
        {"articleId", g.article},
        {"magasinId", g.magasin},
        {"quantite", 5},
        {"cout", 1000},
        {"note", "Arrivage"}},
       {},
       {{"/quantite = -1", signeDuGenre}}},
      {"mouvementStock",
       "sortie",
       sortie,
       {{"/motif", Sorte::choix}},
       {{"/quantite = -1", signeDuGenre}},
       {{"sortie d'un service", sortieService}}},
      {"transfererStock",
       "",
       {{"articleId", g.article},
        {"deMagasinId", g.magasin},
        {"versMagasinId", g.depot},
        {"quantite", 2},
        {"note", "Réassort"}},
       {},
       {{"/quantite = -1", "le sens vient des deux magasins, jamais du signe tapé"}}},
      {"commencerInventaire", "", {{"magasinId", g.depot}}},
      {"compterInventaire",
       "",
       {{"inventaireId", g.inventaire}, {"articleId", g.article}, {"compte", 48}}},
      {"scannerInventaire",
       "",
       {{"inventaireId", g.inventaire}, {"code", g.codeArticle}},
       {{"/code", Sorte::reference}},
       {{"/code = \"inconnu-999\"",
         "un code inconnu est rendu ({\"inconnu\": …}) pour l'alerte de l'écran, rien n'est écrit"},
        {"/code = 42", "aucun code : rendu comme inconnu pour l'alerte, rien n'est écrit"}}},
      {"validerInventaire", "", {{"inventaireId", g.inventaire}}},
      {"enregistrerClient",
       "nouveau",
       {{"client",
         {{"nom", "Halima"},
          {"telephone", "96000000"},
          {"adresse", "Quartier Plateau"},
          {"plafond", 50000},
          {"note", "Paie en fin de mois"}}}},
       {},
       {{"/client/plafond = -1", kAucunPlafond}, {"/client/plafond = -9.2e18", kAucunPlafond}}},
      {"enregistrerClient",
       "modification",
       {{"client",
         {{"id", g.client},
          {"nom", "Moussa"},
          {"telephone", "97000000"},
          {"adresse", "Marché"},
          {"plafond", 0},
          {"note", ""}}}},
       {},
       {{"/client/plafond = -1", kAucunPlafond}, {"/client/plafond = -9.2e18", kAucunPlafond}}},
      {"enregistrerEncaissement",
       "",
       {{"clientId", g.client}, {"montant", 1000}, {"mode", "Espèces"}}},
      {"enregistrerCreancePerdue", "", {{"clientId", g.client}, {"motif", "Client parti"}}},
      {"preparerLot",
       "",
       {{"modele", "arrivage"},
        {"langue", "ha"},
        {"texte", "{entreprise}: Sannu {nom}, sabon kaya ya iso."},
        {"clients", {g.client}}},
       {{"/modele", Sorte::choix},
        {"/langue", Sorte::choix},
        {"/texte", Sorte::nom},
        {"/clients/0", Sorte::reference}}},
      {"enregistrerVente",
       "",
       {{"vente", vente}},
       {},
       {},
       {{"ligne d'article au prix forgé de 1",
         {{"vente", venteForgee}},
         "/vente/lignes/0/prixUnitaire"}},
       {{"/vente/lignes/0/prixUnitaire", prixDuCatalogue(g.prixArticle)}}},
      {"enregistrerDocument",
       "devis",
       {{"type", "devis"},
        {"clientId", g.client},
        {"lignes",
         {{{"articleId", g.article},
           {"libelle", "Savon"},
           {"quantite", 3},
           {"prixUnitaire", 1400}}}},
        {"remise", 0},
        {"jours", 30}}},
      {"facturerDocument", "", {{"documentId", g.devis}, {"montant", 1000}}},
      {"annulerDocument", "", {{"documentId", g.commande}}},
      {"enregistrerFournisseur",
       "nouveau",
       {{"fournisseur",
         {{"nom", "Sahel Distribution"},
          {"telephone", "91000000"},
          {"adresse", "Zone industrielle"}}}}},
      {"enregistrerFournisseur",
       "modification",
       {{"fournisseur",
         {{"id", g.fournisseur},
          {"nom", "Grossiste du marché"},
          {"telephone", "92000000"},
          {"adresse", "Grand marché"}}}}},
      {"enregistrerAchat",
       "",
       achat,
       {},
       {{"/paye = -1", kRienPaye}, {"/paye = -9.2e18", kRienPaye}},
       {{"ligne d'un service", achatService}, {"mode \"Chèque\"", achatCheque}}},
      {"enregistrerPaiementFournisseur",
       "",
       paiement,
       {},
       {},
       {{"mode \"Crédit\"", paiementCredit}}},
      {"annulerAchat", "", {{"achatId", g.achatComptant}, {"motif", "Erreur de saisie"}}},
      {"annulerVente", "", {{"venteId", g.venteComptant}, {"motif", "Erreur de caisse"}}},
      {"enregistrerOperationManuelle",
       "dépense",
       {{"type", "depense"},
        {"montant", 500},
        {"date", jour},
        {"compteId", "caisse"},
        {"categorie", "transport"},
        {"libelle", "Taxi"}},
       {{"/categorie", Sorte::choix}}},
      {"enregistrerOperationManuelle",
       "transfert",
       {{"type", "transfert"},
        {"montant", 1000},
        {"date", jour},
        {"compteId", "caisse"},
        {"versCompteId", g.compte},
        {"libelle", "Dépôt en banque"}}},
      {"enregistrerCompte",
       "nouveau",
       {{"compte",
         {{"nom", "Banque Atlantique"},
          {"type", "banque"},
          {"soldeOuverture", 25000},
          {"actif", true}}}},
       {},
       {{"/compte/soldeOuverture = -1", "un compte peut ouvrir à découvert"}}},
      {"enregistrerCompte",
       "modification",
       {{"compte",
         {{"id", g.compte},
          {"nom", "Banque du quartier"},
          {"type", "banque"},
          {"soldeOuverture", 0},
          {"actif", true}}}},
       {},
       {{"/compte/soldeOuverture = -1", "un compte peut ouvrir à découvert"}}},
      {"annulerOperation", "", {{"id", g.operation}, {"motif", "Doublon"}}},
      {"compterCaisse", "", {{"compteId", "caisse"}, {"compte", 20000}}},
      {"enregistrerPret",
       "",
       {{"preteur", "BOA Niger"},
        {"compteId", g.compte},
        {"montant", 1000000},
        {"tauxAnnuel", 12},
        {"dureeMois", 12},
        {"premiereEcheance", "2023-12-14"},
        {"methode", "annuites"},
        {"frais", 25000},
        {"note", ""},
        {"argentRecu", true}},
       {{"/preteur", Sorte::nom}, {"/premiereEcheance", Sorte::autre}, {"/methode", Sorte::choix}}},
      {"payerEcheance", "", {{"pretId", g.pret}}},
      {"enregistrerEmploye",
       "nouveau",
       {{"employe",
         {{"nom", "Awa"},
          {"poste", "Vendeuse"},
          {"telephone", "90 00 00 00"},
          {"typePaie", "tache"},
          {"montantBase", 150},
          {"uniteTache", "sacs"},
          {"dateEntree", "2023-11-01"},
          {"numeroCnss", "12345"},
          {"actif", true},
          {"note", "Matin"}}}},
       {{"/employe/poste", Sorte::nom},
        {"/employe/uniteTache", Sorte::nom},
        {"/employe/numeroCnss", Sorte::nom},
        {"/employe/dateEntree", Sorte::autre},
        {"/employe/typePaie", Sorte::choix}}},
      {"enregistrerEmploye",
       "modification",
       {{"employe",
         {{"id", g.salarie}, {"nom", "Aïcha M."}, {"montantBase", 65000}, {"actif", true}}}}},
      {"noterPresence",
       "",
       {{"employeId", g.salarie}, {"jour", "2023-11-13"}, {"marque", "absent"}},
       {{"/jour", Sorte::autre}, {"/marque", Sorte::choix}}},
      {"remplirPresences", "", {{"mois", "2023-11"}}, {{"/mois", Sorte::autre}}},
      {"ajouterTache",
       "",
       {{"tache",
         {{"employeId", g.tacheron},
          {"date", "2023-11-14"},
          {"quantite", 2.5},
          {"note", "Dépôt"}}}}},
      {"supprimerTache", "", {{"id", g.tache}}},
      {"donnerAvance",
       "par tranches",
       {{"avance",
         {{"employeId", g.salarie},
          {"montant", 20000},
          {"mode", "tranches"},
          {"tranche", 5000},
          {"compteId", "caisse"},
          {"note", "Loyer"}}}}},
      {"donnerAvance",
       "en une fois",
       {{"avance", {{"employeId", g.salarie}, {"montant", 5000}, {"compteId", g.compte}}}}},
      {"enregistrerBareme",
       "",
       {{"bareme",
         {{"cnssSalarie", 5.25},
          {"cnssEmployeur", 16.4},
          {"plafondCnss", 500000},
          {"joursOuvres", 26},
          {"tranchesImpot",
           {{{"jusqua", 300000}, {"taux", 1}},
            {{"jusqua", 3000000}, {"taux", 20}},
            {{"jusqua", nullptr}, {"taux", 35}}}}}}},
       {},
       {},
       {{"tranches ajoutées", {{"bareme", {{"tranchesImpot", json::array()}}}}},
        {"dernière tranche bornée",
         {{"bareme",
           {{"tranchesImpot",
             {{{"jusqua", 300000}, {"taux", 1}},
              {{"jusqua", 3000000}, {"taux", 20}},
              {{"jusqua", 9000000}, {"taux", 35}}}}}}}},
        {"bornes décroissantes",
         {{"bareme",
           {{"tranchesImpot",
             {{{"jusqua", 300000}, {"taux", 1}},
              {{"jusqua", 200000}, {"taux", 20}},
              {{"jusqua", nullptr}, {"taux", 35}}}}}}}}}},
      {"payerSalaire",
       "",
       {{"employeId", g.salarie},
        {"mois", "2023-10"},
        {"primes", 0},
        {"retenirAbsences", false},
        {"compteId", "caisse"}},
       {{"/mois", Sorte::autre}},
       {},
       {{"le mois déjà payé",
         {{"employeId", g.salarie}, {"mois", "2023-11"}, {"compteId", "caisse"}}}}},
      {"annulerBulletin", "", {{"id", g.bulletin}, {"motif", "Doublon"}}},
      {"enregistrerEvenementsPrevision",
       "",
       {{"evenements",
         {{{"id", "fete"}, {"mois", "2023-12"}, {"libelle", "Fête"}, {"montant", -250000}}}}},
       {{"/evenements/0/mois", Sorte::autre}},
       {{"/evenements/0/id = \"inconnu-999\"", "un événement porte l'id que l'écran lui a donné"},
        {"/evenements/0/montant = -1", "un montant négatif est une sortie d'argent prévue"}},
       {{"deux événements du même id",
         {{"evenements",
           {{{"id", "a"}, {"mois", "2023-12"}}, {{"id", "a"}, {"mois", "2024-01"}}}}}},
        {"mois hors du calendrier", {{"evenements", {{{"id", "a"}, {"mois", "2023-13"}}}}}},
        {"liste qui n'est pas une liste", {{"evenements", {{"id", "a"}, {"mois", "2023-12"}}}}},
        {"201 événements",
         [] {
           // Every event has the same valid month as the base body and no id, so the length of the
           // list is what sets this body apart from an accepted one.
           json liste = json::array();
           for (int i = 0; i < 201; ++i) liste.push_back({{"mois", "2023-12"}});
           // The double braces make an object with one member, "evenements", holding the list.
           return json{{"evenements", liste}};
         }()}}},
      {"enregistrerObligations",
       "",
       {{"obligations",
         {{{"id", "patente"},
           {"frequence", "annuelle"},
           {"jour", 31},
           {"moisAnnuel", 3},
           {"base", "fixe"},
           {"taux", 0},
           {"montantFixe", 50000},
           {"compte", "64"},
           {"actif", true},
           {"depuis", "2022-01-01"}}}}},
       {{"/obligations/0/frequence", Sorte::choix},
        {"/obligations/0/base", Sorte::choix},
        {"/obligations/0/compte", Sorte::choix},
        {"/obligations/0/depuis", Sorte::autre}},
       {},
       {{"impôt deux fois", {{"obligations", {{{"id", "tva"}}, {{"id", "tva"}}}}}},
        {"jour décimal", {{"obligations", {{{"id", "tva"}, {"jour", 2.5}}}}}},
        {"date de début impossible",
         {{"obligations", {{{"id", "tva"}, {"depuis", "2026-02-30"}}}}}},
        {"liste qui n'est pas une liste", {{"obligations", {{"id", "tva"}}}}}}},
      {"payerImpot",
       "",
       {{"obligationId", "patente"},
        {"periode", "2022"},
        {"montant", 50000},
        {"compteId", g.compte}},
       {{"/periode", Sorte::autre}},
       {},
       {{"période pas encore terminée",
         {{"obligationId", "patente"},
          {"periode", "2023"},
          {"montant", 1},
          {"compteId", g.compte}}},
        {"période hors du calendrier",
         {{"obligationId", "patente"},
          {"periode", "2019"},
          {"montant", 1},
          {"compteId", g.compte}}},
        {"montant de moins d'un franc",
         {{"obligationId", "patente"},
          {"periode", "2022"},
          {"montant", 0.4},
          {"compteId", g.compte}}}}},
      {"validerRapprochements",
       "",
       {{"compteId", g.compte},
        {"liens",
         {{{"fluxId", "op:" + g.operationBanque},
           {"date", "2023-11-14"},
           {"libelle", "Versement"},
           {"montant", 5000}}}}}},
      {"defaireRapprochement", "", {{"id", g.lien}}},
      {"enregistrerLigneReleve",
       "",
       {{"compteId", g.compte}, {"date", "2023-11-14"}, {"libelle", "Agios"}, {"montant", -1500}},
       {},
       {{"/montant = -1", "une ligne du relevé peut être une sortie d'un franc"}}},
      {"importerEntite", "", {{"contenu", g.sauvegarde}}},
      {"preparerCatalogue", "", json::object()},
      {"importerTelephone",
       "",
       {{"texte",
         json{
             {"format", "kelvo-dubri-echange"},
             {"v", 1},
             {"sens", "telephone"},
             {"cree", "2023-11-14T18:00:00Z"},
             {"appareil", "Tecno"},
             {"produits", json::array()},
             {"ops", {{{"id", "op-1"}, {"t", "sale"}, {"d", "2023-11-14T10:00:00Z"}, {"a", 1000}}}}}
             .dump()}},
       {{"/texte", Sorte::autre}},
       {},
       {{"texte qui n'est pas un fichier d'échange", {{"texte", "{}"}}},
        {"catalogue préparé pour le téléphone",
         {{"texte", R"({"format":"kelvo-dubri-echange","v":1,"sens":"ordinateur",)"
                    R"("produits":[],"ops":[]})"}}},
        {"sans texte", json::object()}}},
      {"retirerEntite", "", {{"id", g.entite}}},
      // Last: the base body puts the whole shop back as the seed left it.
      {"restaurerSauvegarde",
       "",
       {{"contenu", g.sauvegarde}},
       {},
       {},
       {{"contenu qui n'est pas une sauvegarde", {{"contenu", "{}"}}},
        {"contenu \"abc\"", {{"contenu", "abc"}}}}},
  };
}

// What the Store holds: every key's text, and the rows of every SQLite table of its file.
struct Etat {
  // The part retablir can write back. The tables below are compared but not restored directly.
  std::map<std::string, std::string> valeurs;
  std::map<std::string, std::vector<std::string>> tables;
};

// Takes a full snapshot to compare before and after a request. It reads the store directly rather
// than through the server, so a write that no screen shows is still seen.
Etat etatDu(const Store& store) {
  Etat etat;
  for (const std::string& cle : store.cles()) etat.valeurs[cle] = store.texte(cle).value_or("");
  std::vector<std::string> tables;
  // Leaves out the tables SQLite keeps for itself. The names are gathered first, and each table is
  // then read by queries of its own.
  store.lire("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", {},
             [&](const LigneSql& l) { tables.emplace_back(l.texte(0)); });
  for (const std::string& table : tables) {
    std::string colonnes;
    store.lire("SELECT name FROM pragma_table_info(?1)", {table}, [&](const LigneSql& l) {
      // Builds one expression that turns a row into a single text, such as quote("a") || char(31)
      // || quote("b"). Without quote, a single NULL would make the whole concatenation NULL, and
      // the number 1 would look like the text '1'. The separator keeps the pair 1, 23 apart from
      // 12, 3.
      colonnes += std::string(colonnes.empty() ? "" : " || char(31) || ") + "quote(\"" +
                  std::string(l.texte(0)) + "\")";
    });
    // Creates the entry even when the table has no rows, so a table that was empty before and is
    // filled afterwards is still compared.
    std::vector<std::string>& lignes = etat.tables[table];
    store.lire("SELECT " + colonnes + " FROM \"" + table + "\"", {},
               [&](const LigneSql& l) { lignes.emplace_back(l.texte(0)); });
    // A SELECT without ORDER BY promises no order. Sorting makes two snapshots equal when they
    // hold the same rows, wherever these sit.
    std::sort(lignes.begin(), lignes.end());
  }
  return etat;
}

// The keys and tables that differ; the tables a read builds for the first time do not count,
// their rows come from the records compared above.
std::string ecarts(const Etat& avant, const Etat& apres) {
  std::vector<std::string> liste;
  // This pass finds the keys erased or changed. It cannot see a new key, which is why a second
  // pass goes over `apres`.
  for (const auto& [cle, texte] : avant.valeurs) {
    const auto it = apres.valeurs.find(cle);
    if (it == apres.valeurs.end()) {
      liste.push_back("clé " + cle + " effacée");
    } else if (it->second != texte) {
      liste.push_back("clé " + cle + " changée");
    }
  }
  for (const auto& [cle, texte] : apres.valeurs) {
    if (!avant.valeurs.contains(cle)) liste.push_back("clé " + cle + " ajoutée");
  }
  // A table counts only if both snapshots have it. Its name alone is given, since the changed rows
  // could be many.
  for (const auto& [table, lignes] : avant.tables) {
    const auto it = apres.tables.find(table);
    if (it != apres.tables.end() && it->second != lignes) liste.push_back("table " + table);
  }
  std::string texte;
  // Joins the differences into one line, such as "clé a changée, clé b ajoutée". An empty text
  // means that nothing changed, and the test relies on this to decide whether to restore.
  for (const std::string& e : liste) texte += (texte.empty() ? "" : ", ") + e;
  return texte;
}

// A sentence as the screens show them, not a library's message: a capital first, no value left
// to fill in.
bool phraseFrancaise(const json& corps) {
  // Also covers an answer that is not JSON: lue then holds a discarded value, which is not an
  // object. The tests go from left to right, so "erreur" is read only once it is known to exist.
  if (!corps.is_object() || !corps.contains("erreur") || !corps["erreur"].is_string()) {
    return false;
  }
  const std::string& texte = corps["erreur"].get_ref<const std::string&>();
  // The length test also protects the reading of the second byte below.
  if (texte.size() < 2 || texte.find("{1}") != std::string::npos) return false;
  // Plain char may be signed, and the byte 0xC3 would then be negative and never equal 0xC3. With
  // the conversion, "É" (C3 89) passes and "é" (C3 A9) does not. A message of the JSON library,
  // which opens with "[json.exception", is refused too.
  const auto premier = static_cast<unsigned char>(texte.front());
  // Latin capitals, and the accented ones (É, À, Ê…) that UTF-8 opens with 0xC3 0x80–0x9F.
  const bool capitale = (premier >= 'A' && premier <= 'Z') ||
                        (premier == 0xC3 && static_cast<unsigned char>(texte[1]) >= 0x80 &&
                         static_cast<unsigned char>(texte[1]) <= 0x9F);
  return capitale;
}

// The start of an answer, cut between two characters.
std::string extrait(const std::string& texte) {
  if (texte.size() <= 160) return texte;
  // The text is longer than 160 bytes here, so byte 160 exists. If it is the second byte of an "é"
  // that starts at 159, the loop steps back to 159 and the cut drops the whole letter. Half a
  // character would garble the failure message.
  std::size_t fin = 160;
  while (fin > 0 && (static_cast<unsigned char>(texte[fin]) & 0xC0) == 0x80) --fin;
  return texte.substr(0, fin) + "…";
}

// One real server over a store in a temporary folder, talked to over HTTP as a browser would. The
// requests go through the session opened in SetUp, while the snapshots and restores reach the
// store directly.
class CorpsHostilesTest : public ::testing::Test {
 protected:
  struct Reponse {
    int statut = 0;  // 0: no answer at all
    json corps;
    // Kept beside the parsed body because failure messages quote it, and it is all there is to
    // show when the answer is not JSON.
    std::string brut;
  };

  void SetUp() override {
    // The server works on the fixture's own store, which is what lets the test compare the stored
    // values around each request.
    serveur_ = std::make_unique<ServeurLocal>(*store_, horloge_, routesDeLApplication(),
                                              CommandesHote{}, OptionsServeur{0, "", false});
    // The order is fixed: the port is needed to open the session, and the session's cookie is sent
    // with each request of the seed.
    serveur_->demarrer();
    session_ = ouvrirSession();
    semer();
  }

  std::string ouvrirSession() {
    httplib::Client client("127.0.0.1", serveur_->port());
    const std::string adresse = serveur_->adresseDeConnexion();
    // Keeps the path and query of the sign-in address, from "/?" on, because the client already
    // has the host and port. The address must contain "/?": otherwise substr would throw.
    auto reponse = client.Get(adresse.substr(adresse.find("/?")));
    if (!reponse) return "";
    const std::string cookie = reponse->get_header_value("Set-Cookie");
    // Keeps the name=value pair and drops the attributes after the first ";". Without a ";", find
    // gives npos and the whole header is kept. A failed sign-in is not reported here: the first
    // read of semer, asserted to be 200, is the first check.
    return cookie.substr(0, cookie.find(';'));
  }

  static Reponse lue(const httplib::Result& resultat) {
    Reponse r;
    // No answer leaves the status at 0, which is neither 200 nor a 4xx, so the checks count it as
    // a failure.
    if (!resultat) return r;
    r.statut = resultat->status;
    r.brut = resultat->body;
    // The last argument turns exceptions off: a text that is not JSON gives a discarded value
    // instead of ending the test.
    r.corps = json::parse(r.brut, nullptr, false);
    return r;
  }

  // Takes the body as text, so that malformed or oversized ones go out untouched. Each call opens
  // its own client, so a connection the server closed after one hostile body does not disturb the
  // next request.
  Reponse poster(const std::string& chemin, const std::string& corps) {
    httplib::Client client("127.0.0.1", serveur_->port());
    // A server that stays silent for 60 seconds gives status 0, so a hang becomes a reported
    // failure instead of blocking the run.
    client.set_read_timeout(60, 0);
    // A write carries the server's own origin besides the cookie, as a page served by it would
    // send. The reads of lire carry the cookie alone.
    return lue(client.Post(chemin, {{"Cookie", session_}, {"Origin", serveur_->origine()}}, corps,
                           "application/json"));
  }

  Reponse lire(const std::string& ecran) {
    httplib::Client client("127.0.0.1", serveur_->port());
    return lue(client.Get("/api/ecrans/" + ecran, {{"Cookie", session_}}));
  }

  // A write of the seed, which must succeed.
  json ecrire(const std::string& action, const json& corps) {
    // EXPECT rather than ASSERT, because a fatal assertion of GoogleTest cannot be used in a
    // function that returns a value. The seed goes on after a failure, and the test checks
    // HasFailure before it sends anything hostile.
    const Reponse r = poster("/api/actions/" + action, corps.dump());
    EXPECT_EQ(r.statut, 200) << action << " : " << extrait(r.brut);
    return r.corps;
  }

  // The small shop: two stores, an article in stock, a service, a client who owes, a supplier
  // owed, an account, sales, purchases, two open documents, an expense, a count in progress, a
  // vault file and a seller, then a backup of it all.
  void semer() {
    // Sending nothing but a read first shows whether the session works. These ASSERT lines end
    // semer alone, but as they are fatal failures during SetUp, GoogleTest then skips the test's
    // body.
    const Reponse stocks = lire("stocks");
    ASSERT_EQ(stocks.statut, 200) << stocks.brut;
    ASSERT_FALSE(stocks.corps["magasins"].empty()) << "le magasin principal existe toujours";
    g_.magasin = stocks.corps["magasins"][0].value("id", "");
    g_.depot = ecrire("creerMagasin", {{"nom", "Dépôt"}}).value("id", "");
    const json savon = ecrire("enregistrerArticle", {{"article",
                                                      {{"nom", "Savon"},
                                                       {"type", "article"},
                                                       {"unite", "pièce"},
                                                       {"prixVente", 1500},
                                                       {"prixAchat", 1000}}},
                                                     {"stockDepart", 50},
                                                     {"magasinId", g_.magasin}})["article"];
    g_.article = savon.value("id", "");
    // The body gave no code, so this is the one the program assigned. The scan case sends it back.
    g_.codeArticle = savon.value("code", "");
    g_.prixArticle = savon.value("prixVente", std::int64_t{0});
    g_.service = ecrire("enregistrerArticle", {{"article",
                                                {{"nom", "Livraison"},
                                                 {"type", "service"},
                                                 {"unite", "course"},
                                                 {"prixVente", 2000}}}})["article"]
                     .value("id", "");
    g_.client =
        ecrire("enregistrerClient",
               {{"client",
                 {{"nom", "Moussa"}, {"telephone", "96 12 34 56"}, {"plafond", 0}}}})["client"]
            .value("id", "");
    g_.fournisseur =
        ecrire("enregistrerFournisseur", {{"fournisseur", {{"nom", "Grossiste du marché"}}}})
            .value("id", "");
    g_.compte = ecrire("enregistrerCompte", {{"compte",
                                              {{"nom", "Banque du quartier"},
                                               {"type", "banque"},
                                               {"soldeOuverture", 0},
                                               {"actif", true}}}})["compte"]
                    .value("id", "");
    // A credit sale names the client who will owe it, and a cash sale goes without one. The
    // clientId member is absent in that case, not null.
    const auto venteDe = [&](int quantite, const char* mode, double recu, bool aCredit) {
      json v = {{"lignes",
                 {{{"articleId", g_.article},
                   {"libelle", "Savon"},
                   {"quantite", quantite},
                   {"prixUnitaire", 1500}}}},
                {"remise", 0},
                {"mode", mode},
                {"recu", recu},
                {"magasinId", g_.magasin}};
      if (aCredit) v["clientId"] = g_.client;
      return ecrire("enregistrerVente", {{"vente", v}})["vente"].value("id", "");
    };
    // 4 × 1500 with nothing received leaves 6000 owed by the client. The table later collects 1000
    // of it and then declares the rest lost, so the debt must exceed 1000.
    g_.venteCredit = venteDe(4, "Crédit", 0, true);
    g_.venteComptant = venteDe(1, "Espèces", 1500, false);
    const auto achatDe = [&](int quantite, const char* mode, int paye) {
      return ecrire("enregistrerAchat", {{"fournisseurId", g_.fournisseur},
                                         {"magasinId", g_.magasin},
                                         {"lignes",
                                          {{{"articleId", g_.article},
                                            {"libelle", "Savon"},
                                            {"quantite", quantite},
                                            {"prixUnitaire", 1000}}}},
                                         {"frais", 0},
                                         {"mode", mode},
                                         {"paye", paye}})
          .value("id", "");
    };
    // 20 × 1000 with nothing paid leaves 20000 owed to the supplier. The id is not kept, because
    // the payment case names the supplier and not the purchase.
    achatDe(20, "Crédit", 0);
    g_.achatComptant = achatDe(5, "Espèces", 5000);
    const auto documentDe = [&](const char* type) {
      json d = {{"type", type},
                {"clientId", g_.client},
                {"lignes",
                 {{{"articleId", g_.article},
                   {"libelle", "Savon"},
                   {"quantite", 2},
                   {"prixUnitaire", 1500}}}},
                {"remise", 0}};
      // Only a quote has a number of days. The string_view makes == compare the characters: on two
      // const char* it would compare addresses.
      if (std::string_view(type) == "devis") d["jours"] = 15;
      return ecrire("enregistrerDocument", d).value("id", "");
    };
    g_.devis = documentDe("devis");
    g_.commande = documentDe("commande");
    g_.operation = ecrire("enregistrerOperationManuelle", {{"type", "depense"},
                                                           {"montant", 300},
                                                           {"date", "2023-11-14"},
                                                           {"compteId", "caisse"},
                                                           {"categorie", "transport"},
                                                           {"libelle", "Taxi"}})["operation"]
                       .value("id", "");
    g_.pret = ecrire("enregistrerPret", {{"preteur", "Banque du quartier"},
                                         {"compteId", g_.compte},
                                         {"montant", 600000},
                                         {"dureeMois", 6},
                                         {"premiereEcheance", "2023-12-14"},
                                         {"argentRecu", false}})["pret"]
                  .value("id", "");
    // The body leaves typePaie out, and this is the employee the table treats as paid by the
    // month. The next one states "tache".
    g_.salarie = ecrire("enregistrerEmploye",
                        {{"employe", {{"nom", "Aïcha"}, {"montantBase", 60000}}}})["employe"]
                     .value("id", "");
    g_.tacheron =
        ecrire("enregistrerEmploye",
               {{"employe",
                 {{"nom", "Issa"}, {"typePaie", "tache"}, {"montantBase", 150}}}})["employe"]
            .value("id", "");
    g_.tache =
        ecrire("ajouterTache",
               {{"tache",
                 {{"employeId", g_.tacheron}, {"date", "2023-11-13"}, {"quantite", 4}}}})["tache"]
            .value("id", "");
    // Called twice for two separate flows of the bank account. The 5000 stays unlinked, for the
    // table to link. The 7000 is linked at once, for the table to undo. With a single flow, one of
    // the two cases would have nothing to work on.
    const auto versement = [&](std::int64_t montant) {
      return ecrire("enregistrerOperationManuelle", {{"type", "apport"},
                                                     {"montant", montant},
                                                     {"date", "2023-11-14"},
                                                     {"compteId", g_.compte},
                                                     {"libelle", "Versement"}})["operation"]
          .value("id", "");
    };
    g_.operationBanque = versement(5000);
    // A flow is named by "op:" followed by the operation's id, and the amount is the one just
    // deposited.
    g_.lien = ecrire("validerRapprochements", {{"compteId", g_.compte},
                                               {"liens",
                                                {{{"fluxId", "op:" + versement(7000)},
                                                  {"date", "2023-11-14"},
                                                  {"libelle", "Remise"},
                                                  {"montant", 7000}}}}})["liens"][0]
                  .value("id", "");
    // The patente of 2022 is due and unpaid on the test's day.
    ecrire("enregistrerObligations", {{"obligations",
                                       {{{"id", "patente"},
                                         {"actif", true},
                                         {"montantFixe", 50000},
                                         {"depuis", "2022-01-01"}}}}});
    // This count is on the main store, and the table's commencerInventaire opens one on the depot
    // instead.
    g_.inventaire = ecrire("commencerInventaire", {{"magasinId", g_.magasin}}).value("id", "");
    // supprimerFichierCoffre names this file, while the table's own upload uses another name, so
    // the two cases do not meet.
    ecrire("enregistrerFichierCoffre",
           {{"nom", "statuts.pdf"}, {"type", "application/pdf"}, {"base64", "JVBERi0xLjQK"}});
    g_.piece = ecrire("enregistrerPieceCoffre",
                      {{"saisie", {{"type", "statuts"}, {"titre", "Statuts"}}}})["piece"]
                   .value("id", "");
    // Created without a PIN, which is why the sign-in case expects its body to be refused.
    g_.vendeur = ecrire("enregistrerUtilisateur", {{"utilisateur",
                                                    {{"nom", "Issa"},
                                                     {"prenom", "Ali"},
                                                     {"identifiant", "ali"},
                                                     {"role", "Vendeur"}}}})["utilisateur"]
                     .value("id", "");
    // Posted directly, because ecrire sends to /api/actions/ and a backup is a document. It is
    // taken before the scale and the payslip exist, so the imported business has neither.
    const Reponse autre = poster("/api/documents/sauvegarde", R"({"motif":"manuelle"})");
    g_.entite =
        ecrire("importerEntite", {{"contenu", autre.corps.value("contenu", "")}})["entite"].value(
            "id", "");
    // The monthly employee paid for 2023-11, with a scale of three bands, which the scale's
    // body keeps.
    ASSERT_TRUE(store_->ecrireTexte(cles::bareme,
                                    R"({"tranchesImpot":[{"jusqua":300000,"taux":1},)"
                                    R"({"jusqua":3000000,"taux":20},{"jusqua":null,"taux":35}]})"));
    // November is used up here. The payerSalaire case therefore pays 2023-10, and its supplement
    // sends 2023-11 again, expecting a refusal. annulerBulletin comes after both.
    g_.bulletin =
        ecrire("payerSalaire",
               {{"employeId", g_.salarie}, {"mois", "2023-11"}, {"compteId", "caisse"}})["bulletin"]
            .value("id", "");
    // Every screen once, so that the tables their reads build exist before the first snapshot.
    for (const auto& [ecran, route] : routesDeLApplication().ecrans) lire(ecran);
    // Taken once everything is seeded. The same text serves two cases: importerEntite brings it in
    // as another business, and restaurerSauvegarde puts the shop back from it. A record added to
    // the seed after this line would be lost by that restore.
    const Reponse sauvegarde = poster("/api/documents/sauvegarde", R"({"motif":"manuelle"})");
    ASSERT_EQ(sauvegarde.statut, 200) << extrait(sauvegarde.brut);
    g_.sauvegarde = sauvegarde.corps.value("contenu", "");
    ASSERT_FALSE(g_.sauvegarde.empty());
  }

  // Puts back every value as `etat` holds it, as a restore does.
  void retablir(const Etat& etat) {
    // Keys that appeared since the snapshot have to be named for removal: writing the old values
    // back would leave them in place.
    std::vector<std::string> retirees;
    for (const std::string& cle : store_->cles()) {
      if (!etat.valeurs.contains(cle)) retirees.push_back(cle);
    }
    // All the values are written, not just the changed ones, and they go with the removals in a
    // single call.
    const std::vector<std::pair<std::string, std::string>> ecrites(etat.valeurs.begin(),
                                                                   etat.valeurs.end());
    ASSERT_TRUE(store_->remplacerValeurs(retirees, ecrites));
    // Reads everything back, because a partial restore would make the following variants fail for
    // no fault of their own. The tables are left out: the caller takes a new reference for them.
    ASSERT_EQ(etatDu(*store_).valeurs, etat.valeurs);
  }

  // The order of these members matters. The store opens its file in this folder, so the folder is
  // built first. Destruction runs the other way: the server goes before the clock and the store it
  // was given, and the folder goes last.
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(dossier_ / "donnees.sqlite");
  // In milliseconds since 1970, this is 2023-11-14 at 22:13:20 UTC. The dates of the table lean on
  // it: the 2022 patente can be paid, the 2023 period is not yet over, and the loan's first
  // instalment falls a month later.
  Horloge horloge_ = horlogeFixe(1'700'000'000'000);
  std::unique_ptr<ServeurLocal> serveur_;
  std::string session_;
  Graine g_;
};

// Needs neither server nor store, hence TEST and not TEST_F. An action added to the program fails
// here until it gets a case or an entry in kExemptees.
TEST(CorpsHostiles, LaTableNommeChaqueActionDuProgramme) {
  std::set<std::string> dansLaTable;
  // Several cases of one route merge in the set.
  for (const Cas& c : tableDesCas(Graine{})) dansLaTable.insert(c.route);
  for (const auto& [nom, raison] : kExemptees) dansLaTable.insert(nom);
  std::set<std::string> routes;
  for (const auto& [nom, route] : routesDeLApplication().actions) routes.insert(nom);
  // The server adds this one itself when the tests ask for it.
  routes.insert("avancerHorloge");
  EXPECT_EQ(dansLaTable, routes);
  for (const EncoreAccepte& e : kEncoreAcceptes) {
    // Cuts the case's name at its first space: "enregistrerClient (nouveau)" gives
    // "enregistrerClient". Without a space, find gives npos and the whole name is kept.
    EXPECT_TRUE(routes.contains(std::string(e.route).substr(0, std::string(e.route).find(' '))))
        << e.route;
  }
}

TEST_F(CorpsHostilesTest, ChaqueActionRefuseSesCorpsHostilesSansRienChanger) {
  // The failures of ecrire are not fatal, so GoogleTest would still run this body over a shop with
  // missing ids. Unknown ids would then be refused for the wrong reason and the variants would
  // seem to pass.
  ASSERT_FALSE(HasFailure()) << "la boutique de départ n'a pas pu être semée";
  std::map<std::pair<std::string, std::string>, const EncoreAccepte*> tolerees;
  for (const EncoreAccepte& e : kEncoreAcceptes) tolerees[{e.route, e.variante}] = &e;
  std::map<std::string, std::vector<std::string>> echecs;  // by route
  std::map<std::string, std::vector<std::string>> encore;  // tolerated failures, by route
  std::vector<std::string> desormaisRefusees;
  std::vector<std::string> nonClassees;
  // What the shop must look like after a refusal. It moves during the run: it is taken again after
  // each restore and after each base body.
  Etat reference = etatDu(*store_);

  for (const Cas& cas : tableDesCas(g_)) {
    const std::string chemin = "/api/actions/" + cas.route;
    for (const Variante& v : variantes(cas, nonClassees)) {
      const Reponse r = poster(chemin, v.corps);
      const Etat apres = etatDu(*store_);
      const std::string change = ecarts(reference, apres);
      // The branches below run from the most specific to the general, and the first that applies
      // decides: variants listed as accepted, then a 200 on a leaf with a Controle, then the
      // status, the sentence, and last the stored state. An empty text at the end means the
      // variant was handled well.
      std::string probleme;
      // A variant of the whole body has the leaf "", which no case registers, so it cannot be
      // excused by a check.
      const auto controle = cas.controles.find(v.feuille);
      if (cas.acceptes.contains(v.nom)) {
        // Rightly accepted: only the program's answering is checked.
      } else if (r.statut == 200 && controle != cas.controles.end()) {
        probleme = controle->second(r.corps, *store_);
      } else if (v.statut != 0 ? r.statut != v.statut : r.statut < 400 || r.statut >= 500) {
        // Reached when the status differs from the one the variant asks for, or, if it asks for
        // none, when it lies outside 400–499. An unexpected 200, a 500 and the 0 of a missing
        // answer all end here.
        probleme = "statut " + std::to_string(r.statut);
      } else if (!phraseFrancaise(r.corps)) {
        probleme = "refus sans phrase française";
      } else if (!change.empty()) {
        // Looked at only once the refusal itself is correct: an answer can say no after part of
        // the write has been done.
        probleme = "refusé mais écrit : " + change;
      }
      if (!probleme.empty()) probleme += " — " + extrait(r.brut);
      // Asked after each variant, even one handled well, so that a body that leaves the program
      // stuck or stopped is blamed on itself and not on the next one.
      const Reponse coquille = lire("coquille");
      if (coquille.statut != 200) {
        probleme += (probleme.empty() ? "" : " ; ") + std::string("le programme ne répond plus (") +
                    std::to_string(coquille.statut) + ")";
      }
      const auto toleree = tolerees.find({cas.cle(), v.nom});
      // A failure goes to the printed list if it is tolerated and to the failing one otherwise. A
      // tolerated variant without a problem is itself reported, so that its entry gets removed.
      if (!probleme.empty()) {
        (toleree != tolerees.end() ? encore : echecs)[cas.cle()].push_back(v.nom + " → " +
                                                                           probleme);
      } else if (toleree != tolerees.end()) {
        desormaisRefusees.push_back(cas.cle() + " : " + v.nom);
      }
      // Covers accepted variants as well as refusals that wrote something. Without the restore,
      // the next variants would meet a different shop, and their refusals would be blamed for this
      // change.
      if (!change.empty()) {
        retablir(reference);
        // The values are back; the rows of the tables may sit at other positions.
        reference = etatDu(*store_);
      }
      // The remaining variants of the case would repeat the same failure, each after its own
      // timeout. The base body is still sent below.
      if (coquille.statut != 200) break;
    }
    // The base body itself must be what it claims: accepted (refused for the sign-in routes).
    const Reponse r = poster(chemin, cas.corps.dump());
    // Without this check a case could pass for a bad reason: if the base body were already
    // refused, its variants would be refused whatever their hostile value.
    if (cas.refusNormal) {
      EXPECT_EQ(r.statut, 400) << cas.cle() << " : " << extrait(r.brut);
    } else {
      EXPECT_EQ(r.statut, 200) << cas.cle() << " refuse son corps valide : " << extrait(r.brut);
    }
    // Taken again without a restore, so the effects of the base body become part of the shop the
    // next case starts from.
    reference = etatDu(*store_);
  }

  // Judged after the loop, so one run names all the leaves to classify. A member added to a body
  // thus cannot go untested unnoticed.
  EXPECT_TRUE(nonClassees.empty())
      << "feuilles à classer dans la table : " << ::testing::PrintToString(nonClassees);
  const auto liste = [](const std::map<std::string, std::vector<std::string>>& parRoute) {
    std::ostringstream texte;
    for (const auto& [route, lignes] : parRoute) {
      texte << "\n" << route << " :";
      for (const std::string& l : lignes) texte << "\n  " << l;
    }
    return texte.str();
  };
  // Printed without failing the test: these are the known gaps that kEncoreAcceptes explains.
  if (!encore.empty()) std::cout << "Encore acceptés (kEncoreAcceptes) :" << liste(encore) << "\n";
  EXPECT_TRUE(desormaisRefusees.empty()) << "désormais refusés, à retirer de kEncoreAcceptes : "
                                         << ::testing::PrintToString(desormaisRefusees);
  // One assertion for the whole table, grouped by case, so that a single run shows all the bodies
  // badly handled instead of stopping at the first.
  EXPECT_TRUE(echecs.empty()) << "corps hostiles mal traités :" << liste(echecs);
}

}  // namespace
}  // namespace kelvo
