/*
 * Answers the requests of the loan screen by reading loans, accounts and operations from the store
 * and turning them into JSON or CSV. The last function puts each handler in the route tables under
 * the name a request uses. Handlers that concern one loan first turn the "pretId" argument into an
 * id, and the schedule and its CSV then load that loan or refuse. The figures of a loan come from
 * its computed state or schedule, and the handlers keep nothing between calls.
 */
#include "finances/ecran_banque.hpp"

#include <cctype>

#include "core/csv.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr std::string_view kModule = "banque";
constexpr const char* kPretIntrouvable = "Prêt introuvable.";

// Shared by the next instalment and the full schedule, so both carry the same member names.
json ligneJson(const Echeance& e) {
  return {
      {"n", e.n},         {"date", e.date},      {"capital", e.capital}, {"interets", e.interets},
      {"total", e.total}, {"restant", e.restant}};
}

// An id that matches no account is returned as it is, so the loan still shows something in that
// column.
std::string nomDuCompte(const std::vector<Compte>& comptes, const std::string& id) {
  for (const Compte& c : comptes) {
    if (c.id == id) return c.nom;
  }
  return id;
}

json pretEcran(const Pret& p, const EtatPret& etat, const std::vector<Compte>& comptes) {
  json ligne = versJson(p);
  ligne["nomCompte"] = nomDuCompte(comptes, p.compteId);
  ligne["restantDu"] = etat.restantDu;
  ligne["coutTotal"] = etat.coutTotal;
  ligne["nombreEcheances"] = etat.echeances.size();
  ligne["nombrePayees"] = etat.payees.size();
  // The member is present even when nothing is left to pay; it is then null.
  ligne["prochaine"] = etat.prochaine ? ligneJson(*etat.prochaine) : json(nullptr);
  return ligne;
}

json ecranBanque(Contexte& ctx, const json&) {
  const std::vector<Compte> comptes = lireComptes(ctx.store);
  std::int64_t restantDu = 0;
  std::int64_t enCours = 0;
  json prets = json::array();
  // A handful of loans, each with its own operations read through their index.
  for (const Pret& p : lirePrets(ctx.store)) {
    const EtatPret etat = etatEnregistre(ctx.store, p);
    // A cancelled loan stays in the list but adds to neither figure.
    if (!p.annule) {
      restantDu += etat.restantDu;
      // Running means that an instalment is left: a loan of 2 instalments, both paid, is not
      // counted.
      if (etat.prochaine) ++enCours;
    }
    prets.push_back(pretEcran(p, etat, comptes));
  }
  json actifs = json::array();
  for (const Compte& c : comptes) {
    // Inactive accounts are not offered, but the names above are searched in the full list, so a
    // loan on such an account keeps its name.
    if (c.actif) actifs.push_back({{"id", c.id}, {"nom", c.nom}, {"type", c.type}});
  }
  // Read once, so both dates start from the same day: 2026-01-05 proposes 2026-02-05.
  const std::string jour = aujourdhui(ctx.horloge);
  return {{"aujourdhui", jour},
          {"premiereEcheance", ajouterMois(jour, 1)},
          {"capitalRestantDu", restantDu},
          {"pretsEnCours", enCours},
          {"prets", std::move(prets)},
          {"comptes", std::move(actifs)},
          {"compteParDefaut", compteDuPretParDefaut(comptes)}};
}

// A body without "argentRecu" counts as money not received; a value that is not a yes or no is
// refused.
json actionEnregistrerPret(Contexte& ctx, const json& arguments) {
  // Checked before anything is written, like every other member.
  const bool argentRecu =
      choixSaisi(arguments, "argentRecu", "Le choix « L'argent du prêt est arrivé »")
          .value_or(false);
  return {{"pret", versJson(enregistrerPret(ctx.store, ctx.horloge, arguments, argentRecu))}};
}

// A missing, null or non-text id gets the same sentence as an unknown loan.
std::string pretIdDe(const json& arguments) {
  return referenceSaisie(arguments, "pretId", kPretIntrouvable);
}

json actionPayerEcheance(Contexte& ctx, const json& arguments) {
  // The screen pays from the loan's own account: the body names no other.
  return {{"operation", versJson(payerEcheance(ctx.store, ctx.horloge, pretIdDe(arguments), ""))}};
}

// The preview answers what it can while the person types: the three figures, or the sentence
// that says what is missing or wrong, never an error.
json calculApercu(Contexte&, const json& arguments) {
  try {
    const ApercuPret a = apercuDuPret(conditionsDuPret(arguments));
    return {{"apercu", {{"echeance", a.echeance}, {"interets", a.interets}, {"cout", a.cout}}},
            {"message", nullptr}};
  } catch (const ErreurMetier& e) {
    // Exactly one of the two members is null, so the dialog can test either one.
    return {{"apercu", nullptr}, {"message", e.what()}};
  }
}

// Refuses an unknown id here, so callers can use the loan without a test.
Pret pretDemande(const Contexte& ctx, const json& arguments) {
  std::optional<Pret> pret = pretParId(ctx.store, pretIdDe(arguments));
  if (!pret) throw ErreurMetier(kPretIntrouvable);
  return std::move(*pret);
}

json calculEcheancierPret(Contexte& ctx, const json& arguments) {
  const Pret pret = pretDemande(ctx, arguments);
  const EtatPret etat = etatEnregistre(ctx.store, pret);
  json lignes = json::array();
  for (const Echeance& e : etat.echeances) {
    json ligne = ligneJson(e);
    // The paid set holds instalment ranks, which start at 1, not positions in the list.
    ligne["payee"] = etat.payees.contains(e.n);
    lignes.push_back(std::move(ligne));
  }
  return {{"id", pret.id},
          {"numero", pret.numero},
          {"preteur", pret.preteur},
          {"nomFichier", nomCsvEcheancier(pret.numero)},
          {"lignes", std::move(lignes)}};
}

json documentEcheancierCsv(Contexte& ctx, const json& arguments) {
  const Pret pret = pretDemande(ctx, arguments);
  const Traducteur t = traducteurDe(ctx.store);
  std::vector<std::string> entetes;
  // Same order as the six cells of each row below; only the headings are translated.
  for (const char* e : {"N°", "Date", "Capital", "Intérêts", "Échéance", "Restant dû après"}) {
    entetes.push_back(t.traduire(e));
  }
  std::vector<LigneCsv> lignes;
  for (const Echeance& e : echeancier(pret)) {
    lignes.push_back({e.n, e.date, e.capital, e.interets, e.total, e.restant});
  }
  return {{"nomFichier", nomCsvEcheancier(pret.numero)},
          {"contenu", construireCsv(entetes, lignes)}};
}

}  // namespace

// An empty schedule leaves the instalment and interest at 0, so the cost is the fees alone.
ApercuPret apercuDuPret(const Pret& pret) {
  ApercuPret a;
  const std::vector<Echeance> lignes = echeancier(pret);
  if (!lignes.empty()) a.echeance = lignes.front().total;
  for (const Echeance& e : lignes) a.interets += e.interets;
  a.cout = a.interets + pret.frais;
  return a;
}

// Two passes, so an active cash account listed first does not win over a later active bank
// account.
std::string compteDuPretParDefaut(const std::vector<Compte>& comptes) {
  for (const Compte& c : comptes) {
    if (c.actif && c.type == kCompteBanque) return c.id;
  }
  for (const Compte& c : comptes) {
    if (c.actif) return c.id;
  }
  return {};
}

std::string nomCsvEcheancier(std::string_view numero) {
  std::string nom = "echeancier-";
  for (const char c : numero) {
    // The character functions are undefined for a negative char, which a byte of an accented
    // letter can be.
    const auto u = static_cast<unsigned char>(c);
    // The 0x80 limit drops those bytes whatever the locale: "PRT/2026 É_7" gives "prt20267".
    if (std::isalnum(u) && u < 0x80) {
      nom += static_cast<char>(std::tolower(u));
    } else if (c == '-') {
      nom += c;
    }
  }
  // The host takes a stem of at most 60 characters.
  if (nom.size() > 60) nom.resize(60);
  // Added after the cut, so the extension stays whole. The prefix takes 11 of the 60 characters,
  // which leaves 49 for the number.
  return nom + ".csv";
}

void enregistrerRoutesEcranBanque(Routes& routes) {
  const std::string module(kModule);
  routes.ecrans["banque"] = Route{ecranBanque, module, ""};
  routes.actions["enregistrerPret"] = Route{actionEnregistrerPret, module, ""};
  routes.actions["payerEcheance"] = Route{actionPayerEcheance, module, ""};
  // "echeancier" works on terms being typed, "echeancierPret" on a saved loan's id.
  routes.calculs["echeancier"] = Route{calculApercu, module, ""};
  routes.calculs["echeancierPret"] = Route{calculEcheancierPret, module, ""};
  routes.documents["echeancierCsv"] = Route{documentEcheancierCsv, module, ""};
}

}  // namespace kelvo
