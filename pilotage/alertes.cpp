/*
 * Turns the stored records into the list of alerts of a given day, each one a translated message
 * with a level and the module that deals with it. listeAlertes runs the rules one after the other
 * and skips those of refused modules; the rules append to one Liste, so the order of the calls is
 * the order of the result. The money rules work in two steps: lireDonnees gathers accounts, loans
 * and tax reminders from the store, then alertesFinancieres judges them without any access to it.
 */
#include "pilotage/alertes.hpp"

#include <algorithm>

#include "core/dates.hpp"
#include "core/formats.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "creation/coffre.hpp"
#include "equipe/paie.hpp"
#include "equipe/personnel.hpp"
#include "finances/livres.hpp"
#include "stock/articles.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/achats.hpp"
#include "vente/achats_index.hpp"
#include "vente/clients.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// A client late by more than this many days is urgent.
constexpr std::int64_t kJoursRetardUrgent = 30;
// An instalment this many days ahead or fewer is announced.
constexpr std::int64_t kJoursAvantEcheancePret = 3;
// Salaries are paid in the first days of the month; only after this day is last month late.
constexpr int kJourLimiteSalaires = 5;

// The list being filled, with the translator that both the sentences and the figures go through.
// The translator is held by reference and must outlive the list.
struct Liste {
  const Traducteur& t;
  std::vector<Alerte> alertes;

  // texte is the sentence before translation; its {…} marks are filled from the keys of valeurs,
  // so both must use the same names.
  void ajouter(std::string id, const char* niveau, const char* module, std::string_view texte,
               const json& valeurs) {
    alertes.push_back({std::move(id), niveau, module, t.traduire(texte, valeurs)});
  }
  std::string montant(double x) const { return formaterMontant(x, t); }
  std::string nombre(double x) const { return formaterNombre(x, t); }
};

void alertesClients(const Store& store, std::string_view aujourdhui, Liste& l) {
  const auto clients = lireClients(store);
  // The balances at noon of the day: what is late is counted in whole calendar days.
  const std::int64_t midi = lireDate(aujourdhui).value_or(0);
  const SoldesClients soldes = soldesDuStore(store, midi);
  struct Ligne {
    const Client* client;
    const SoldeClient* solde;
  };
  // These rows point into clients and soldes: both must stay alive and unchanged until the last
  // loop is over.
  std::vector<Ligne> lignes;
  for (const Client& c : *clients) {
    const auto s = soldes.find(c.id);
    // Starting from the clients leaves out a balance whose client is not in the file, as well as
    // clients who owe nothing.
    if (s != soldes.end() && s->second.du > 0) lignes.push_back({&c, &s->second});
  }
  // The sort must be stable: with delays of 2, 40 and 2 days, the 40 comes first and the two
  // others keep their stored order.
  std::stable_sort(lignes.begin(), lignes.end(), [](const Ligne& a, const Ligne& b) {
    return a.solde->joursRetard > b.solde->joursRetard;
  });
  for (const Ligne& x : lignes) {
    const SoldeClient& s = *x.solde;
    // Lateness and ceiling are tested apart, so one client can give two alerts. 30 days late is
    // still "attention", 31 is "urgent".
    if (s.joursRetard > 0) {
      l.ajouter("retard-" + x.client->id,
                s.joursRetard > kJoursRetardUrgent ? "urgent" : "attention", "clients",
                "{1} doit {2}, en retard de {3} jours",
                {{"1", x.client->nom},
                 {"2", l.montant(static_cast<double>(s.du))},
                 {"3", l.nombre(static_cast<double>(s.joursRetard))}});
    }
    // A ceiling of 0 means no ceiling, and owing exactly the ceiling is not over it.
    const double plafond = x.client->plafond;
    if (plafond > 0 && static_cast<double>(s.du) > plafond) {
      l.ajouter("plafond-" + x.client->id, "urgent", "clients",
                "{1} dépasse son plafond de crédit ({2})",
                {{"1", x.client->nom}, {"2", l.montant(plafond)}});
    }
  }
}

void alertesStock(const Store& store, Liste& l) {
  const auto articles = lireArticles(store);
  // The articles to follow and their ids are collected together, so that the stock is asked for
  // once for all of them. A stockMin of 0 means the article is not followed.
  std::vector<const Article*> suivis;
  std::vector<std::string> ids;
  for (const Article& a : *articles) {
    if (a.actif && a.estStocke() && a.stockMin > 0) {
      suivis.push_back(&a);
      ids.push_back(a.id);
    }
  }
  if (suivis.empty()) return;
  const EtatsStock etats = etatsStock(store, ids);
  for (const Article* a : suivis) {
    const double quantite = stockDisponible(etats, a->id);
    // etatStock chooses the case; a state other than these two gives no alert.
    const std::string_view etat = etatStock(quantite, a->stockMin, a->stockMax);
    if (etat == "rupture") {
      l.ajouter("rupture-" + a->id, "urgent", "stocks", "{1} : rupture de stock", {{"1", a->nom}});
    } else if (etat == "a-racheter") {
      l.ajouter("racheter-" + a->id, "attention", "stocks",
                "{1} : plus que {2} en stock, commander {3}",
                {{"1", a->nom},
                 {"2", l.nombre(quantite)},
                 {"3", l.nombre(quantiteACommander(quantite, a->stockMin, a->stockMax))}});
    }
  }
}

void alertesFournisseurs(const Store& store, std::string_view aujourdhui, Liste& l) {
  const DettesFournisseurs dettes = dettesFournisseurs(store);
  if (dettes.empty()) return;
  for (const Fournisseur& f : *lireFournisseurs(store)) {
    const auto d = dettes.find(f.id);
    // The due date is optional, so its presence is checked before the next line reads it.
    if (d == dettes.end() || d->second.du <= 0 || !d->second.echeance) continue;
    // Dates written year first compare as text in calendar order. A debt due today is not late
    // yet; an empty date would sort before every day, so it is put aside first.
    if (d->second.echeance->empty() || *d->second.echeance >= aujourdhui) continue;
    l.ajouter("fournisseur-" + f.id, "attention", "fournisseurs",
              "Échéance dépassée : je dois {1} à {2}",
              {{"1", l.montant(d->second.du)}, {"2", f.nom}});
  }
}

void alertesSalaires(const Store& store, std::string_view aujourdhui, Liste& l) {
  int annee = 0, mois = 0, jour = 0;
  // Through the 5th, or on a day that cannot be read, the rule says nothing.
  if (!lireJour(aujourdhui, annee, mois, jour) || jour <= kJourLimiteSalaires) return;
  // The first seven characters are the year and month: 2026-03-10 gives "2026-02".
  const std::string precedent = ajouterMois(aujourdhui, -1).substr(0, 7);
  const auto employes = lireEmployes(store);
  std::vector<const Employe*> concernes;
  // Only year and month are compared: someone hired on 2026-02-20 counts for "2026-02", someone
  // hired on 2026-03-01 does not.
  for (const Employe& e : *employes) {
    // An employee without a start date has been there all along.
    if (e.actif && e.dateEntree.substr(0, 7) <= precedent) concernes.push_back(&e);
  }
  if (concernes.empty()) return;
  const std::vector<Bulletin> bulletins = bulletinsDuMois(store, precedent);
  std::string noms;
  for (const Employe* e : concernes) {
    // One payslip with the paid status is enough; one in another status leaves the salary owed.
    const bool paye = std::any_of(bulletins.begin(), bulletins.end(), [&](const Bulletin& b) {
      return b.employeId == e->id && b.statut == kStatutPaye;
    });
    if (paye) continue;
    if (!noms.empty()) noms += ", ";
    noms += e->nom;
  }
  if (noms.empty()) return;
  // One alert covers everybody unpaid, which is why its id carries the month and not an employee.
  l.ajouter("paie-" + precedent, "attention", "paie", "Salaires de {1} non payés : {2}",
            {{"1", formaterMois(precedent, l.t)}, {"2", noms}});
}

// Only what a wanted module shows is read.
DonneesAlertesArgent lireDonnees(const Store& store, std::string_view aujourdhui,
                                 const ModuleVoulu& voulu) {
  // The empty case must be tested first: calling an empty std::function throws.
  const auto veut = [&](std::string_view module) { return !voulu || voulu(module); };
  DonneesAlertesArgent d;
  if (veut("finances")) {
    d.comptes = lireComptes(store);
    d.soldes = soldesEnregistres(store, d.comptes);
  }
  if (veut("banque")) {
    for (Pret& p : lirePrets(store)) {
      if (p.annule) continue;
      // The next instalment has to be worked out before the following line moves p away.
      std::optional<Echeance> prochaine = etatEnregistre(store, p).prochaine;
      d.prets.push_back({std::move(p), std::move(prochaine)});
    }
  }
  if (veut("impots")) d.rappels = rappelsFiscaux(store, aujourdhui);
  return d;
}

}  // namespace

DonneesAlertesArgent donneesAlertesArgent(const Store& store, std::string_view aujourdhui) {
  return lireDonnees(store, aujourdhui, {});
}

std::vector<Alerte> alertesFinancieres(const DonneesAlertesArgent& donnees,
                                       std::string_view aujourdhui, const Traducteur& traducteur) {
  Liste l{traducteur, {}};
  for (const Compte& c : donnees.comptes) {
    const auto solde = donnees.soldes.find(c.id);
    // The balance is looked up before it is read, and an account without one is skipped. A balance
    // of exactly 0 is not negative.
    if (!c.actif || solde == donnees.soldes.end() || solde->second >= 0) continue;
    l.ajouter("negatif-" + c.id, "attention", "finances",
              "{compte} : solde négatif ({montant}). Vérifiez votre caisse.",
              {{"compte", traducteur.nomAffiche(c.nom)},
               {"montant", l.montant(static_cast<double>(solde->second))}});
  }
  for (const PretSuivi& p : donnees.prets) {
    if (p.pret.annule || !p.prochaine) continue;
    const Echeance& e = *p.prochaine;
    // Days from today to the instalment, negative once it is past. On 10 March, an instalment of
    // the 13th gives 3 and is announced, the 14th gives 4 and is not, the 9th gives -1 and is
    // urgent.
    const std::int64_t jours = ecartJours(e.date, aujourdhui);
    const std::string montant = l.montant(static_cast<double>(e.total));
    if (jours < 0) {
      l.ajouter("pret-" + p.pret.id, "urgent", "banque",
                "Échéance de prêt en retard : {montant} à {preteur} depuis le {date}",
                {{"montant", montant},
                 {"preteur", p.pret.preteur},
                 {"date", formaterDate(e.date, traducteur)}});
    } else if (jours <= kJoursAvantEcheancePret) {
      l.ajouter("pret-" + p.pret.id, "attention", "banque",
                "Échéance de prêt dans {jours} jour(s) : {montant} à {preteur}",
                {{"jours", l.nombre(static_cast<double>(jours))},
                 {"montant", montant},
                 {"preteur", p.pret.preteur}});
    }
  }
  // The level was settled by rappelsFiscaux; here it only selects the wording.
  for (const RappelFiscal& r : donnees.rappels) {
    const json valeurs = {{"impot", traducteur.traduire(r.nom)},
                          {"periode", r.periode.periode},
                          {"date", formaterDate(r.periode.echeance, traducteur)}};
    const std::string id = "impot-" + r.periode.obligationId + "-" + r.periode.periode;
    if (r.niveau == "urgent") {
      l.ajouter(id, "urgent", "impots",
                "{impot} ({periode}) : date limite dépassée depuis le {date}", valeurs);
    } else {
      l.ajouter(id, "attention", "impots", "{impot} ({periode}) à payer avant le {date}", valeurs);
    }
  }
  // l.alertes is a member of a local, which a plain return would copy; hence the move.
  return std::move(l.alertes);
}

std::vector<Alerte> listeAlertes(const Store& store, std::string_view aujourdhui,
                                 const Traducteur& traducteur, const ModuleVoulu& voulu) {
  const auto veut = [&](std::string_view module) { return !voulu || voulu(module); };
  Liste l{traducteur, {}};
  if (veut("clients")) alertesClients(store, aujourdhui, l);
  if (veut("stocks")) alertesStock(store, l);
  if (veut("fournisseurs")) alertesFournisseurs(store, aujourdhui, l);
  // One wanted module among the three is enough to read the data. lireDonnees leaves the parts of
  // the refused ones empty, so they give no alert.
  if (veut("finances") || veut("banque") || veut("impots")) {
    const DonneesAlertesArgent d = lireDonnees(store, aujourdhui, voulu);
    for (Alerte& a : alertesFinancieres(d, aujourdhui, traducteur)) {
      l.alertes.push_back(std::move(a));
    }
  }
  if (veut("juridique")) {
    // alertesDocuments has already chosen level and text; only the module is added here.
    for (AlerteDocument& a : alertesDocuments(store, aujourdhui, traducteur)) {
      l.alertes.push_back({std::move(a.id), std::move(a.niveau), "juridique", std::move(a.texte)});
    }
  }
  if (veut("paie")) alertesSalaires(store, aujourdhui, l);
  return std::move(l.alertes);
}

}  // namespace kelvo
