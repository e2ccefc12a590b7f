/*
 * Runs the activity suggestions, the reading of questionnaire answers, the choice of an activity
 * and the start-up calculation against expected values. The suggestion tests fill a
 * ReponsesProjet, pass it to proposerIdees, and read the ranked list either as ids in order or as
 * a map by id. The map lets two sets of answers be compared activity by activity, so many checks
 * are on score differences and not on totals. The input tests start from valid JSON and spoil one
 * member at a time, which ties a refusal to that member.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/erreurs.hpp"
#include "creation/projet.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The views refer to the activities' own ids, not to the vector, so a temporary list can be passed
// in.
std::vector<std::string_view> ids(const std::vector<IdeeProposee>& idees) {
  std::vector<std::string_view> v;
  for (const IdeeProposee& i : idees) v.push_back(i.activite->id);
  return v;
}

// Asks for as many ideas as the catalogue has entries, so no activity is cut off by the default
// length and a lookup by id with at() finds even the worst scored one.
std::map<std::string_view, IdeeProposee> toutes(const ReponsesProjet& r) {
  std::map<std::string_view, IdeeProposee> parId;
  for (IdeeProposee& i : proposerIdees(r, catalogueActivites().size())) {
    // std::move is only a cast here: the key is evaluated before the move assignment empties i.
    parId[i.activite->id] = std::move(i);
  }
  return parId;
}

// Compares the whole text, accents included, so a reworded reason makes the checks for its
// presence fail.
bool aLaRaison(const IdeeProposee& i, std::string_view raison) {
  return std::find(i.raisons.begin(), i.raisons.end(), raison) != i.raisons.end();
}

TEST(ProposerIdees, LesReponsesDeDepartProposentCinqActivitesDansLOrdre) {
  const std::vector<IdeeProposee> idees = proposerIdees(ReponsesProjet{});
  EXPECT_EQ(ids(idees), (std::vector<std::string_view>{"restauration", "reparation-tel", "kiosque",
                                                       "alimentation", "coiffure"}));
  // The first three tie at 8, so their order comes from the tie rule and not from the score. The
  // kiosk's 8 is budget 3 + town 2 + no premises 1 + customers 1 + small activity for a beginner
  // 1.
  std::vector<int> scores;
  for (const IdeeProposee& i : idees) scores.push_back(i.score);
  EXPECT_EQ(scores, (std::vector<int>{8, 8, 8, 6, 5}));
  // Without know-how nor a liking for services, the first three earn the budget and the
  // no-premises reasons only, in that order.
  EXPECT_EQ(idees[0].raisons, (std::vector<std::string_view>{"Démarrage possible avec votre budget",
                                                             "Peut démarrer sans local"}));
  EXPECT_EQ(idees[3].raisons, (std::vector<std::string_view>{"Démarrage possible avec votre budget",
                                                             "Vous préférez vendre des produits"}));
  // The second argument caps the list; the call above without it returned five.
  EXPECT_EQ(proposerIdees(ReponsesProjet{}, 2).size(), 2u);
}

TEST(ProposerIdees, UnPetitBudgetNeGardeLaRaisonQueDesActivitesQuIlPermet) {
  ReponsesProjet petit;
  petit.budget = "moins-100k";
  ReponsesProjet grand;
  grand.budget = "plus-2m";
  // This value goes straight into the struct, past the check reponsesSaisies makes, to see what
  // the scoring itself does with a budget it doesn't know.
  ReponsesProjet inconnu;
  inconnu.budget = "un-peu";
  const auto avecPetit = toutes(petit), avecGrand = toutes(grand), avecInconnu = toutes(inconnu);
  // The activities the smallest budget allows. A catalogue entry added later with a low enough
  // minimum has to be added here too, since the loop below goes through the whole catalogue.
  const std::vector<std::string_view> permises{"restauration", "reparation-tel", "coiffure",
                                               "kiosque", "savonnerie"};
  for (const ActiviteProjet& a : catalogueActivites()) {
    const bool permise = std::find(permises.begin(), permises.end(), a.id) != permises.end();
    // Both directions are checked: an allowed activity must carry the reason and a refused one
    // must not.
    EXPECT_EQ(aLaRaison(avecPetit.at(a.id), "Démarrage possible avec votre budget"), permise)
        << a.id;
    // The largest budget allows every activity but the hardware store is still within it: the
    // gap between +3 and -4 is 7 for those the small budget refuses.
    EXPECT_EQ(avecGrand.at(a.id).score - avecPetit.at(a.id).score, permise ? 0 : 7) << a.id;
    // An unknown budget allows nothing.
    EXPECT_EQ(avecGrand.at(a.id).score - avecInconnu.at(a.id).score, 7) << a.id;
    EXPECT_FALSE(aLaRaison(avecInconnu.at(a.id), "Démarrage possible avec votre budget"));
  }
}

TEST(ProposerIdees, ChaqueReponseCompteEtLesRaisonsGardentLeurOrdre) {
  ReponsesProjet r;
  r.savoirFaire = {"commerce", "telephone"};
  r.envie = "servir";
  r.temps = "partiel";
  const auto parId = toutes(r);
  // Two skills (8) + budget (3) + town (2) + services (2) + no premises (1) + customers (1)
  // + part time (1) + small activity for a beginner (1).
  EXPECT_EQ(parId.at("kiosque").score, 19);
  // Eight contributions make the score but only five reasons show: town, customers and the
  // beginner's point add to the score without a sentence, and two matching skills give a single
  // one.
  EXPECT_EQ(parId.at("kiosque").raisons,
            (std::vector<std::string_view>{
                "Correspond à votre savoir-faire", "Démarrage possible avec votre budget",
                "Vous préférez rendre des services", "Peut démarrer sans local",
                "Possible à côté d'une autre occupation"}));
  EXPECT_EQ(ids(proposerIdees(r, 1)), std::vector<std::string_view>{"kiosque"});
  // Hardware store: one skill (4), budget refused (-4), town (2), premises missing (-2),
  // transport missing (-2), customers (1), not part time (-2), too big for a beginner (0).
  EXPECT_EQ(parId.at("quincaillerie").score, -3);

  // One changed answer and its effect on one activity. A captureless lambda converts to the plain
  // function pointer, so the table needs no std::function.
  struct Cas {
    const char* nom;
    void (*changer)(ReponsesProjet&);
    std::string_view activite;
    int ecart;  // score change against the default answers
  };
  // The gaps follow from the points listed above. With premises, the shop loses its -2 penalty and
  // gains 2, while the kiosk loses the 1 point for needing none. With experience, couture loses
  // the beginner's point, and the shop, which had none, stays at 0.
  const Cas cas[] = {
      {"village", [](ReponsesProjet& x) { x.lieu = "village"; }, "coiffure", -4},
      {"les deux", [](ReponsesProjet& x) { x.lieu = "les-deux"; }, "maraichage", 4},
      {"fabriquer", [](ReponsesProjet& x) { x.envie = "fabriquer"; }, "restauration", 2},
      {"local", [](ReponsesProjet& x) { x.local = "oui"; }, "alimentation", 2},
      {"local", [](ReponsesProjet& x) { x.local = "oui"; }, "kiosque", -1},
      {"maison", [](ReponsesProjet& x) { x.local = "maison"; }, "kiosque", -1},
      {"transport", [](ReponsesProjet& x) { x.transport = "oui"; }, "embouche", 2},
      {"clients", [](ReponsesProjet& x) { x.clients = "marche"; }, "embouche", 1},
      {"clients", [](ReponsesProjet& x) { x.clients = "marche"; }, "coiffure", -1},
      {"partiel", [](ReponsesProjet& x) { x.temps = "partiel"; }, "alimentation", -2},
      {"experience", [](ReponsesProjet& x) { x.experience = "oui"; }, "couture", -1},
      {"experience", [](ReponsesProjet& x) { x.experience = "oui"; }, "alimentation", 0},
  };
  const auto depart = toutes(ReponsesProjet{});
  for (const Cas& c : cas) {
    // Each case starts from fresh default answers, so changes don't add up from one case to the
    // next.
    ReponsesProjet x;
    c.changer(x);
    EXPECT_EQ(toutes(x).at(c.activite).score - depart.at(c.activite).score, c.ecart)
        << c.nom << " " << c.activite;
  }
}

// Checks the full order on four sets of answers, then one tie by name. The rule is score
// downwards, then minimum upwards, then place in the catalogue.
TEST(ProposerIdees, LesEgalitesSeDepartagentParLeMinimumPuisLOrdreDuCatalogue) {
  // The first set stays at the default answers; the other three shift the scores so that different
  // activities meet in a tie.
  std::vector<ReponsesProjet> essais(4);
  essais[1].savoirFaire = {"cuisine", "agriculture"};
  essais[2].lieu = "village";
  essais[2].budget = "plus-2m";
  essais[3].temps = "partiel";
  essais[3].envie = "fabriquer";
  const auto& catalogue = catalogueActivites();
  // Subtracting pointers gives the index only because activite points into the catalogue's own
  // array; a pointer to a copy would make this undefined.
  const auto rang = [&](const ActiviteProjet* a) { return a - catalogue.data(); };
  for (std::size_t e = 0; e < essais.size(); ++e) {
    const auto idees = proposerIdees(essais[e], catalogue.size());
    ASSERT_EQ(idees.size(), catalogue.size());
    // Comparing neighbours is enough: the order is transitive, so if each pair is right the whole
    // list is. The last comparison is strict, so the same activity twice in a row fails as well.
    for (std::size_t i = 1; i < idees.size(); ++i) {
      const IdeeProposee &a = idees[i - 1], &b = idees[i];
      const bool enOrdre =
          a.score > b.score ||
          (a.score == b.score &&
           (a.activite->minimum < b.activite->minimum ||
            (a.activite->minimum == b.activite->minimum && rang(a.activite) < rang(b.activite))));
      EXPECT_TRUE(enOrdre) << "essai " << e << " : " << a.activite->id << " / " << b.activite->id;
    }
  }
  // Hairdresser and kiosk share their minimum: with the same score the kiosk, listed after,
  // comes second.
  ReponsesProjet r;
  // The kiosk goes from 8 to 9 with these two answers: 2 more for services, 1 less because
  // premises are no longer lacking. That brings it level with the hairdresser.
  r.local = "oui";
  r.envie = "servir";
  const auto idees = proposerIdees(r, catalogue.size());
  // Gives the index in the list, or the list's size when the id is absent.
  const auto position = [&](std::string_view id) {
    return std::find_if(idees.begin(), idees.end(),
                        [&](const IdeeProposee& i) { return i.activite->id == id; }) -
           idees.begin();
  };
  // Stops the test if the scores differ, since the next check would then say nothing about ties.
  ASSERT_EQ(toutes(r).at("coiffure").score, toutes(r).at("kiosque").score);
  EXPECT_EQ(position("kiosque"), position("coiffure") + 1);
}

TEST(ReponsesSaisies, SeulsLesChoixProposesSontAcceptes) {
  // Answers every question with an accepted choice. The repeated "cuisine" must come out once, at
  // its first place.
  const json valides = {{"lieu", "village"},
                        {"budget", "500k-2m"},
                        {"savoirFaire", {"cuisine", "couture", "cuisine"}},
                        {"temps", "partiel"},
                        {"local", "maison"},
                        {"employes", "plus"},
                        {"clients", "marche"},
                        {"transport", "oui"},
                        {"envie", "fabriquer"},
                        {"experience", "un-peu"}};
  const ReponsesProjet r = reponsesSaisies(valides);
  EXPECT_EQ(r.lieu, "village");
  EXPECT_EQ(r.savoirFaire, (std::vector<std::string>{"cuisine", "couture"}));
  EXPECT_EQ(r.employes, "plus");
  EXPECT_EQ(r.experience, "un-peu");

  // The question is only printed when a check fails; the message for the user is the same whatever
  // the question.
  struct Cas {
    const char* champ;
    json valeur;
    const char* question;
  };
  // Covers a text outside the choices, a number, a lone text where a list is needed, a list with
  // one unknown entry, a null, and a list where one text is needed.
  const Cas cas[] = {
      {"lieu", "ailleurs", "Où voulez-vous travailler ?"},
      {"budget", 100000, "Combien pouvez-vous investir au départ ?"},
      {"savoirFaire", "cuisine", "Que savez-vous bien faire ? (plusieurs choix possibles)"},
      {"savoirFaire",
       {"cuisine", "danse"},
       "Que savez-vous bien faire ? (plusieurs choix possibles)"},
      {"experience", nullptr, "Avez-vous déjà géré une activité ?"},
      {"envie", {"vendre"}, "Qu'aimez-vous le plus ?"},
  };
  for (const Cas& c : cas) {
    json saisie = valides;
    saisie[c.champ] = c.valeur;
    try {
      reponsesSaisies(saisie);
      // Reached only if nothing was thrown. It records a failure without throwing, so the loop
      // goes on to the other cases.
      ADD_FAILURE() << c.champ << " " << c.valeur;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), "Une réponse au questionnaire n'est pas un des choix proposés.")
          << c.question;
    }
  }
  // A missing answer is refused as well, not replaced by its default.
  json sansTemps = valides;
  sansTemps.erase("temps");
  EXPECT_THROW(reponsesSaisies(sansTemps), ErreurMetier);
  EXPECT_THROW(reponsesSaisies(json::array()), ErreurMetier);
}

TEST(ChoisirActivite, LaPremiereLigneVideRecoitLeMinimumDansLaLimiteDuBudget) {
  struct Cas {
    const char* budget;
    const char* activite;
    std::int64_t premiereLigne;  // already typed
    std::int64_t attendu;
  };
  // In the second case the smallest budget refuses the shop in the suggestions, so the line gets
  // the budget's limit, 100'000, and not the activity's minimum. In the last case the 250'000
  // already typed is kept.
  const Cas cas[] = {
      {"100k-500k", "restauration", 0, 50'000},
      {"moins-100k", "alimentation", 0, 100'000},
      {"500k-2m", "quincaillerie", 0, 1'000'000},
      {"500k-2m", "quincaillerie", 250'000, 250'000},
  };
  for (const Cas& c : cas) {
    Projet p;
    p.demarrage.investissements[0].montant = c.premiereLigne;
    ReponsesProjet r;
    r.budget = c.budget;
    choisirActivite(p, r, c.activite);
    EXPECT_EQ(p.ideeChoisie, c.activite);
    ASSERT_TRUE(p.reponses.has_value());
    EXPECT_EQ(p.reponses->budget, c.budget);
    EXPECT_EQ(p.demarrage.investissements[0].montant, c.attendu) << c.activite;
    // Only the first line is filled in; the second stays at 0.
    EXPECT_EQ(p.demarrage.investissements[1].montant, 0);
  }
  Projet vide;
  // With no purchase line there is nothing to fill in, and none is added.
  vide.demarrage.investissements.clear();
  choisirActivite(vide, ReponsesProjet{}, "couture");
  EXPECT_TRUE(vide.demarrage.investissements.empty());
  Projet p;
  // An unknown activity must be refused before anything is written: neither the choice nor the
  // answers may have changed.
  EXPECT_THROW(choisirActivite(p, ReponsesProjet{}, "mine-d-or"), ErreurMetier);
  EXPECT_EQ(p.ideeChoisie, "");
  EXPECT_FALSE(p.reponses.has_value());
}

// Builds the calculator's input from bare amounts; each line gets the same label because these
// cases differ only in figures.
Demarrage demarrage(std::vector<std::int64_t> achats, std::vector<std::int64_t> charges,
                    double mois, std::vector<std::int64_t> argent, double marge) {
  const auto lignes = [](const std::vector<std::int64_t>& montants) {
    std::vector<LigneDemarrage> l;
    for (std::int64_t m : montants) l.push_back({"x", m, {}});
    return l;
  };
  Demarrage d;
  d.investissements = lignes(achats);
  d.chargesMensuelles = lignes(charges);
  d.moisDeReserve = mois;
  d.ressources = lignes(argent);
  d.tauxMarge = marge;
  return d;
}

TEST(CalculerDemarrage, BesoinReserveManqueEtVentesPourCouvrirLesCharges) {
  struct Cas {
    const char* nom;
    Demarrage d;
    CalculDemarrage attendu;
  };
  // First case: 30'000 of charges over 3 months reserve 90'000, the need is 340'000, 160'000 at
  // hand leaves 180'000 short, and 30'000 / 30 % asks for 100'000 of sales. Too much money gives a
  // shortage of 0, a zero margin gives 0 sales, and negative months reserve nothing. Half amounts
  // round up: 15'001.5 becomes 15'002. Sales round up, 3'333.3 to 3'334, but an exact 2'000 must
  // not become 2'001.
  const Cas cas[] = {
      {"ordinaire",
       demarrage({200'000, 50'000}, {25'000, 5'000}, 3, {100'000, 60'000}, 30),
       {250'000, 30'000, 90'000, 340'000, 160'000, 180'000, 100'000}},
      {"assez d'argent",
       demarrage({100'000}, {10'000}, 2, {500'000}, 25),
       {100'000, 10'000, 20'000, 120'000, 500'000, 0, 40'000}},
      {"marge nulle", demarrage({}, {10'000}, 3, {}, 0), {0, 10'000, 30'000, 30'000, 0, 30'000, 0}},
      {"mois négatifs",
       demarrage({5'000}, {10'000}, -2, {}, 50),
       {5'000, 10'000, 0, 5'000, 0, 5'000, 20'000}},
      {"demi-mois",
       demarrage({}, {10'001}, 1.5, {}, 40),
       {0, 10'001, 15'002, 15'002, 0, 15'002, 25'003}},
      {"arrondi vers le haut", demarrage({}, {1'000}, 0, {}, 30), {0, 1'000, 0, 0, 0, 0, 3'334}},
      {"division exacte", demarrage({}, {700}, 0, {}, 35), {0, 700, 0, 0, 0, 0, 2'000}},
  };
  for (const Cas& c : cas) {
    const CalculDemarrage r = calculerDemarrage(c.d);
    const CalculDemarrage& a = c.attendu;
    EXPECT_EQ(r.investissements, a.investissements) << c.nom;
    EXPECT_EQ(r.chargesMensuelles, a.chargesMensuelles) << c.nom;
    EXPECT_EQ(r.reserve, a.reserve) << c.nom;
    EXPECT_EQ(r.besoin, a.besoin) << c.nom;
    EXPECT_EQ(r.ressources, a.ressources) << c.nom;
    EXPECT_EQ(r.manque, a.manque) << c.nom;
    EXPECT_EQ(r.ventesPourCouvrir, a.ventesPourCouvrir) << c.nom;
  }
}

TEST(DemarrageSaisi, LesMontantsSontBornesEtCeQuiNestPasEnvoyeResteCommeAvant) {
  Demarrage actuel;
  // Differs from the default of 3, so finding 4 in the result proves it came from the current
  // figures.
  actuel.moisDeReserve = 4;
  const Demarrage d = demarrageSaisi(
      {{"investissements",
        {{{"libelle", "Four"}, {"montant", 12'500.4}}, {{"libelle", ""}, {"montant", nullptr}}}},
       {"tauxMarge", 45}},
      actuel);
  ASSERT_EQ(d.investissements.size(), 2u);
  EXPECT_EQ(d.investissements[0].montant, 12'500);
  EXPECT_EQ(d.investissements[1].libelle, "");
  EXPECT_EQ(d.investissements[1].montant, 0);
  EXPECT_EQ(d.tauxMarge, 45);
  EXPECT_EQ(d.moisDeReserve, 4);
  EXPECT_EQ(d.chargesMensuelles.size(), 4u);
  // An empty list that is sent clears the lines, unlike a list that isn't sent, which keeps them.
  EXPECT_EQ(demarrageSaisi({{"ressources", json::array()}}, actuel).ressources.size(), 0u);

  const json ligneTropLongue = {{{"libelle", std::string(201, 'a')}, {"montant", 1}}};
  json tropDeLignes = json::array();
  // The <= makes one line more than the maximum, just enough to be refused.
  for (std::size_t i = 0; i <= kLignesDemarrageMaximum; ++i) tropDeLignes.push_back({});
  struct Cas {
    json saisie;
    const char* refus;
  };
  // Most limits are tried just outside their range: 13 and -1 months, 0 and 96 % margin, 201
  // characters. In the nested braces, a pair of name and value makes an object and the level
  // around it the list of lines.
  const Cas cas[] = {
      {{{"investissements", {{{"montant", -1}}}}},
       "Le montant doit être un nombre positif ou nul."},
      {{{"ressources", {{{"montant", "cent"}}}}}, "Le montant n'est pas un nombre."},
      {{{"chargesMensuelles", {{{"montant", 1e13}}}}},
       "Le montant ne peut dépasser 1 000 000 000 000."},
      {{{"investissements", ligneTropLongue}}, "Le libellé ne peut dépasser 200 caractères."},
      {{{"investissements", {{{"libelle", 3}}}}}, "Le libellé doit être un texte."},
      {{{"investissements", {"ligne"}}}, "Une ligne de montant est illisible."},
      {{{"ressources", "beaucoup"}}, "Une liste de montants est illisible."},
      {{{"chargesMensuelles", tropDeLignes}}, "Une liste de montants ne peut dépasser 50 lignes."},
      {{{"moisDeReserve", 13}}, "Les mois de réserve doivent être entre 0 et 12."},
      {{{"moisDeReserve", -1}}, "Les mois de réserve doivent être entre 0 et 12."},
      {{{"moisDeReserve", "trois"}}, "Les mois de réserve doivent être entre 0 et 12."},
      {{{"tauxMarge", 0}}, "La marge doit être entre 1 et 95 %."},
      {{{"tauxMarge", 96}}, "La marge doit être entre 1 et 95 %."},
      {json::array(), "Les montants de démarrage sont illisibles."},
  };
  for (const Cas& c : cas) {
    try {
      demarrageSaisi(c.saisie, actuel);
      ADD_FAILURE() << c.saisie;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.refus) << c.saisie;
    }
  }
}

}  // namespace
}  // namespace kelvo
