/*
 * Turns questionnaire answers into ranked business ideas and works out how much money a start-up
 * needs, with the whole project kept under one Store key. Page input is checked first:
 * reponsesSaisies gives answers that proposerIdees scores against a fixed catalogue, and
 * choisirActivite writes the pick into a Projet. demarrageSaisi lays page amounts over the current
 * ones and calculerDemarrage derives the totals. The question and activity tables are shared
 * constants whose short string values must match each other and the scoring code. Changes to a
 * Projet stay in memory until enregistrerProjet is called.
 */
#include "creation/projet.hpp"

#include <algorithm>
#include <cmath>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"

namespace kelvo {

using json = nlohmann::json;

Projet lireProjet(const Store& store) {
  const auto texte = store.texte(cles::projet);
  if (!texte) return {};
  // The last argument turns parse exceptions off, so malformed text becomes a discarded json value
  // instead of a throw, and lireMembres then falls back to the defaults.
  return lireMembres<Projet>(json::parse(*texte, nullptr, false));
}

void enregistrerProjet(Store& store, const Projet& projet) {
  enregistrer(store, cles::projet, ecrireMembres(projet));
}

// --- The questionnaire ----------------------------------------------------------------------

const std::vector<QuestionProjet>& questionsProjet() {
  // Built once, on the first call, then shared by reference. The choice values are more than
  // labels for the page: plafondBudget, noter and the catalogue compare against the same
  // spellings, so renaming one here means renaming it there and leaves stored answers with the old
  // spelling. Each single-choice champ also needs its branch in champTexte.
  static const std::vector<QuestionProjet> questions{
      {"lieu",
       "Où voulez-vous travailler ?",
       {{"ville", "En ville"}, {"village", "Au village"}, {"les-deux", "Les deux"}}},
      {"budget",
       "Combien pouvez-vous investir au départ ?",
       {{"moins-100k", "Moins de 100 000 F"},
        {"100k-500k", "100 000 à 500 000 F"},
        {"500k-2m", "500 000 à 2 millions"},
        {"plus-2m", "Plus de 2 millions"}}},
      {"savoirFaire",
       "Que savez-vous bien faire ? (plusieurs choix possibles)",
       {{"cuisine", "Cuisine"},
        {"couture", "Couture"},
        {"coiffure", "Coiffure"},
        {"commerce", "Vendre, négocier"},
        {"agriculture", "Agriculture, élevage"},
        {"technique", "Réparer, bricoler"},
        {"telephone", "Téléphones"},
        {"informatique", "Ordinateur"},
        {"transport", "Conduire"}},
       true},
      {"temps",
       "Combien de temps pouvez-vous y consacrer ?",
       {{"plein", "Toute la journée"}, {"partiel", "À côté d'une autre occupation"}}},
      {"local",
       "Avez-vous un local ?",
       {{"oui", "Oui"}, {"maison", "Je peux travailler chez moi"}, {"non", "Non"}}},
      {"employes",
       "Voulez-vous employer des personnes ?",
       {{"aucun", "Non, seul(e) au début"}, {"un-deux", "1 ou 2 personnes"}, {"plus", "Plus"}}},
      {"clients",
       "Qui seront vos clients ?",
       {{"quartier", "Les gens du quartier"},
        {"entreprises", "Des entreprises ou des écoles"},
        {"marche", "Les marchés et les commerçants"}}},
      {"transport",
       "Avez-vous un moyen de transport ?",
       {{"oui", "Oui (moto, voiture, charrette)"}, {"non", "Non"}}},
      {"envie",
       "Qu'aimez-vous le plus ?",
       {{"vendre", "Vendre des produits"},
        {"servir", "Rendre des services"},
        {"fabriquer", "Fabriquer, produire"}}},
      {"experience",
       "Avez-vous déjà géré une activité ?",
       {{"aucune", "Jamais"}, {"un-peu", "Un peu"}, {"oui", "Oui"}}},
  };
  return questions;
}

// The open-ended top answer still needs a figure: 10 000 000 lies above every minimum in the
// catalogue, the highest being 1 000 000, so it rules no activity out.
std::optional<std::int64_t> plafondBudget(std::string_view budget) {
  if (budget == "moins-100k") return 100'000;
  if (budget == "100k-500k") return 500'000;
  if (budget == "500k-2m") return 2'000'000;
  if (budget == "plus-2m") return 10'000'000;
  return std::nullopt;
}

namespace {

// Ties a question's champ to the member it fills, so reponsesSaisies can loop over the questions.
// savoirFaire is left out because it is a list and is filled separately; it gives null like an
// unknown name.
std::string* champTexte(ReponsesProjet& r, std::string_view champ) {
  if (champ == "lieu") return &r.lieu;
  if (champ == "budget") return &r.budget;
  if (champ == "temps") return &r.temps;
  if (champ == "local") return &r.local;
  if (champ == "employes") return &r.employes;
  if (champ == "clients") return &r.clients;
  if (champ == "transport") return &r.transport;
  if (champ == "envie") return &r.envie;
  if (champ == "experience") return &r.experience;
  return nullptr;
}

// The type test must come first: get<std::string>() throws a json exception on a number or an
// object, whereas a false here leads to the French refusal.
bool estUnChoix(const QuestionProjet& q, const json& valeur) {
  return valeur.is_string() && std::any_of(q.choix.begin(), q.choix.end(), [&](const auto& c) {
           return c.valeur == valeur.get<std::string>();
         });
}

// Being noreturn, it lets reponsesSaisies go on after a failed test without an else: past each
// check, the iterator and the value are known to be good.
[[noreturn]] void refuserReponse() {
  throw ErreurMetier("Une réponse au questionnaire n'est pas un des choix proposés.");
}

}  // namespace

// Walks the questions rather than the members sent, so a missing answer is refused while an extra
// member is ignored. The result is built in a local, so a refusal yields no half-filled answers.
ReponsesProjet reponsesSaisies(const json& saisie) {
  if (!saisie.is_object()) throw ErreurMetier("Les réponses au questionnaire sont illisibles.");
  ReponsesProjet r;
  for (const QuestionProjet& q : questionsProjet()) {
    const auto it = saisie.find(q.champ);
    if (it == saisie.end()) refuserReponse();
    if (q.plusieurs) {
      // Repeats are tolerated but the list length is bounded: with nine know-how choices, 18
      // entries pass and 19 are refused. An empty list is accepted and means no know-how.
      if (!it->is_array() || it->size() > q.choix.size() * 2) refuserReponse();
      for (const json& v : *it) {
        if (!estUnChoix(q, v)) refuserReponse();
        const std::string valeur = v.get<std::string>();
        // Keeps the first occurrence only: cuisine, couture, cuisine becomes cuisine, couture.
        if (std::find(r.savoirFaire.begin(), r.savoirFaire.end(), valeur) == r.savoirFaire.end()) {
          r.savoirFaire.push_back(valeur);
        }
      }
    } else {
      // The pointer from champTexte is dereferenced without a null test, which holds because all
      // nine single-choice questions have a branch there. A new question needs its branch at the
      // same time.
      if (!estUnChoix(q, *it)) refuserReponse();
      *champTexte(r, q.champ) = it->get<std::string>();
    }
  }
  return r;
}

// --- The activities -------------------------------------------------------------------------

const std::vector<ActiviteProjet>& catalogueActivites() {
  // Entries are filled by position, so the two amounts and the neighbouring booleans must keep the
  // order of ActiviteProjet's fields; a swap would still compile. The table lives until the
  // program ends, which is why IdeeProposee and activiteProjet can hand out plain pointers to its
  // entries. Know-how, type, place and client values must be spelled as in the questionnaire, or
  // they never match an answer.
  static const std::vector<ActiviteProjet> catalogue{
      {"alimentation",
       "Boutique d'alimentation générale",
       "Riz, huile, sucre, savon, produits de tous les jours vendus au détail dans le quartier.",
       300'000,
       2'000'000,
       {"commerce"},
       "vendre",
       {"ville", "village"},
       true,
       false,
       {"quartier"},
       false},
      {"restauration",
       "Restauration rapide",
       "Kosai, beignets, brochettes ou plats du jour, près d'une école, d'un marché ou d'un "
       "chantier.",
       50'000,
       400'000,
       {"cuisine"},
       "fabriquer",
       {"ville", "village"},
       false,
       false,
       {"quartier"},
       true},
      {"couture",
       "Atelier de couture",
       "Confection et retouches de tenues ; uniformes scolaires et tenues de fête.",
       150'000,
       800'000,
       {"couture"},
       "fabriquer",
       {"ville", "village"},
       true,
       false,
       {"quartier", "entreprises"},
       true},
      {"coiffure",
       "Salon de coiffure ou de tresses",
       "Coiffure, tresses, soins ; vente de petits produits de beauté.",
       100'000,
       700'000,
       {"coiffure"},
       "servir",
       {"ville"},
       true,
       false,
       {"quartier"},
       true},
      {"kiosque",
       "Kiosque de crédit téléphonique et mobile money",
       "Recharges, dépôts et retraits mobile money, petits accessoires de téléphone.",
       100'000,
       600'000,
       {"commerce", "telephone"},
       "servir",
       {"ville", "village"},
       false,
       false,
       {"quartier"},
       true},
      {"reparation-tel",
       "Réparation de téléphones",
       "Changement d'écrans, de batteries, de connecteurs ; vente d'accessoires.",
       80'000,
       500'000,
       {"technique", "telephone"},
       "servir",
       {"ville"},
       false,
       false,
       {"quartier"},
       true},
      {"embouche",
       "Embouche ovine",
       "Achat de jeunes moutons, engraissement pendant quelques mois, revente, en particulier "
       "avant la Tabaski.",
       300'000,
       3'000'000,
       {"agriculture"},
       "fabriquer",
       {"village", "ville"},
       false,
       true,
       {"marche"},
       true},
      {"maraichage",
       "Maraîchage",
       "Légumes (oignon, tomate, chou, salade) cultivés près d'un point d'eau et vendus au "
       "marché.",
       150'000,
       1'500'000,
       {"agriculture"},
       "fabriquer",
       {"village"},
       false,
       true,
       {"marche"},
       true},
      {"transformation",
       "Transformation agroalimentaire",
       "Jus locaux, pâte d'arachide, fromage, farine enrichie : conditionnés et vendus en "
       "boutique.",
       200'000,
       2'000'000,
       {"cuisine", "agriculture"},
       "fabriquer",
       {"ville", "village"},
       true,
       false,
       {"quartier", "marche"},
       false},
      {"quincaillerie",
       "Quincaillerie et pièces détachées",
       "Outils, matériel de construction, pièces de motos et de vélos.",
       1'000'000,
       8'000'000,
       {"commerce", "technique"},
       "vendre",
       {"ville"},
       true,
       true,
       {"quartier", "entreprises"},
       false},
      {"livraison",
       "Moto-taxi ou livraison",
       "Transport de personnes ou livraison de colis et de repas en ville.",
       400'000,
       1'200'000,
       {"transport"},
       "servir",
       {"ville"},
       false,
       true,
       {"quartier", "entreprises"},
       true},
      {"bureautique",
       "Secrétariat et services informatiques",
       "Saisie, impression, photocopie, photos d'identité, aide aux démarches en ligne.",
       400'000,
       2'500'000,
       {"informatique"},
       "servir",
       {"ville"},
       true,
       false,
       {"quartier", "entreprises"},
       false},
      {"savonnerie",
       "Savonnerie artisanale",
       "Savons et produits d'entretien fabriqués sur place, vendus aux boutiques et sur les "
       "marchés.",
       100'000,
       800'000,
       {"cuisine", "technique"},
       "fabriquer",
       {"ville", "village"},
       true,
       false,
       {"marche", "quartier"},
       true},
      {"cereales",
       "Commerce de céréales",
       "Achat de mil, sorgho, maïs ou niébé à la récolte, stockage, revente pendant la soudure.",
       500'000,
       5'000'000,
       {"commerce", "agriculture"},
       "vendre",
       {"village", "ville"},
       true,
       true,
       {"marche", "entreprises"},
       true},
      {"patisserie",
       "Pâtisserie et boulangerie artisanale",
       "Pain, gâteaux, biscuits pour les boutiques, les écoles et les fêtes.",
       250'000,
       2'000'000,
       {"cuisine"},
       "fabriquer",
       {"ville"},
       true,
       false,
       {"quartier", "entreprises"},
       false},
  };
  return catalogue;
}

// The match is exact, and the pointer refers to the shared catalogue entry, so the caller must not
// delete it.
const ActiviteProjet* activiteProjet(std::string_view id) {
  for (const ActiviteProjet& a : catalogueActivites()) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

namespace {

bool contient(const std::vector<std::string_view>& liste, std::string_view valeur) {
  return std::find(liste.begin(), liste.end(), valeur) != liste.end();
}

// Adds independent bonuses and penalties, so the score can be negative. Example with the default
// answers and the restauration activity: budget +3, place +2, no premises needed +1, clients +1,
// small maximum for a beginner +1, which makes 8. Adding cuisine to the know-how brings it to 12.
// Only some bonuses add a reason, and penalties add none.
IdeeProposee noter(const ActiviteProjet& a, const ReponsesProjet& r) {
  IdeeProposee idee{&a, 0, {}};
  // Counts over the activity's skills, not the person's, so a skill repeated in stored answers
  // still counts once.
  const auto communs = std::count_if(a.savoirFaire.begin(), a.savoirFaire.end(), [&](auto s) {
    return std::find(r.savoirFaire.begin(), r.savoirFaire.end(), s) != r.savoirFaire.end();
  });
  // Each shared skill is worth 4 points but the reason appears once: transformation with both
  // cuisine and agriculture earns 8 points and one sentence.
  if (communs > 0) {
    idee.score += 4 * static_cast<int>(communs);
    idee.raisons.push_back("Correspond à votre savoir-faire");
  }
  const std::optional<std::int64_t> plafond = plafondBudget(r.budget);
  // A minimum equal to the ceiling still fits. An unknown budget value, possible in stored
  // answers, has no ceiling and takes the penalty as if the activity were too expensive. Between
  // fitting and not fitting there are 7 points.
  if (plafond && a.minimum <= *plafond) {
    idee.score += 3;
    idee.raisons.push_back("Démarrage possible avec votre budget");
  } else {
    idee.score -= 4;
  }
  // The conditional applies to the whole || test, so the score moves by +2 or -2. A place value
  // that is neither les-deux nor in the list costs 2.
  idee.score += r.lieu == "les-deux" || contient(a.lieux, r.lieu) ? 2 : -2;
  if (a.type == r.envie) {
    idee.score += 2;
    // The last branch stands for fabriquer, the only other type in the catalogue; a fourth type
    // would need its own sentence here.
    idee.raisons.push_back(a.type == "vendre"   ? "Vous préférez vendre des produits"
                           : a.type == "servir" ? "Vous préférez rendre des services"
                                                : "Vous préférez fabriquer");
  }
  // Only the answer non moves the score; owning premises or working from home is neutral.
  if (r.local == "non") {
    if (a.local) {
      idee.score -= 2;
    } else {
      idee.score += 1;
      idee.raisons.push_back("Peut démarrer sans local");
    }
  }
  if (a.transport && r.transport == "non") idee.score -= 2;
  if (contient(a.clients, r.clients)) idee.score += 1;
  if (r.temps == "partiel") {
    if (a.tempsPartiel) {
      idee.score += 1;
      idee.raisons.push_back("Possible à côté d'une autre occupation");
    } else {
      idee.score -= 2;
    }
  }
  // The limit is inclusive, so couture and savonnerie, both with a maximum of 800 000, get this
  // point.
  if (r.experience == "aucune" && a.maximum <= 800'000) idee.score += 1;
  return idee;
}

}  // namespace

// Every activity is scored and sorted before the cut, since a good match may sit last in the
// catalogue. Low or negative scores are not filtered out, so the list is shorter than nombre only
// when nombre exceeds the catalogue size.
std::vector<IdeeProposee> proposerIdees(const ReponsesProjet& reponses, std::size_t nombre) {
  std::vector<IdeeProposee> idees;
  for (const ActiviteProjet& a : catalogueActivites()) idees.push_back(noter(a, reponses));
  // A stable sort keeps catalogue order among equal scores and minimums.
  std::stable_sort(idees.begin(), idees.end(), [](const IdeeProposee& x, const IdeeProposee& y) {
    // With the default answers, restauration, kiosque and reparation-tel all score 8; their
    // minimums of 50 000, 100 000 and 80 000 put reparation-tel ahead of kiosque despite the
    // catalogue order.
    if (x.score != y.score) return x.score > y.score;
    return x.activite->minimum < y.activite->minimum;
  });
  if (idees.size() > nombre) idees.resize(nombre);
  return idees;
}

void choisirActivite(Projet& projet, const ReponsesProjet& reponses, std::string_view id) {
  const ActiviteProjet* a = activiteProjet(id);
  // Thrown before anything is written, so a refused id leaves the project as it was.
  if (!a) throw ErreurMetier("Cette activité n'existe pas dans la liste des idées.");
  projet.reponses = reponses;
  projet.ideeChoisie = std::string(a->id);
  auto& achats = projet.demarrage.investissements;
  // A zero amount is taken as not filled in yet. Any other amount is kept, including one set by an
  // earlier choice of activity, and an emptied list gets no new line.
  if (!achats.empty() && achats.front().montant == 0) {
    const std::optional<std::int64_t> plafond = plafondBudget(reponses.budget);
    // Example: quincaillerie starts at 1 000 000, but with the 100k-500k answer the line becomes
    // 500 000. Without a known ceiling the minimum is used as is.
    achats.front().montant = plafond ? std::min(a->minimum, *plafond) : a->minimum;
  }
}

// --- The start-up calculator ----------------------------------------------------------------

namespace {

std::int64_t somme(const std::vector<LigneDemarrage>& lignes) {
  std::int64_t total = 0;
  for (const LigneDemarrage& l : lignes) total += l.montant;
  return total;
}

}  // namespace

// Example: purchases 200 000, charges 50 000 a month, 3 months of reserve, resources 100 000 and a
// margin of 30 give a reserve of 150 000, a need of 350 000, a shortfall of 250 000 and monthly
// sales of 166 667.
CalculDemarrage calculerDemarrage(const Demarrage& d) {
  CalculDemarrage c;
  c.investissements = somme(d.investissements);
  c.chargesMensuelles = somme(d.chargesMensuelles);
  // Months may be fractional, hence the product in double and the rounding back to whole francs. A
  // stored project does not pass through demarrageSaisi's range check, so a negative number of
  // months is counted as 0 here.
  c.reserve =
      arrondirMontant(static_cast<double>(c.chargesMensuelles) * std::max(0.0, d.moisDeReserve));
  c.besoin = c.investissements + c.reserve;
  c.ressources = somme(d.ressources);
  // Resources beyond the need give 0, not a negative shortfall. The explicit type is needed
  // because the literal 0 is an int and std::max wants both arguments alike.
  c.manque = std::max<std::int64_t>(0, c.besoin - c.ressources);
  // Charges × 100 / margin rather than charges / (margin / 100): 35 % is no exact binary
  // fraction, and dividing 700 by 0.35 would round up to 2 001 instead of 2 000.
  if (d.tauxMarge > 0) {
    // Rounded up because the franc below would not cover the charges: for 50 000 at 30 %, sales of
    // 166 666 leave a margin of 49 999.8. When the rate is zero or less the division is skipped
    // and the field stays 0.
    c.ventesPourCouvrir = static_cast<std::int64_t>(
        std::ceil(static_cast<double>(c.chargesMensuelles) * 100.0 / d.tauxMarge));
  }
  return c;
}

namespace {

// Shared by the three lists of the calculator. One bad line refuses the whole list, so no partial
// list reaches the caller.
std::vector<LigneDemarrage> lignesSaisies(const json& liste) {
  if (!liste.is_array()) throw ErreurMetier("Une liste de montants est illisible.");
  // Checked before any line is read. The sentence spells out 50, so it must change together with
  // kLignesDemarrageMaximum.
  if (liste.size() > kLignesDemarrageMaximum) {
    throw ErreurMetier("Une liste de montants ne peut dépasser 50 lignes.");
  }
  std::vector<LigneDemarrage> lignes;
  for (const json& l : liste) {
    if (!l.is_object()) throw ErreurMetier("Une ligne de montant est illisible.");
    LigneDemarrage ligne;
    const auto libelle = l.find("libelle");
    // A missing or null label is allowed and leaves the text empty; the line is still kept. Any
    // other non-text value is refused.
    if (libelle != l.end() && !libelle->is_null()) {
      if (!libelle->is_string()) throw ErreurMetier("Le libellé doit être un texte.");
      ligne.libelle = libelle->get<std::string>();
      verifierNom(ligne.libelle, "Le libellé");
    }
    // The bounds are checked on the number as sent, before it is rounded to whole francs. With no
    // amount, the line keeps its default of 0.
    if (const std::optional<double> montant = nombreSaisi(l, "montant")) {
      verifierMontant(*montant, "Le montant");
      ligne.montant = arrondirMontant(*montant);
    }
    lignes.push_back(std::move(ligne));
  }
  return lignes;
}

}  // namespace

// Works on a copy, so a refusal halfway leaves actuel untouched and members not handled here carry
// over.
Demarrage demarrageSaisi(const json& saisie, const Demarrage& actuel) {
  if (!saisie.is_object()) throw ErreurMetier("Les montants de démarrage sont illisibles.");
  Demarrage d = actuel;
  // The contains test is required: operator[] on a const json must not be given a missing key. A
  // list that is present replaces the old one entirely, so sending one line drops the others, and
  // an explicit null is refused as not being a list.
  if (saisie.contains("investissements")) {
    d.investissements = lignesSaisies(saisie["investissements"]);
  }
  if (saisie.contains("chargesMensuelles")) {
    d.chargesMensuelles = lignesSaisies(saisie["chargesMensuelles"]);
  }
  if (saisie.contains("ressources")) {
    d.ressources = lignesSaisies(saisie["ressources"]);
  }
  if (const std::optional<double> mois = nombreSaisi(saisie, "moisDeReserve")) {
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(*mois >= 0 && *mois <= 12)) {
      throw ErreurMetier("Les mois de réserve doivent être entre 0 et 12.");
    }
    d.moisDeReserve = *mois;
  }
  if (const std::optional<double> taux = nombreSaisi(saisie, "tauxMarge")) {
    // The lower bound keeps the divisor in calculerDemarrage well above zero. The value is a
    // percentage, so 0.3 is refused where 30 is meant.
    if (!(*taux >= 1 && *taux <= 95)) {
      throw ErreurMetier("La marge doit être entre 1 et 95 %.");
    }
    d.tauxMarge = *taux;
  }
  return d;
}

}  // namespace kelvo
