/*
 * Keeps the client file, the payments that settle credit sales and the debts written off, and
 * works out from them what each client owes. Records go to collections in the store; two derived
 * SQL tables, with triggers that keep sums per client and per month, mirror the payments and the
 * write-offs. A balance is found either in memory from full lists or from those sums, and both
 * routes let payments cover the oldest sales first. Anything that reads the derived tables must
 * have them brought up to date beforehand, which is why the readers and the numbering start with
 * deriverCredit or deriverVentes. The last part turns requests into calls to these functions and
 * registers them as screens, actions and documents.
 */
#include "vente/clients.hpp"

#include <algorithm>
#include <array>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/fiches_typees.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/journal_activite.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "core/tri.hpp"
#include "vente/recus.hpp"
#include "vente/releve.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// Finds a client whose name matches once trimmed and lowercased, so " Awa " and "awa" count as the
// same name. The client with id saufId is passed over, so that an edit does not collide with its
// own record. The pointer aims into `clients` and lives no longer than that vector.
const Client* clientDuNom(const std::vector<Client>& clients, std::string_view nom,
                          std::string_view saufId) {
  const std::string cle = minusculesFr(rogner(nom));
  for (const Client& c : clients) {
    if (c.id != saufId && minusculesFr(rogner(c.nom)) == cle) return &c;
  }
  return nullptr;
}

// A client pays in one of the modes the payment dialog offers; never on credit.
std::string modeEncaissement(std::string_view mode) {
  for (std::string_view m : {kModeEspeces, kModeMobileMoney, kModeBanque}) {
    if (mode == m) return std::string(m);
  }
  throw ErreurMetier(kMessageModeEncaissement);
}

// The due date and the days late of a balance from the date and due date of its oldest
// unsettled sale.
void dater(SoldeClient& solde, const std::string& date, const std::optional<std::string>& echeance,
           const std::string& aujourdhui) {
  solde.plusAncienne = date;
  if (echeance) {
    solde.echeance = *echeance;
  } else {
    // The sale's own calendar day where the shop is, not the UTC day of its timestamp.
    const auto instant = lireDate(date);
    solde.echeance = dateEcheance(instant ? jourLocal(*instant) : date, kJoursEcheanceVente);
  }
  // The comparison is strict: a debt due today is not late, and joursRetard then keeps its initial
  // value. Both days are compared as text, which follows the calendar only while they share the
  // same year-first form.
  if (*solde.echeance < aujourdhui) solde.joursRetard = ecartJours(aujourdhui, *solde.echeance);
}

ValeurSql texteSql(std::string_view texte) { return ValeurSql(std::string(texte)); }

// The stem "PFX-YYYY-" of a yearly number.
std::string soucheDe(std::string_view prefixe, int annee) {
  // Asking for the next number of an empty list gives the first number of the year, whose last six
  // characters are the counter. Cutting them off leaves the stem, so this depends on that counter
  // being six characters wide.
  const std::string premier = prochainNumero(std::vector<std::string>{}, prefixe, annee);
  return premier.substr(0, premier.size() - 6);
}

// Parses without exceptions: an unreadable record gives a discarded value, which is not an object.
// Callers must therefore test is_object() before reading any member.
json objetDeFiche(const Fiche& fiche) { return json::parse(fiche.json, nullptr, false); }

// The stored record of that id in that collection, read alone and as `lire` reads it.
template <class T>
std::optional<T> ficheParId(const Store& store, std::string_view cle, std::string_view id,
                            T (*lire)(const json&)) {
  // Three cases end in nullopt: no such record, text that is not JSON, and JSON that is not an
  // object. Callers cannot tell them apart.
  const std::optional<Fiche> fiche = store.ficheParId(cle, id);
  if (!fiche) return std::nullopt;
  const json objet = objetDeFiche(*fiche);
  if (!objet.is_object()) return std::nullopt;
  return lire(objet);
}

// Turns one stored payment into its index row. The values must follow the order of `colonnes` in
// construireTableEncaissements, since nothing here names the columns. A record that is not an
// object adds no row and so counts in no sum.
void deriverEncaissement(const Fiche& fiche, LignesDerivees& lignes) {
  const json objet = objetDeFiche(fiche);
  if (!objet.is_object()) return;
  const Encaissement e = lireEncaissement(objet);
  const auto serie = serieDuNumero(e.numero);
  // A number that does not split into a series and a counter is still indexed, with a null series
  // and counter 0, so its amount is not lost from the balances.
  lignes.ajouter({e.id, e.date, moisDeDate(e.date), e.numero,
                  serie ? ValeurSql(serie->serie) : ValeurSql(nullptr),
                  serie ? serie->entier : std::int64_t{0}, e.clientId, e.montant,
                  std::int64_t{e.annule ? 1 : 0}, e.mode});
}

// Same scheme as for payments, in the column order of construireTableCreances. There is no
// cancelled flag: each write-off indexed reduces the debt.
void deriverCreance(const Fiche& fiche, LignesDerivees& lignes) {
  const json objet = objetDeFiche(fiche);
  if (!objet.is_object()) return;
  const CreancePerdue p = lireCreancePerdue(objet);
  const auto serie = serieDuNumero(p.numero);
  lignes.ajouter({p.id, p.date, moisDeDate(p.date), p.numero,
                  serie ? ValeurSql(serie->serie) : ValeurSql(nullptr),
                  serie ? serie->entier : std::int64_t{0}, p.clientId, p.montant});
}

// Describes the payments index and the two summaries its triggers maintain. A cancelled payment
// keeps its row but is left out of both sums, by the WHEN clauses here and by the WHERE clauses of
// the rebuild; the two must stay in agreement.
TableDerivee construireTableEncaissements() {
  TableDerivee t;
  t.nom = kTableEncaissements;
  t.cle = std::string(cles::encaissements);
  t.version = 1;
  t.colonnes = {"id TEXT",       "date TEXT",       "mois TEXT",
                "numero TEXT",   "serie TEXT",      "numeroEntier INTEGER",
                "clientId TEXT", "montant INTEGER", "annule INTEGER",
                "mode TEXT"};
  t.resumes = {kEncaissementsParMois, kReglementsClients};
  // Only inserts and deletes have triggers, so changing a row in place would leave the sums wrong:
  // a changed payment has to leave the table and come back. For example, cancelling a payment of
  // 500 removes the row with annule = 0, which subtracts 500, then adds one with annule = 1, which
  // adds nothing. A summary row goes away when its count reaches 0, not its amount.
  t.schema = R"(
CREATE INDEX IF NOT EXISTS encaissements_index_par_date
  ON encaissements_index(date, annule, montant);
CREATE INDEX IF NOT EXISTS encaissements_index_par_serie
  ON encaissements_index(serie, numeroEntier);
CREATE INDEX IF NOT EXISTS encaissements_index_par_client ON encaissements_index(clientId);
CREATE TABLE IF NOT EXISTS encaissements_par_mois(mois TEXT PRIMARY KEY,
  montant INTEGER NOT NULL, nombre INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS reglements_clients(clientId TEXT PRIMARY KEY,
  montant INTEGER NOT NULL, nombre INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS encaissements_index_ajout AFTER INSERT ON encaissements_index
WHEN NEW.annule = 0 BEGIN
  INSERT INTO encaissements_par_mois(mois, montant, nombre) VALUES(NEW.mois, NEW.montant, 1)
  ON CONFLICT(mois) DO UPDATE SET montant = montant + excluded.montant, nombre = nombre + 1;
  INSERT INTO reglements_clients(clientId, montant, nombre) VALUES(NEW.clientId, NEW.montant, 1)
  ON CONFLICT(clientId) DO UPDATE SET montant = montant + excluded.montant, nombre = nombre + 1;
END;
CREATE TRIGGER IF NOT EXISTS encaissements_index_retrait AFTER DELETE ON encaissements_index
WHEN OLD.annule = 0 BEGIN
  UPDATE encaissements_par_mois SET montant = montant - OLD.montant, nombre = nombre - 1
  WHERE mois = OLD.mois;
  DELETE FROM encaissements_par_mois WHERE mois = OLD.mois AND nombre = 0;
  UPDATE reglements_clients SET montant = montant - OLD.montant, nombre = nombre - 1
  WHERE clientId = OLD.clientId;
  DELETE FROM reglements_clients WHERE clientId = OLD.clientId AND nombre = 0;
END;
)";
  // A rebuild sums each summary in one grouped pass, as the triggers would have kept it.
  t.remplirResumes = R"(
INSERT INTO encaissements_par_mois(mois, montant, nombre)
SELECT mois, sum(montant), count(*) FROM encaissements_index WHERE annule = 0 GROUP BY mois;
INSERT INTO reglements_clients(clientId, montant, nombre)
SELECT clientId, sum(montant), count(*) FROM encaissements_index WHERE annule = 0 GROUP BY clientId
)";
  t.deriver = deriverEncaissement;
  return t;
}

// Describes the write-offs index and its one summary per client. It differs from the payments
// table by having neither a monthly sum nor a cancelled state, so its triggers carry no condition.
TableDerivee construireTableCreances() {
  TableDerivee t;
  t.nom = kTableCreances;
  t.cle = std::string(cles::creancesPerdues);
  t.version = 1;
  t.colonnes = {"id TEXT",       "date TEXT",      "mois TEXT",
                "numero TEXT",   "serie TEXT",     "numeroEntier INTEGER",
                "clientId TEXT", "montant INTEGER"};
  t.resumes = {kPertesClients};
  t.schema = R"(
CREATE INDEX IF NOT EXISTS creances_index_par_serie ON creances_index(serie, numeroEntier);
CREATE INDEX IF NOT EXISTS creances_index_par_client ON creances_index(clientId);
CREATE TABLE IF NOT EXISTS pertes_clients(clientId TEXT PRIMARY KEY,
  montant INTEGER NOT NULL, nombre INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS creances_index_ajout AFTER INSERT ON creances_index BEGIN
  INSERT INTO pertes_clients(clientId, montant, nombre) VALUES(NEW.clientId, NEW.montant, 1)
  ON CONFLICT(clientId) DO UPDATE SET montant = montant + excluded.montant, nombre = nombre + 1;
END;
CREATE TRIGGER IF NOT EXISTS creances_index_retrait AFTER DELETE ON creances_index BEGIN
  UPDATE pertes_clients SET montant = montant - OLD.montant, nombre = nombre - 1
  WHERE clientId = OLD.clientId;
  DELETE FROM pertes_clients WHERE clientId = OLD.clientId AND nombre = 0;
END;
)";
  t.remplirResumes = R"(
INSERT INTO pertes_clients(clientId, montant, nombre)
SELECT clientId, sum(montant), count(*) FROM creances_index GROUP BY clientId
)";
  t.deriver = deriverCreance;
  return t;
}

}  // namespace

Client lireClient(const json& fiche) { return lireMembres<Client>(fiche); }

json versJson(const Client& c) { return ecrireMembres(c); }

Encaissement lireEncaissement(const json& fiche) { return lireMembres<Encaissement>(fiche); }

json versJson(const Encaissement& e) { return ecrireMembres(e); }

CreancePerdue lireCreancePerdue(const json& fiche) { return lireMembres<CreancePerdue>(fiche); }

json versJson(const CreancePerdue& p) { return ecrireMembres(p); }

// The shared pointer keeps the list alive while the caller holds it. Pointers into the list, such
// as those of lignesClients, need it to be held as long as they are used.
std::shared_ptr<const std::vector<Client>> lireClients(const Store& store) {
  return vueCollection<Client>(store, cles::clients, [](const json& f) { return lireClient(f); });
}

std::shared_ptr<const std::vector<Encaissement>> lireEncaissements(const Store& store) {
  return vueCollection<Encaissement>(store, cles::encaissements,
                                     [](const json& f) { return lireEncaissement(f); });
}

std::shared_ptr<const std::vector<CreancePerdue>> lireCreancesPerdues(const Store& store) {
  return vueCollection<CreancePerdue>(store, cles::creancesPerdues,
                                      [](const json& f) { return lireCreancePerdue(f); });
}

namespace {

// What a save of the client file carries, checked before anything is written: the texts within
// their lengths, a ceiling that is a number within the bounds. A ceiling below 0 is let through:
// it is stored as 0, "no ceiling".
void verifierFicheClient(const json& entree, const std::string& nom) {
  verifierNom(nom);
  verifierNom(texteDe(entree, "telephone"), "Le téléphone");
  verifierNote(texteDe(entree, "adresse"), "L'adresse");
  verifierNote(texteDe(entree, "note"));
  if (const auto plafond = nombreSaisi(entree, "plafond")) {
    // std::max(0.0, NaN) returns 0.0, which would turn a ceiling that is not a number into "no
    // ceiling" before the check. NaN is therefore passed on as it is.
    verifierMontant(std::isnan(*plafond) ? *plafond : std::max(0.0, *plafond),
                    "Le plafond de crédit");
  }
}

}  // namespace

// Creates or edits a client by laying the sent fields over the stored ones, so a field that the
// form does not send keeps its value. A non-empty id that matches no client leads to a creation
// under a new id. All checks come before the first write, so a refusal leaves the store as it was.
Client enregistrerClient(Store& store, const Horloge& horloge, const json& fiche) {
  const json entree = fiche.is_object() ? fiche : json::object();
  const std::string nom = rogner(texteDe(entree, "nom"));
  if (nom.empty()) throw ErreurMetier("Le nom du client est obligatoire.");
  verifierFicheClient(entree, nom);
  const std::string id = texteDe(entree, "id");
  // One snapshot serves the duplicate check, the search for the record being edited and the list
  // of codes. It also keeps `ancien` valid until the end of the function.
  const auto clients = lireClients(store);
  if (clientDuNom(*clients, nom, id) != nullptr) throw ErreurMetier("Un client porte déjà ce nom.");

  const auto ancien = std::find_if(clients->begin(), clients->end(),
                                   [&](const Client& c) { return !id.empty() && c.id == id; });
  const bool edition = ancien != clients->end();
  json fusion = edition ? versJson(*ancien) : json::object();
  for (const auto& [cle, valeur] : entree.items()) fusion[cle] = valeur;
  // Set after the merge, which has just put the untrimmed name from the form back in place.
  fusion["nom"] = nom;
  if (edition) {
    // Put back after the merge so that the record keeps the identity it was found by.
    fusion["id"] = ancien->id;
  } else {
    // For a new client the id, code and creation date are assigned after the merge, so values sent
    // for them are overwritten.
    fusion["id"] = nouvelId();
    std::vector<std::string> codes;
    for (const Client& c : *clients) codes.push_back(c.code);
    fusion["code"] = prochainCode(codes, "CLI");
    fusion["creeLe"] = isoUtc(horloge.maintenantMs());
  }
  Client client = lireClient(fusion);
  // A ceiling below zero means nothing; the form's "0 = sans plafond" is the way to have none.
  client.plafond = std::max(0.0, client.plafond);
  // An edit saves the record under its existing id, while a new client goes to the head of the
  // collection.
  if (edition) {
    enregistrerFiche(store, cles::clients, versJson(client));
  } else {
    enregistrerEnTete(store, cles::clients, {versJson(client)});
  }
  journaliser(store, horloge, edition ? "client_modifie" : "client_cree",
              client.code + " " + client.nom);
  return client;
}

// Checks, numbers and stores a payment. It does not compare the amount with the debt:
// encaisserClient does that first, and another caller would have to do it too. The id, number and
// cancelled flag of the argument are replaced; the returned copy holds the stored values.
Encaissement enregistrerEncaissement(Store& store, const Horloge& horloge, Encaissement paiement) {
  if (paiement.montant <= 0) throw ErreurMetier("Le montant doit être supérieur à zéro.");
  verifierMontant(static_cast<double>(paiement.montant), "Le montant");
  verifierNote(paiement.note);
  const auto instant = lireDate(paiement.date);
  // A missing or unreadable date becomes the present moment. A readable one is kept as given,
  // which allows a payment to be recorded for an earlier day.
  const std::int64_t ms = instant ? *instant : horloge.maintenantMs();
  if (!instant) paiement.date = isoUtc(ms);
  // The next number is looked up in the derived table, so payments already stored must be in it
  // before numeroSuivant runs; otherwise a number could be given twice.
  deriverCredit(store);
  paiement.id = nouvelId();
  // The year comes from the payment's own date on the local calendar, not from the day of entry.
  // In a shop one hour ahead of UTC, a payment at 23:30 UTC on 31 December takes a number of the
  // new year.
  paiement.numero = numeroSuivant(store, kTableEncaissements, soucheDe("ENC", anneeLocale(ms)));
  paiement.annule = false;
  // Added at the head because the collection is kept newest first; duApresEncaissement relies on
  // this to order payments of the same instant.
  enregistrerEnTete(store, cles::encaissements, {versJson(paiement)});
  journaliser(store, horloge, "encaissement",
              paiement.numero + " " + std::to_string(paiement.montant) + " F");
  return paiement;
}

// Records a loss that lowers the client's debt just as a payment would. The amount and the reason
// are both required. The loss is dated now, and its number belongs to the current local year; the
// amount is not compared with the debt here.
CreancePerdue enregistrerCreancePerdue(Store& store, const Horloge& horloge,
                                       std::string_view clientId, double montant,
                                       std::string_view motif) {
  // Checked once rounded: 0.4 would otherwise store a loss of 0.
  const std::int64_t arrondi = arrondirMontant(montant);
  if (arrondi <= 0) throw ErreurMetier("Indiquez un montant.");
  verifierMontant(static_cast<double>(arrondi), "Le montant");
  const std::string raison = rogner(motif);
  if (raison.empty()) throw ErreurMetier("Indiquez le motif.");
  verifierNote(raison, "Le motif");
  deriverCredit(store);
  const std::int64_t maintenant = horloge.maintenantMs();
  CreancePerdue perte;
  perte.id = nouvelId();
  perte.numero = numeroSuivant(store, kTableCreances, soucheDe("CPE", anneeLocale(maintenant)));
  perte.date = isoUtc(maintenant);
  perte.clientId = std::string(clientId);
  perte.montant = arrondi;
  perte.motif = raison;
  enregistrerEnTete(store, cles::creancesPerdues, {versJson(perte)});
  return perte;
}

std::vector<Encaissement> reglementsEtPertes(const Store& store) {
  return reglementsEtPertes(*lireEncaissements(store), *lireCreancesPerdues(store));
}

// Recasts write-offs as payments so that soldesClients can treat both alike. The payments come
// first, cancelled ones included, then the losses; the result is not sorted by date, which a
// balance does not need since only the sums per client count.
std::vector<Encaissement> reglementsEtPertes(const std::vector<Encaissement>& paiements,
                                             const std::vector<CreancePerdue>& pertes) {
  std::vector<Encaissement> liste(paiements.begin(), paiements.end());
  liste.reserve(liste.size() + pertes.size());
  for (const CreancePerdue& p : pertes) {
    Encaissement e;
    e.id = p.id;
    e.numero = p.numero;
    e.date = p.date;
    e.clientId = p.clientId;
    e.montant = p.montant;
    // Only fills the field, as a loss has no mode and soldesClients does not look at it. Summing
    // this list by mode would count losses as cash.
    e.mode = std::string(kModeEspeces);
    e.note = p.motif;
    e.annule = false;
    liste.push_back(std::move(e));
  }
  return liste;
}

// Computes balances from full lists. Each client's payments are pooled, then spent on its open
// sales from the oldest on, whatever date each payment bears. With sales of 1000 then 500 and
// payments of 1200, the first is covered, the second keeps 300 and the client owes 300. Write-offs
// count only if the caller has merged them in through reglementsEtPertes.
SoldesClients soldesClients(const ListeVentes& ventes, const std::vector<Encaissement>& paiements,
                            std::int64_t maintenantMs) {
  // One pass over the sales, oldest stored first, so that equal dates keep the oldest in front.
  std::unordered_map<std::string, std::vector<const Vente*>> ouvertes;
  for (auto it = ventes.rbegin(); it != ventes.rend(); ++it) {
    // Cancelled sales, sales without a client and sales settled at the till carry no debt.
    // Excluding total <= paye also guarantees a shortfall above zero, which the clamp below needs
    // for valid bounds.
    if (it->annulee || !it->clientId || it->total <= it->paye) continue;
    ouvertes[*it->clientId].push_back(&*it);
  }
  std::unordered_map<std::string, std::int64_t> payes;
  for (const Encaissement& e : paiements) {
    if (!e.annule) payes[e.clientId] += e.montant;
  }
  // A client with payments but no open sale still gets an entry, with nothing owed. This matches
  // soldesDuStore, which also returns clients known only by their payments.
  for (const auto& [clientId, somme] : payes) ouvertes.try_emplace(clientId);

  const std::string aujourdhui = jourLocal(maintenantMs);
  SoldesClients soldes;
  soldes.reserve(ouvertes.size());
  for (auto& [clientId, liste] : ouvertes) {
    // Must be a stable sort: it keeps the order of the pass above for sales of the same date.
    // Texts are compared, so the dates need a common ISO form.
    std::stable_sort(liste.begin(), liste.end(),
                     [](const Vente* a, const Vente* b) { return a->date < b->date; });
    const auto paye = payes.find(clientId);
    std::int64_t disponible = paye == payes.end() ? 0 : paye->second;
    SoldeClient solde;
    solde.clientId = clientId;
    const Vente* premiere = nullptr;
    for (const Vente* v : liste) {
      const std::int64_t manque = v->total - v->paye;
      // A negative pool covers nothing and a large one covers no more than the shortfall. With 200
      // left against a shortfall of 500, 200 is covered and 300 stays open.
      const std::int64_t couvert = std::clamp<std::int64_t>(disponible, 0, manque);
      disponible -= couvert;
      if (manque == couvert) continue;
      if (premiere == nullptr) premiere = v;
      solde.ventesOuvertes.push_back({v->id, manque - couvert});
      solde.du += manque - couvert;
    }
    // Lateness is judged on the oldest sale still open, even if a newer sale falls due sooner.
    if (premiere != nullptr) dater(solde, premiere->date, premiere->echeance, aujourdhui);
    soldes.emplace(clientId, std::move(solde));
  }
  return soldes;
}

// Built on the first call and kept for the life of the program, so the reference may be held.
const TableDerivee& tableEncaissements() {
  static const TableDerivee table = construireTableEncaissements();
  return table;
}

const TableDerivee& tableCreances() {
  static const TableDerivee table = construireTableCreances();
  return table;
}

// Brings the sales, payments and write-offs tables up to date together, since a balance draws on
// all three. Run it before any query on them or their summaries; baseDuClient and parcourirBases
// do not do it themselves.
void deriverCredit(const Store& store) {
  deriverVentes(store);
  store.deriver(tableEncaissements());
  store.deriver(tableCreances());
}

namespace {

// What the summaries say of one client: the open part of its credit sales, what its payments
// and write-offs sum to.
struct BaseSolde {
  std::int64_t manque = 0;
  std::int64_t regle = 0;
  // What soldesClients would do with that: payments beyond the open sales are not carried, and a
  // negative sum covers nothing.
  std::int64_t du() const { return manque - std::clamp<std::int64_t>(regle, 0, manque); }
};

// The open sales of a client who owes `du`, newest first, read in growing batches until they
// reach it, then given oldest first with the part of the oldest that its payments left.
void ouvrirVentes(const Store& store, const std::string& clientId, std::int64_t du,
                  const std::string& aujourdhui, SoldeClient& solde) {
  struct Ouverte {
    std::string id, date;
    std::optional<std::string> echeance;
    std::int64_t reste = 0;
  };
  std::vector<Ouverte> ouvertes;
  std::int64_t cumul = 0;
  bool atteint = false;
  // Batches read 8 rows from offset 0, then 32 from 8, then 128 from 40. The offset must advance
  // by the old size before the size grows, or rows would be skipped.
  for (std::int64_t lot = 8, debut = 0; !atteint; debut += lot, lot *= 4) {
    std::size_t lus = 0;
    store.lire(
        "SELECT id, date, reste, echeance FROM ventes_index "
        "WHERE clientId = ?1 AND clientId IS NOT NULL AND annulee = 0 AND reste > 0 "
        "ORDER BY date DESC, rang, rowid LIMIT ?2 OFFSET ?3",
        {clientId, lot, debut}, [&](const LigneSql& l) {
          // Counted even after the debt is reached, because the count tells whether the batch was
          // full.
          ++lus;
          if (atteint) return;
          Ouverte o{std::string(l.texte(0)), std::string(l.texte(1)),
                    l.nulle(3) ? std::nullopt : std::optional<std::string>(l.texte(3)),
                    l.entier(2)};
          if (cumul + o.reste >= du) {
            // This is the oldest sale still open: it keeps only what the newer ones leave of the
            // debt.
            o.reste = du - cumul;
            atteint = true;
          }
          cumul += o.reste;
          ouvertes.push_back(std::move(o));
        });
    // The summaries and the rows always agree; were they not to, what was read is kept.
    if (lus < static_cast<std::size_t>(lot)) break;
  }
  if (ouvertes.empty()) return;
  for (auto it = ouvertes.rbegin(); it != ouvertes.rend(); ++it) {
    solde.ventesOuvertes.push_back({it->id, it->reste});
    solde.du += it->reste;
  }
  dater(solde, ouvertes.back().date, ouvertes.back().echeance, aujourdhui);
}

// With nothing owed, the result carries the client id only: no open sale, no due date, and no
// query on the sales.
SoldeClient soldeDe(const Store& store, const std::string& clientId, const BaseSolde& base,
                    const std::string& aujourdhui) {
  SoldeClient solde;
  solde.clientId = clientId;
  const std::int64_t du = base.du();
  if (du > 0) ouvrirVentes(store, clientId, du, aujourdhui, solde);
  return solde;
}

// Reads the three summaries in one row, where a null means the client has no line in that summary.
// All three null gives nullopt, meaning no credit history, which differs from a history that sums
// to nothing. With only some null, the code counts on entier reading null as 0.
std::optional<BaseSolde> baseDuClient(const Store& store, std::string_view clientId) {
  std::optional<BaseSolde> base;
  store.lire(
      "SELECT (SELECT manque FROM credits_clients WHERE clientId = ?1), "
      "(SELECT montant FROM reglements_clients WHERE clientId = ?1), "
      "(SELECT montant FROM pertes_clients WHERE clientId = ?1)",
      {texteSql(clientId)}, [&](const LigneSql& l) {
        if (l.nulle(0) && l.nulle(1) && l.nulle(2)) return;
        base = BaseSolde{l.entier(0), l.entier(1) + l.entier(2)};
      });
  return base;
}

// One row per client with a credit sale, a payment or a write-off.
template <class F>
void parcourirBases(const Store& store, F&& f) {
  store.lire(
      "SELECT clientId, sum(manque), sum(regle) FROM ("
      "SELECT clientId, manque, 0 AS regle FROM credits_clients "
      "UNION ALL SELECT clientId, 0, montant FROM reglements_clients "
      "UNION ALL SELECT clientId, 0, montant FROM pertes_clients) GROUP BY clientId",
      {}, [&](const LigneSql& l) {
        f(std::string(l.texte(0)), BaseSolde{l.entier(1), l.entier(2)});
      });
}

}  // namespace

// Gives the same balances as soldesClients, with write-offs counted, from the summaries. The bases
// are collected first, so the sales query of each client runs after the grouped query has
// finished.
SoldesClients soldesDuStore(const Store& store, std::int64_t maintenantMs) {
  deriverCredit(store);
  std::vector<std::pair<std::string, BaseSolde>> bases;
  parcourirBases(store, [&](std::string id, BaseSolde b) { bases.emplace_back(std::move(id), b); });
  const std::string aujourdhui = jourLocal(maintenantMs);
  SoldesClients soldes;
  soldes.reserve(bases.size());
  for (const auto& [clientId, base] : bases) {
    soldes.emplace(clientId, soldeDe(store, clientId, base, aujourdhui));
  }
  return soldes;
}

// Nullopt means no credit sale, payment or write-off is known for this client; a settled client
// may instead come back with du at 0.
std::optional<SoldeClient> soldeDuClient(const Store& store, std::string_view clientId,
                                         std::int64_t maintenantMs) {
  deriverCredit(store);
  const std::optional<BaseSolde> base = baseDuClient(store, clientId);
  if (!base) return std::nullopt;
  return soldeDe(store, std::string(clientId), *base, jourLocal(maintenantMs));
}

// Needs only the sums, so no sale is read. Use soldeDuClient when the open sales or the due date
// matter.
std::int64_t duDuClient(const Store& store, std::string_view clientId) {
  deriverCredit(store);
  const std::optional<BaseSolde> base = baseDuClient(store, clientId);
  return base ? base->du() : 0;
}

std::unordered_map<std::string, std::int64_t> dusDesClients(const Store& store) {
  deriverCredit(store);
  std::unordered_map<std::string, std::int64_t> dus;
  parcourirBases(store, [&](std::string id, BaseSolde b) { dus.emplace(std::move(id), b.du()); });
  return dus;
}

std::optional<Client> clientParId(const Store& store, std::string_view id) {
  return ficheParId(store, cles::clients, id, lireClient);
}

// Rebuilds sales from the index columns alone: the other members of Vente keep their defaults, so
// these objects must not be saved back. Cancelled sales are included and flagged.
ListeVentes ventesDuClient(const Store& store, std::string_view clientId) {
  deriverVentes(store);
  ListeVentes ventes;
  store.lire(
      "SELECT id, numero, date, total, paye, echeance, annulee FROM ventes_index "
      "WHERE clientId = ?1 ORDER BY rang, rowid",
      {texteSql(clientId)}, [&](const LigneSql& l) {
        Vente v;
        v.id = l.texte(0);
        v.numero = l.texte(1);
        v.date = l.texte(2);
        v.clientId = std::string(clientId);
        v.total = l.entier(3);
        v.paye = l.entier(4);
        if (!l.nulle(5)) v.echeance = std::string(l.texte(5));
        v.annulee = l.entier(6) != 0;
        ventes.push_back(std::move(v));
      });
  return ventes;
}

// Cancelled payments are included, and write-offs are not. As with ventesDuClient, members without
// a column here, such as the note, stay at their defaults.
std::vector<Encaissement> encaissementsDuClient(const Store& store, std::string_view clientId) {
  deriverCredit(store);
  std::vector<Encaissement> paiements;
  store.lire(
      "SELECT id, numero, date, montant, mode, annule FROM encaissements_index "
      "WHERE clientId = ?1 ORDER BY rang, rowid",
      {texteSql(clientId)}, [&](const LigneSql& l) {
        Encaissement e;
        e.id = l.texte(0);
        e.numero = l.texte(1);
        e.date = l.texte(2);
        e.clientId = std::string(clientId);
        e.montant = l.entier(3);
        e.mode = l.texte(4);
        e.annule = l.entier(5) != 0;
        paiements.push_back(std::move(e));
      });
  return paiements;
}

std::optional<Encaissement> encaissementParId(const Store& store, std::string_view id) {
  return ficheParId(store, cles::encaissements, id, lireEncaissement);
}

// What the client still owed just after this payment, for its receipt. Sales, payments and
// write-offs dated later are left out, so a receipt printed again is not changed by them.
std::int64_t duApresEncaissement(const Store& store, const Encaissement& paiement) {
  deriverCredit(store);
  const std::string& quand = paiement.date;
  ListeVentes ventes = ventesDuClient(store, paiement.clientId);
  std::erase_if(ventes, [&](const Vente& v) { return v.date > quand; });
  // Stored newest first: among the payments of the same instant, those stored after this one
  // were made before it.
  std::vector<Encaissement> reglements;
  bool apres = false;
  for (Encaissement& e : encaissementsDuClient(store, paiement.clientId)) {
    if (e.id == paiement.id) {
      apres = true;
      reglements.push_back(paiement);
    } else if (e.date < quand || (e.date == quand && apres)) {
      reglements.push_back(std::move(e));
    }
  }
  store.lire("SELECT date, montant FROM creances_index WHERE clientId = ?1",
             {texteSql(paiement.clientId)}, [&](const LigneSql& l) {
               if (std::string(l.texte(0)) > quand) return;
               Encaissement perte;
               perte.clientId = paiement.clientId;
               perte.montant = l.entier(1);
               reglements.push_back(std::move(perte));
             });
  // The clock value 0 affects only the days late, which are thrown away here; the amount owed does
  // not depend on it.
  return duDe(soldesClients(ventes, reglements, 0), paiement.clientId);
}

std::int64_t duDe(const SoldesClients& soldes, std::string_view clientId) {
  const auto it = soldes.find(std::string(clientId));
  return it == soldes.end() ? 0 : it->second.du;
}

// A ceiling of 0 means none, and reaching it exactly is allowed. With a ceiling of 10000 and 8000
// owed, a sale of 2000 passes and one of 2001 exceeds it.
bool depassePlafond(const Client* client, double du, double montant) {
  return client != nullptr && client->plafond > 0 && du + montant > client->plafond;
}

Encaissement encaisserClient(Store& store, const Horloge& horloge, std::string_view clientId,
                             double montant, std::string_view mode) {
  Encaissement paiement;
  paiement.mode = modeEncaissement(mode);
  // Rounded before the checks, so that the amount compared with the debt is the one stored: 0.4
  // becomes 0 and is refused.
  paiement.montant = arrondirMontant(montant);
  if (paiement.montant <= 0) throw ErreurMetier("Le montant doit être supérieur à zéro.");
  const std::int64_t maintenant = horloge.maintenantMs();
  // The dialog's maximum is only a hint to the browser: the debt is checked here, as it is now.
  if (paiement.montant > duDuClient(store, clientId)) {
    throw ErreurMetier(kMessageMontantSuperieurAuDu);
  }
  paiement.date = isoUtc(maintenant);
  paiement.clientId = std::string(clientId);
  return enregistrerEncaissement(store, horloge, std::move(paiement));
}

// Writes off the whole debt as it stands now. If nothing is owed, the amount is 0 and
// enregistrerCreancePerdue refuses it.
CreancePerdue passerEnPerte(Store& store, const Horloge& horloge, std::string_view clientId,
                            std::string_view motif) {
  const std::int64_t du = duDuClient(store, clientId);
  return enregistrerCreancePerdue(store, horloge, clientId, static_cast<double>(du), motif);
}

// Joins clients with their balances, searches in name, phone and code, then filters. Any filter
// other than "credit" or "retard" keeps all the clients found. Each row points into `clients`,
// which must outlive the result. The default order is the latest payers first, then the largest
// debts.
std::vector<LigneClient> lignesClients(const std::vector<Client>& clients,
                                       const SoldesClients& soldes, std::string_view recherche,
                                       std::string_view filtre) {
  const std::string cherche = minusculesFr(rogner(recherche));
  std::vector<LigneClient> lignes;
  for (const Client& c : clients) {
    if (!cherche.empty() &&
        minusculesFr(c.nom + " " + c.telephone + " " + c.code).find(cherche) == std::string::npos) {
      continue;
    }
    LigneClient ligne;
    ligne.client = &c;
    if (const auto it = soldes.find(c.id); it != soldes.end()) {
      ligne.du = it->second.du;
      ligne.echeance = it->second.echeance;
      ligne.joursRetard = it->second.joursRetard;
    }
    if (filtre == "credit" && ligne.du <= 0) continue;
    if (filtre == "retard" && !ligne.enRetard()) continue;
    lignes.push_back(std::move(ligne));
  }
  std::stable_sort(lignes.begin(), lignes.end(), [](const LigneClient& a, const LigneClient& b) {
    if (a.joursRetard != b.joursRetard) return a.joursRetard > b.joursRetard;
    return a.du > b.du;
  });
  return lignes;
}

void trierLignesClients(std::vector<LigneClient>& lignes, const TriDemande& tri) {
  // Each key's order, ascending: names and phones in French order, amounts as numbers, the rows
  // without a due date after the dated ones.
  const auto avant = [&](const LigneClient& a, const LigneClient& b) -> int {
    switch (tri.colonne) {
      case 0:
        return comparerFr(a.client->nom, b.client->nom);
      case 1:
        return comparerFr(a.client->telephone, b.client->telephone);
      case 2:
        return a.du < b.du ? -1 : a.du > b.du ? 1 : 0;
      default: {
        const auto ea = a.du > 0 ? a.echeance : std::nullopt;
        const auto eb = b.du > 0 ? b.echeance : std::nullopt;
        if (ea.has_value() != eb.has_value()) return ea ? -1 : 1;
        return ea ? ea->compare(*eb) : 0;
      }
    }
  };
  std::stable_sort(lignes.begin(), lignes.end(), [&](const LigneClient& a, const LigneClient& b) {
    const int c = avant(a, b);
    // Descending tests c > 0 rather than reversing the list, so equal rows keep their earlier
    // order, by lateness and debt. It also brings the rows without a due date to the front.
    return tri.descendant ? c > 0 : c < 0;
  });
}

namespace {

Client clientDe(const Store& store, std::string_view id) {
  std::optional<Client> client = clientParId(store, id);
  if (!client) throw ErreurMetier("Client introuvable.");
  return std::move(*client);
}

json ligneEcran(const LigneClient& ligne) {
  return {{"client", versJson(*ligne.client)},
          {"du", ligne.du},
          {"echeance", ligne.du > 0 && ligne.echeance ? json(*ligne.echeance) : json(nullptr)},
          {"joursRetard", ligne.joursRetard},
          {"enRetard", ligne.enRetard()}};
}

json statistiques(const std::vector<LigneClient>& tous) {
  std::int64_t total = 0;
  std::int64_t enRetard = 0;
  std::int64_t nombreEnRetard = 0;
  for (const LigneClient& l : tous) {
    total += l.du;
    if (!l.enRetard()) continue;
    enRetard += l.du;
    ++nombreEnRetard;
  }
  return {{"totalARecevoir", total},
          {"enRetard", enRetard},
          {"clientsEnRetard", nombreEnRetard},
          {"clients", tous.size()}};
}

// The figures at the top are computed on all clients, whatever the search or filter, so they need
// a second call to lignesClients. `clients` must stay held until the end, as the rows point into
// it.
json ecranClients(Contexte& ctx, const json& arguments) {
  const std::optional<TriDemande> tri = triDemande(arguments, kClesTriClients);
  const auto clients = lireClients(ctx.store);
  const auto soldes = soldesDuStore(ctx.store, ctx.horloge.maintenantMs());
  std::vector<LigneClient> retenues = lignesClients(
      *clients, soldes, texteDe(arguments, "recherche"), texteDe(arguments, "filtre"));
  if (tri) trierLignesClients(retenues, *tri);
  json lignes = json::array();
  for (const LigneClient& l : retenues) lignes.push_back(ligneEcran(l));
  return {{"statistiques", statistiques(lignesClients(*clients, soldes, "", "tous"))},
          {"clients", std::move(lignes)}};
}

// A payment has no sale total, so its "montant" is null and its amount is in "paye".
json ecranDetailClient(Contexte& ctx, const json& arguments) {
  const Client client = clientDe(ctx.store, texteDe(arguments, "clientId"));
  json operations = json::array();
  for (const OperationClient& op :
       operationsClient(ventesDuClient(ctx.store, client.id),
                        encaissementsDuClient(ctx.store, client.id), client.id, true, true)) {
    operations.push_back({{"date", op.date},
                          {"vente", op.vente},
                          {"numero", op.numero},
                          {"annulee", op.annulee},
                          {"montant", op.vente ? json(op.montant) : json(nullptr)},
                          {"paye", op.paye}});
  }
  return {{"client", versJson(client)}, {"operations", std::move(operations)}};
}

json actionEnregistrerClient(Contexte& ctx, const json& arguments) {
  // Arguments that are not an object give a null record, which enregistrerClient treats as empty
  // and refuses for lack of a name.
  const json fiche = arguments.is_object() ? arguments.value("client", json::object()) : json();
  return {{"client", versJson(enregistrerClient(ctx.store, ctx.horloge, fiche))}};
}

// The mode chosen in the dialog: "Espèces" when none is sent, as the dialog starts; a mode that
// is not a text is no mode at all.
std::string modeSaisi(const json& arguments) {
  const auto it = arguments.is_object() ? arguments.find("mode") : arguments.end();
  if (it == arguments.end() || it->is_null()) return std::string(kModeEspeces);
  if (!it->is_string()) throw ErreurMetier(kMessageModeEncaissement);
  return it->get<std::string>();
}

json actionEnregistrerEncaissement(Contexte& ctx, const json& arguments) {
  const Encaissement paiement =
      encaisserClient(ctx.store, ctx.horloge, texteDe(arguments, "clientId"),
                      nombreDe(arguments, "montant"), modeSaisi(arguments));
  return {{"encaissement", versJson(paiement)}};
}

json actionEnregistrerCreancePerdue(Contexte& ctx, const json& arguments) {
  const CreancePerdue perte = passerEnPerte(ctx.store, ctx.horloge, texteDe(arguments, "clientId"),
                                            texteDe(arguments, "motif"));
  return {{"creance", versJson(perte)}};
}

json documentReleve(Contexte& ctx, const json& arguments) {
  const Client client = clientDe(ctx.store, texteDe(arguments, "clientId"));
  const std::int64_t maintenant = ctx.horloge.maintenantMs();
  const std::string html =
      imprimerReleve(client, ventesDuClient(ctx.store, client.id),
                     encaissementsDuClient(ctx.store, client.id), duDuClient(ctx.store, client.id),
                     lireStructure(ctx.store), maintenant, traducteurDe(ctx.store));
  return {{"html", html}, {"reference", "REL-" + client.code}, {"kind", "Facture"}};
}

json documentRecuEncaissement(Contexte& ctx, const json& arguments) {
  const std::optional<Encaissement> paiement =
      encaissementParId(ctx.store, texteDe(arguments, "encaissementId"));
  if (!paiement) throw ErreurMetier("Paiement introuvable.");
  const Client client = clientDe(ctx.store, paiement->clientId);
  const std::string html =
      imprimerRecuEncaissement(*paiement, client, duApresEncaissement(ctx.store, *paiement),
                               lireStructure(ctx.store), traducteurDe(ctx.store));
  return {{"html", html}, {"reference", paiement->numero}, {"kind", kGenreRecu}};
}

}  // namespace

// Links each name a request may use to its handler. Assignment through operator[] replaces an
// entry already registered under the same name.
void enregistrerRoutesClients(Routes& routes) {
  routes.ecrans["clients"] = Route{ecranClients, "clients", ""};
  routes.ecrans["detailClient"] = Route{ecranDetailClient, "clients", ""};
  routes.actions["enregistrerClient"] = Route{actionEnregistrerClient, "clients", ""};
  routes.actions["enregistrerEncaissement"] = Route{actionEnregistrerEncaissement, "clients", ""};
  // A write-off gives up money owed: the same right as a cancellation.
  routes.actions["enregistrerCreancePerdue"] =
      Route{actionEnregistrerCreancePerdue, "clients", "annuler"};
  routes.documents["releve"] = Route{documentReleve, "clients", ""};
  routes.documents["recuEncaissement"] = Route{documentRecuEncaissement, "clients", ""};
}

}  // namespace kelvo
