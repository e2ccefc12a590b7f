/*
 * Holds the spaces and the modules in two constant tables and answers lookups over them. A module
 * is tied to its space only by the text of its espace field, so renaming a space means changing
 * both tables. The ids are also written out in other code, such as "alertes" for the shell's badge
 * and "parametres" on the routes that change settings, so they cannot be renamed here alone. The
 * tables live as long as the program and never change, so the spans, pointers and references
 * handed out stay valid and need no locking.
 */
#include "acces/modules.hpp"

#include <algorithm>
#include <array>

namespace kelvo {

namespace {

// Colours: bright tone for marks and bars, text tone for titles on a light background.
constexpr std::array<Espace, 8> kEspaces{{
    {"PILOTAGE", "bleu", "#0180cb", "#016aa8"},
    {"CRÉER", "orange", "#fb8d1a", "#b85c00"},
    {"VENDRE", "vert", "#047036", "#047036"},
    {"STOCKER", "brun", "#8e4711", "#8e4711"},
    {"COMPTER", "bleu", "#0180cb", "#016aa8"},
    {"ÉQUIPE", "orange", "#fb8d1a", "#b85c00"},
    {"ANALYSER", "vert", "#047036", "#047036"},
    {"ADMINISTRATION", "brun", "#8e4711", "#8e4711"},
}};

// The order of this table is the order of each sidebar group and each dashboard card.
constexpr std::array<Module, 29> kModules{{
    {"dashboard", "Tableau de bord",
     "Argent en caisse, ventes, bénéfice, crédits et stocks en un coup d'œil", "/", "⌂", "PILOTAGE",
     1},
    {"alertes", "Alertes & échéances", "Impayés, ruptures, impôts, documents qui expirent, prêts",
     "/alertes", "🔔", "PILOTAGE", 2},
    {"projet", "Mon projet",
     "Questionnaire de démarrage, idées d'activité, calculateur de démarrage", "/projet", "💡",
     "CRÉER", 5},
    {"creation", "Création d'entreprise",
     "Forme juridique, pièces, RCCM, NIF, CNSS, banque : les démarches pas à pas", "/creation",
     "🏛️", "CRÉER", 5},
    {"plan-affaires", "Plan d'affaires",
     "Investissements, charges, ventes prévues, trésorerie 12 mois, PDF pour la banque",
     "/plan-affaires", "📘", "CRÉER", 5},
    {"juridique", "Juridique & documents", "Fiches par pays, coffre-fort des documents, échéances",
     "/juridique", "📂", "CRÉER", 5},
    {"caisse", "Caisse rapide", "Vendre en 3 clics, au clavier ou à la douchette ; reçu imprimé",
     "/caisse", "🧾", "VENDRE", 2},
    {"ventes-achats", "Ventes & achats", "Devis, bon de commande, facture, reçu ; achats",
     "/ventes-achats", "🛒", "VENDRE", 2},
    {"clients", "Clients & crédits", "Fiches clients, crédits (bashi), échéances, relevés",
     "/clients", "👥", "VENDRE", 2},
    {"fournisseurs", "Fournisseurs", "Fiches, commandes et dettes fournisseurs", "/fournisseurs",
     "🚚", "VENDRE", 3},
    {"messages", "Messages aux clients", "Relances et annonces par SMS avec KELVO Relais",
     "/messages", "📲", "VENDRE", 3},
    {"stocks", "Stocks & magasins", "Entrées, sorties, transferts entre magasins", "/stocks", "📦",
     "STOCKER", 3},
    {"catalogue", "Catalogue & codes-barres",
     "Articles, services, unités, codes-barres, étiquettes", "/catalogue", "🏷️", "STOCKER", 3},
    {"inventaire", "Inventaire", "Comptage, écarts, ajustements validés", "/inventaire", "📋",
     "STOCKER", 3},
    {"finances", "Finances", "Caisse, banque, mobile money, trésorerie, dépenses", "/finances", "💰",
     "COMPTER", 4},
    {"comptabilite", "Comptabilité simplifiée",
     "Journal, rapprochement de caisse et de banque, export comptable", "/comptabilite", "📒",
     "COMPTER", 4},
    {"banque", "Banque & prêts", "Prêts, échéanciers, dossier de financement", "/banque", "🏦",
     "COMPTER", 4},
    {"impots", "Impôts & échéances", "Fiches par pays, calendrier fiscal, estimations indicatives",
     "/impots", "🧮", "COMPTER", 4},
    {"syscohada", "États SYSCOHADA", "Compte de résultat, bilan, flux de trésorerie, FR / BFR",
     "/syscohada", "📑", "COMPTER", 7},
    // Office worker with a skin tone, written with escapes: the zero-width joiner between the
    // person and the briefcase is invisible and easily lost, and without it two glyphs show.
    {"personnel", "Personnel", "Employés, présences, avances", "/personnel",
     "\U0001F9D1\U0001F3FE\u200D\U0001F4BC", "ÉQUIPE", 6},
    {"paie", "Paie simplifiée", "Bulletins et cotisations paramétrées par pays (indicatif)",
     "/paie", "💵", "ÉQUIPE", 6},
    {"rapports", "Rapports", "PDF et CSV de tous les modules", "/rapports", "📄", "ANALYSER", 2},
    {"analyses", "Analyses & indicateurs",
     "Marges, meilleurs produits et clients, rotation du stock", "/analyses", "📊", "ANALYSER", 7},
    {"conseiller", "Conseiller KELVO", "Conseils calculés à partir de vos chiffres", "/conseiller",
     "✨", "ANALYSER", 7},
    {"previsions", "Prévisions", "Trésorerie à 3 et 12 mois, scénarios", "/previsions", "📈",
     "ANALYSER", 7},
    {"multi-entreprises", "Vue multi-entreprises", "Plusieurs sociétés ou boutiques consolidées",
     "/multi-entreprises", "🌍", "ANALYSER", 7},
    {"utilisateurs", "Utilisateurs & rôles", "Propriétaire, gérant, vendeur, comptable",
     "/utilisateurs", "🔐", "ADMINISTRATION", 1},
    {"parametres", "Paramètres", "Pays, monnaie, langue, sauvegardes et mises à jour",
     "/parametres", "⚙️", "ADMINISTRATION", 1},
    {"apprendre", "Apprendre", "Fiches courtes : gestion, épargne, formalisation", "/apprendre",
     "🎓", "ADMINISTRATION", 5},
}};

}  // namespace

// A view of the table itself, without a copy. Besides being the display order, the row order fixes
// the fallback of espaceDe, which is row 0.
std::span<const Espace> espaces() { return kEspaces; }

// The array size is written by hand: one row too many does not compile, but one too few leaves an
// empty Module at the end, which this span would hand out like the others. The catalogue test
// expects the same count and must change with it.
std::span<const Module> modules() { return kModules; }

// Scans the table from the start and compares exact bytes, so "Caisse" does not find "caisse".
// With two equal ids the first row would win and hide the second. Callers must be ready for null
// when the id comes from outside.
const Module* trouverModule(std::string_view id) {
  auto it =
      std::find_if(kModules.begin(), kModules.end(), [&](const Module& m) { return m.id == id; });
  // &*it turns the iterator into a plain pointer to the table row, since an array iterator need
  // not be a pointer itself.
  return it == kModules.end() ? nullptr : &*it;
}

// The comparison is by exact bytes, accents included: "CREER" does not match "CRÉER" and takes the
// fallback.
const Espace& espaceDe(std::string_view nom) {
  auto it =
      std::find_if(kEspaces.begin(), kEspaces.end(), [&](const Espace& e) { return e.nom == nom; });
  // Both branches refer to a table row, so the reference never points to a temporary. On the
  // fallback the whole first row is returned, name included: asking for "AILLEURS" gives an Espace
  // whose nom is "PILOTAGE", which is how a caller can tell.
  return it == kEspaces.end() ? kEspaces[0] : *it;
}

}  // namespace kelvo
