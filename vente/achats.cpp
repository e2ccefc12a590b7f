/*
 * Keeps suppliers, purchases and supplier payments as JSON records, and works out from them the
 * stock movements and the debts. A purchase is checked in full, completed with its number, date
 * and amounts, stored, and only then turned into stock entries at landed cost. Cancelling deletes
 * nothing: it marks the record and writes opposite movements. Debts are not stored but worked out
 * again from the purchases and payments, the oldest purchase being covered first. The total and
 * the landed costs both rest on the sum of quantity times price, so a change to one must be
 * carried to the other.
 */
#include "vente/achats.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/fiches_typees.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "vente/achats_index.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// An exact comparison: a different case or a missing accent makes the mode unknown.
bool modeAchat(std::string_view mode) {
  return std::find(kModesAchat.begin(), kModesAchat.end(), mode) != kModesAchat.end();
}

// Everything a purchase carries is checked before it is written: once stored, its lines go to
// the stock and its amounts to the treasury and the books. Each line is within the bounds, so
// that the total, summed as reals, is exact enough to compare with them and, once below them,
// holds in 64 bits whatever the number of lines.
void verifierSaisieAchat(Store& store, const SaisieAchat& saisie) {
  if (saisie.fournisseurId.empty() || !fournisseurParId(store, saisie.fournisseurId)) {
    throw ErreurMetier(kMessageChoisirFournisseur);
  }
  // Written as not greater than 0 so that a quantity that is not a number is refused too, which a
  // test for 0 or less would let through. A price of 0 is accepted, for goods received free.
  const bool ligneInvalide =
      std::any_of(saisie.lignes.begin(), saisie.lignes.end(),
                  [](const LigneAchat& l) { return !(l.quantite > 0) || l.prixUnitaire < 0; });
  if (saisie.lignes.empty() || ligneInvalide) throw ErreurMetier(kMessageLignesAchat);
  double somme = 0;
  std::vector<std::string> articles;
  articles.reserve(saisie.lignes.size());
  for (const LigneAchat& l : saisie.lignes) {
    verifierQuantite(l.quantite);
    verifierMontant(static_cast<double>(l.prixUnitaire), "Le prix unitaire");
    verifierNom(l.libelle, "Le libellé");
    somme += l.quantite * static_cast<double>(l.prixUnitaire);
    articles.push_back(l.articleId);
  }
  verifierMontant(static_cast<double>(saisie.frais), kQuoiFraisAchat);
  verifierMontant(somme + static_cast<double>(saisie.frais), "Le total");
  if (!modeAchat(saisie.mode)) throw ErreurMetier(kMessageModePaiement);
  verifierNote(saisie.note);
  // An empty store is allowed here: enregistrerAchat then takes the first of the list.
  if (!saisie.magasinId.empty()) {
    const std::vector<Magasin> magasins = listeMagasins(store);
    if (std::none_of(magasins.begin(), magasins.end(),
                     [&](const Magasin& m) { return m.id == saisie.magasinId; })) {
      throw ErreurMetier("Magasin introuvable.");
    }
  }
  // No stock is kept for a service: its entries would give it a quantity and an average cost
  // that nothing real stands behind. Services are few, so only they are compared with the lines.
  for (const Article& a : *lireArticles(store)) {
    if (!a.estStocke() && std::find(articles.begin(), articles.end(), a.id) != articles.end()) {
      throw ErreurMetier("Un service ne s'achète pas en stock : " + a.nom + ".");
    }
  }
}

// One movement per line, in the same order: couts[i] belongs to lignes[i] because coutsDeRevient
// returns a cost for each line, even one without quantity. The entries take the purchase's own
// date and number, so the achat must have received both before this call.
std::vector<Mouvement> mouvementsAchat(const Achat& achat) {
  // Negative fees are not part of the total, so they must not lower the stock value either.
  const std::vector<double> couts =
      coutsDeRevient(achat.lignes, static_cast<double>(std::max<std::int64_t>(0, achat.frais)));
  std::vector<Mouvement> liste;
  for (std::size_t i = 0; i < achat.lignes.size(); ++i) {
    Mouvement m;
    m.date = achat.date;
    m.articleId = achat.lignes[i].articleId;
    m.magasinId = achat.magasinId;
    m.quantite = achat.lignes[i].quantite;
    m.type = std::string(kTypeMouvementAchat);
    m.coutUnitaire = couts[i];
    m.reference = achat.numero;
    liste.push_back(std::move(m));
  }
  return liste;
}

// Takes back each line with the opposite quantity: 10 bought gives −10. The movements are not
// given the purchase's date, unlike its entries. The reason must already be in the achat, since it
// becomes their note.
std::vector<Mouvement> mouvementsAnnulation(const Achat& achat) {
  std::vector<Mouvement> liste;
  for (const LigneAchat& l : achat.lignes) {
    Mouvement m;
    m.articleId = l.articleId;
    m.magasinId = achat.magasinId;
    m.quantite = -l.quantite;
    m.type = std::string(kTypeMouvementAnnulationAchat);
    // The price paid, not the landed cost: the fees stay spent even when the goods go back.
    m.coutUnitaire = static_cast<double>(l.prixUnitaire);
    m.reference = achat.numero;
    m.note = achat.motifAnnulation;
    liste.push_back(std::move(m));
  }
  return liste;
}

}  // namespace

Fournisseur lireFournisseur(const json& fiche) { return lireMembres<Fournisseur>(fiche); }

json versJson(const Fournisseur& f) { return ecrireMembres(f); }

LigneAchat lireLigneAchat(const json& ligne) { return lireMembres<LigneAchat>(ligne); }

json versJson(const LigneAchat& l) { return ecrireMembres(l); }

Achat lireAchat(const json& fiche) {
  Achat a = lireMembres<Achat>(fiche);
  // Every element of the list is a line, even one that is not an object (read as all defaults).
  if (!fiche.is_object()) return a;
  const auto lignes = fiche.find("lignes");
  // A different size means the typed reading did not give one line per stored element. The whole
  // list is then read again, so that a line's position matches the stored array. In the ordinary
  // case the sizes agree and nothing is read twice.
  if (lignes != fiche.end() && lignes->is_array() && lignes->size() != a.lignes.size()) {
    a.lignes.clear();
    for (const json& l : *lignes) a.lignes.push_back(lireLigneAchat(l));
  }
  return a;
}

json versJson(const Achat& a) { return ecrireMembres(a); }

PaiementFournisseur lirePaiementFournisseur(const json& fiche) {
  return lireMembres<PaiementFournisseur>(fiche);
}

json versJson(const PaiementFournisseur& p) { return ecrireMembres(p); }

// The shared pointer keeps the list alive as long as a caller holds it, and const keeps callers
// from altering it. The two readers below work the same way.
std::shared_ptr<const std::vector<Fournisseur>> lireFournisseurs(const Store& store) {
  return vueCollection<Fournisseur>(store, cles::fournisseurs, lireFournisseur);
}

std::shared_ptr<const std::vector<Achat>> lireAchats(const Store& store) {
  return vueCollection<Achat>(store, cles::achats, lireAchat);
}

std::shared_ptr<const std::vector<PaiementFournisseur>> lirePaiementsFournisseurs(
    const Store& store) {
  return vueCollection<PaiementFournisseur>(store, cles::paiementsFournisseurs,
                                            lirePaiementFournisseur);
}

// An id found in the collection makes this an edit; an empty or unknown one makes a new supplier,
// which gets a fresh id and not the one sent. Anything that is not a JSON object is read as an
// empty one and so refused for its missing name.
Fournisseur enregistrerFournisseur(Store& store, const Horloge& horloge, const json& fiche) {
  const json entree = fiche.is_object() ? fiche : json::object();
  const std::string id = texteDe(entree, "id");
  const std::string nom = rogner(texteDe(entree, "nom"));
  if (nom.empty()) throw ErreurMetier(kMessageNomFournisseur);
  verifierNom(nom);
  verifierNom(texteDe(entree, "telephone"), "Le téléphone");
  verifierNote(texteDe(entree, "adresse"), "L'adresse");
  verifierNote(texteDe(entree, "note"));
  const std::string cle = minusculesFr(nom);
  const json collection = lireCollection(store, cles::fournisseurs);
  // Points into collection, which must stay alive and unchanged until the code and the id have
  // been copied from it.
  const json* ancien = nullptr;
  for (const json& autre : collection) {
    const std::string autreId = texteDe(autre, "id");
    if (!id.empty() && autreId == id) ancien = &autre;
    // Names are compared trimmed and in lower case, so "Alpha Gros " clashes with "alpha gros".
    // The record being edited is left out, or saving it under its own name would be refused.
    if (autreId != id && minusculesFr(rogner(texteDe(autre, "nom"))) == cle) {
      throw ErreurMetier(kMessageFournisseurExiste);
    }
  }
  // Starting from the stored record keeps what the form did not send: a missing "note" leaves the
  // old one, while an empty "note" clears it.
  json fusion = ancien != nullptr ? *ancien : json::object();
  // Only what the form edits: any other member sent would be stored unchecked with the record.
  for (const char* membre : {"telephone", "adresse", "note"}) {
    if (entree.contains(membre)) fusion[membre] = texteDe(entree, membre);
  }
  fusion["nom"] = nom;
  if (ancien != nullptr) {
    fusion["id"] = (*ancien)["id"];
    // The code names the supplier on past papers: an edit never moves it.
    fusion["code"] = ancien->contains("code") ? (*ancien)["code"] : json("");
    // What is returned is the same typed value that is written, not the raw JSON of the form.
    const Fournisseur f = lireFournisseur(fusion);
    enregistrerFiche(store, cles::fournisseurs, versJson(f));
    return f;
  }
  fusion["id"] = nouvelId();
  fusion["code"] = prochainCode(collection, kPrefixeFournisseur);
  fusion["creeLe"] = isoUtc(horloge.maintenantMs());
  const Fournisseur f = lireFournisseur(fusion);
  enregistrerEnTete(store, cles::fournisseurs, {versJson(f)});
  return f;
}

// Rounds once, on the whole sum: two lines of 0.5 at 101 give 50.5 + 50.5 = 101, with no rounding
// line by line. Fees that are negative, infinite or not a number count as 0.
std::int64_t totalAchat(const std::vector<LigneAchat>& lignes, double frais) {
  double somme = 0;
  for (const LigneAchat& l : lignes) somme += l.quantite * static_cast<double>(l.prixUnitaire);
  return arrondirMontant(somme + std::max(0.0, std::isfinite(frais) ? frais : 0.0));
}

// Shares the fees in proportion to each line's value, then brings them back to one unit. With 10
// at 100, 5 at 200 and fees of 300, each line is worth 1000 of 2000 and bears 150: the unit costs
// are 115 and 230, and 1150 + 1150 gives back 2300. When all prices are 0 there is no value to
// share by, and the fees are left out.
std::vector<double> coutsDeRevient(const std::vector<LigneAchat>& lignes, double frais) {
  double somme = 0;
  for (const LigneAchat& l : lignes) somme += l.quantite * static_cast<double>(l.prixUnitaire);
  std::vector<double> couts;
  couts.reserve(lignes.size());
  for (const LigneAchat& l : lignes) {
    // Pushes a 0 instead of skipping the line, so that the costs stay aligned with the lines, and
    // avoids dividing by a zero quantity.
    if (!(l.quantite > 0)) {
      couts.push_back(0);
      continue;
    }
    const double prix = static_cast<double>(l.prixUnitaire);
    const double part = somme != 0 ? frais * (l.quantite * prix) / somme / l.quantite : 0.0;
    couts.push_back(prix + part);
  }
  return couts;
}

// An amount typed in comes before the mode: it counts even on credit. Without one, credit means
// nothing paid and any other mode means the whole total.
MontantsAchat montantsAchat(const std::vector<LigneAchat>& lignes, double frais,
                            std::string_view mode, std::optional<double> montantPaye) {
  MontantsAchat m;
  m.total = totalAchat(lignes, frais);
  double saisi = static_cast<double>(m.total);
  if (montantPaye) {
    saisi = *montantPaye;
  } else if (mode == "Crédit") {
    saisi = 0;
  }
  // Holds the payment between 0 and the total: for a total of 1000, 1200 handed over is kept as
  // 1000 and the debt is 0, not −200.
  m.paye = std::min(m.total, std::max<std::int64_t>(0, arrondirMontant(saisi)));
  m.dette = m.total - m.paye;
  return m;
}

Achat enregistrerAchat(Store& store, const Horloge& horloge, SaisieAchat saisie) {
  verifierSaisieAchat(store, saisie);
  // Read once, so that the number, the date and the due date come from the same instant even if
  // midnight passes during the call.
  const std::int64_t maintenant = horloge.maintenantMs();
  Achat achat = std::move(saisie);
  achat.id = nouvelId();
  // The year is the local one while the date is stored in UTC, so the two can differ around New
  // Year.
  achat.numero = prochainNumeroAchat(store, anneeLocale(maintenant));
  achat.date = isoUtc(maintenant);
  // Relies on listeMagasins giving at least one store, as front() needs a list that is not empty.
  if (achat.magasinId.empty()) achat.magasinId = listeMagasins(store).front().id;
  // Worked out again from the lines, whatever total the entry carried, and before the paid amount,
  // which is limited by it.
  achat.total = totalAchat(achat.lignes, static_cast<double>(achat.frais));
  achat.paye = std::min(achat.total, std::max<std::int64_t>(0, achat.paye));
  // A purchase paid in full loses any due date entered; with something left to pay, a date entered
  // is kept and only a missing one is filled in.
  if (achat.paye >= achat.total) {
    achat.echeance.reset();
  } else if (!achat.echeance) {
    achat.echeance = dateEcheance(jourLocal(maintenant), kJoursEcheanceAchat);
  }
  // The entry may carry these members too; a new purchase always starts as not cancelled.
  achat.annule = false;
  achat.motifAnnulation.clear();
  enregistrerEnTete(store, cles::achats, {versJson(achat)});
  // The purchase is kept even when its stock entries are refused: the error tells the user.
  enregistrerMouvements(store, horloge, mouvementsAchat(achat));
  return achat;
}

// Returns nothing for an unknown purchase or one already cancelled, so a second call cannot take
// the goods out of stock twice. That test comes before the one on the reason, which throws only
// for a purchase that can still be cancelled.
std::optional<Achat> annulerAchat(Store& store, const Horloge& horloge, std::string_view achatId,
                                  std::string_view motif) {
  std::optional<Achat> trouve = achatParId(store, achatId);
  if (!trouve || trouve->annule) return std::nullopt;
  const std::string raison = rogner(motif);
  if (raison.empty()) throw ErreurMetier(kMessageMotifAnnulation);
  verifierNote(raison, "Le motif");
  Achat achat = std::move(*trouve);
  achat.annule = true;
  achat.motifAnnulation = raison;
  enregistrerFiche(store, cles::achats, versJson(achat));
  enregistrerMouvements(store, horloge, mouvementsAnnulation(achat));
  return achat;
}

PaiementFournisseur enregistrerPaiementFournisseur(Store& store, const Horloge& horloge,
                                                   PaiementFournisseur paiement) {
  // The first test refuses 0, negative amounts and values that are not numbers; infinity passes it
  // and needs the second.
  if (!(paiement.montant > 0) || !std::isfinite(paiement.montant)) {
    throw ErreurMetier(kMessageMontantPaiement);
  }
  verifierMontant(paiement.montant, "Le montant");
  verifierNote(paiement.note);
  const std::int64_t maintenant = horloge.maintenantMs();
  if (paiement.date.empty()) paiement.date = isoUtc(maintenant);
  // The number follows the year of the payment's date, not that of its entry: a payment dated
  // mid-2024 and entered in 2025 is numbered in 2024. A date that cannot be read falls back on the
  // current year.
  const std::optional<std::int64_t> instant = lireDate(paiement.date);
  paiement.id = nouvelId();
  paiement.numero =
      prochainNumeroPaiementFournisseur(store, anneeLocale(instant.value_or(maintenant)));
  enregistrerEnTete(store, cles::paiementsFournisseurs, {versJson(paiement)});
  return paiement;
}

// Sets all of a supplier's payments against its open purchases, oldest first. With 100 then 80
// left to pay and 150 paid, the first is covered, 30 of the second remains due, and the due date
// is the second's. Money left over does not make the debt negative.
DettesFournisseurs dettesFournisseurs(const std::vector<Achat>& achats,
                                      const std::vector<PaiementFournisseur>& paiements) {
  DettesFournisseurs dettes;
  std::unordered_map<std::string, double> disponible;
  std::unordered_map<std::string, std::vector<const Achat*>> ouverts;
  for (const PaiementFournisseur& p : paiements) {
    // Gives the supplier an entry even with nothing due; the purchases below do the same,
    // cancelled ones included.
    dettes[p.fournisseurId].fournisseurId = p.fournisseurId;
    disponible[p.fournisseurId] += p.montant;
  }
  // Stored newest first: walked from the end so that purchases of the same instant keep the
  // order they were made in once sorted by date.
  for (auto it = achats.rbegin(); it != achats.rend(); ++it) {
    dettes[it->fournisseurId].fournisseurId = it->fournisseurId;
    if (!it->annule && it->total > it->paye) ouverts[it->fournisseurId].push_back(&*it);
  }
  for (auto& [fournisseurId, liste] : ouverts) {
    // The dates are compared as texts, which follows time as long as they share the same UTC form.
    std::stable_sort(liste.begin(), liste.end(),
                     [](const Achat* x, const Achat* y) { return x->date < y->date; });
    DetteFournisseur& dette = dettes[fournisseurId];
    double reste = disponible[fournisseurId];
    bool echeanceTrouvee = false;
    for (const Achat* a : liste) {
      const double manque = static_cast<double>(a->reste());
      const double couvert = std::min(manque, std::max(0.0, reste));
      reste -= couvert;
      if (manque - couvert <= 0) continue;
      dette.du += manque - couvert;
      // A flag, not a test on the due date itself: the oldest unpaid purchase may have none, and a
      // later one must not take its place.
      if (!echeanceTrouvee) dette.echeance = a->echeance;
      echeanceTrouvee = true;
    }
  }
  return dettes;
}

// Adds up the full totals, fees included, whether paid or not. The month is the UTC one of the
// given instant, such as "2025-03".
std::int64_t achatsDuMois(const std::vector<Achat>& achats, std::int64_t maintenantMs) {
  const std::string mois = isoUtc(maintenantMs).substr(0, 7);
  std::int64_t somme = 0;
  for (const Achat& a : achats) {
    if (a.annule) continue;
    std::int64_t ms = 0;
    // Stored dates are UTC texts already; any other form is read as an instant first.
    const bool utc = a.date.size() >= 7 && a.date.back() == 'Z';
    // The instant is filled in by lireInstant, so it is used only once that call has succeeded; a
    // date that cannot be read is left out of the sum.
    if (utc ? a.date.compare(0, 7, mois) == 0
            : lireInstant(a.date, ms) && isoUtc(ms).compare(0, 7, mois) == 0) {
      somme += a.total;
    }
  }
  return somme;
}

}  // namespace kelvo
