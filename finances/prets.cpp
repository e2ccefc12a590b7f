/*
 * Works out loan repayment schedules and records loans and their instalments in the store. The
 * schedule is derived from the loan's terms each time by echeancier; etatDuPret then lays the
 * recorded operations over it to find the paid rows, the next one due and the capital still owed.
 * Form input goes through conditionsDuPret for the terms and pretSaisi for the lender, account and
 * note before enregistrerPret writes anything. payerEcheance reads the loan back, takes its first
 * unpaid row and books it as an operation, which the next call to etatDuPret counts as paid.
 */
#include "finances/prets.hpp"

#include <algorithm>
#include <cmath>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"

namespace kelvo {

using nlohmann::json;

Pret lirePret(const json& fiche) { return lireMembres<Pret>(fiche); }

json versJson(const Pret& pret) { return ecrireMembres(pret); }

std::vector<Pret> lirePrets(const Store& store) {
  const auto& fiches = store.fiches(cles::prets);
  std::vector<Pret> prets;
  prets.reserve(fiches.size());
  for (const Fiche& f : fiches) {
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an object, so a damaged record is skipped and the other loans still load.
    const json objet = json::parse(f.json, nullptr, false);
    if (objet.is_object()) prets.push_back(lirePret(objet));
  }
  return prets;
}

// For 1200 at 12 % a year over 2 months with constant instalments, i is 0.01 and the instalment
// 609: row 1 is 12 interest and 597 capital, leaving 603; row 2 is 6 interest and 603 capital,
// leaving 0.
std::vector<Echeance> echeancier(const Pret& pret) {
  // A stored duration beyond what the form accepts cannot make an endless schedule.
  const double duree = std::clamp(std::round(pret.dureeMois), 1.0, kDureeMoisMaximum);
  const int n = static_cast<int>(duree);
  const double i = std::max(pret.tauxAnnuel, 0.0) / 100 / 12;
  const double montant = static_cast<double>(pret.montant);
  // The annuity formula would divide zero by zero at a zero rate, so the amount is then split
  // evenly.
  const double annuite = i == 0 ? montant / n : montant * i / (1 - std::pow(1 + i, -n));
  const std::int64_t capitalConstant = arrondirMontant(montant / n);
  std::int64_t restant = std::max<std::int64_t>(pret.montant, 0);
  std::vector<Echeance> lignes;
  lignes.reserve(static_cast<std::size_t>(n));
  for (int p = 1; p <= n; ++p) {
    Echeance e;
    e.n = p;
    // Counted from the first due date, not from the row before, so an adjustment made to one date
    // does not carry into the next.
    e.date = ajouterMois(pret.premiereEcheance, p - 1);
    e.interets = arrondirMontant(static_cast<double>(restant) * i);
    e.capital = pret.methode == kMethodeCapitalConstant ? capitalConstant
                                                        : arrondirMontant(annuite) - e.interets;
    // The last row takes whatever rounding left over, so the capital adds up exactly to the loan:
    // 100 over 3 months without interest gives 33, 33, 34. The cap also keeps the balance from
    // going below zero when rounded rows repay too fast.
    if (p == n || e.capital > restant) e.capital = restant;
    restant -= e.capital;
    e.total = e.capital + e.interets;
    e.restant = restant;
    lignes.push_back(std::move(e));
  }
  return lignes;
}

EtatPret etatDuPret(const Pret& pret, const std::vector<Operation>& operations) {
  EtatPret etat;
  etat.echeances = echeancier(pret);
  for (const Operation& op : operations) {
    // A cancelled payment is ignored, which makes its row due again.
    if (op.type == "echeance-pret" && !op.annulee && op.pretId == pret.id && op.numeroEcheance) {
      etat.payees.insert(static_cast<int>(arrondirMontant(*op.numeroEcheance)));
    }
  }
  std::int64_t rembourse = 0, interets = 0;
  for (const Echeance& e : etat.echeances) {
    interets += e.interets;
    if (etat.payees.contains(e.n)) {
      // The capital comes from the schedule, not from the operation, so two payments bearing the
      // same number count once.
      rembourse += e.capital;
    } else if (!etat.prochaine) {
      // The first unpaid row in schedule order, even when later ones are paid: with 1 and 3 paid,
      // it is 2.
      etat.prochaine = e;
    }
  }
  etat.restantDu = pret.montant - rembourse;
  // Interest of the whole schedule, paid or not, plus the fees.
  etat.coutTotal = interets + pret.frais;
  return etat;
}

EtatPret etatEnregistre(const Store& store, const Pret& pret) {
  return etatDuPret(pret, operationsDuPret(store, pret.id));
}

std::optional<Pret> pretParId(const Store& store, std::string_view id) {
  // An empty id finds nothing, even if a stored record lacks its own.
  if (id.empty()) return std::nullopt;
  for (Pret& p : lirePrets(store)) {
    if (p.id == id) return std::move(p);
  }
  return std::nullopt;
}

namespace {

// A text member as typed: "" when absent or null; one of another kind is refused with `refus`.
std::string texteSaisi(const json& objet, const char* membre, const char* refus) {
  if (!objet.is_object()) return {};
  const auto it = objet.find(membre);
  if (it == objet.end() || it->is_null()) return {};
  if (!it->is_string()) throw ErreurMetier(refus);
  return it->get<std::string>();
}

bool estJour(std::string_view texte) {
  int a, m, j;
  // The length check refuses a day followed by a time; the parsed parts are not kept.
  return texte.size() == 10 && lireJour(texte, a, m, j);
}

}  // namespace

Pret conditionsDuPret(const json& fiche) {
  Pret pret;
  const std::optional<double> montant = nombreSaisi(fiche, "montant");
  const std::optional<double> duree = nombreSaisi(fiche, "dureeMois");
  // NaN (a member that is not a number) fails both comparisons; an amount that rounds to
  // nothing is no loan.
  if (!montant || !(*montant > 0) || arrondirMontant(*montant) < 1 || !duree || !(*duree > 0)) {
    throw ErreurMetier("Indiquez le montant et la durée.");
  }
  pret.premiereEcheance =
      texteSaisi(fiche, "premiereEcheance", "Indiquez la date de la première échéance.");
  if (!estJour(pret.premiereEcheance)) {
    throw ErreurMetier("Indiquez la date de la première échéance.");
  }
  verifierMontant(*montant, "Le montant");
  pret.montant = arrondirMontant(*montant);
  if (*duree < 1 || *duree > kDureeMoisMaximum) {
    throw ErreurMetier("La durée doit être comprise entre 1 et 360 mois.");
  }
  // Kept as typed; echeancier rounds it, so 12.4 gives 12 rows.
  pret.dureeMois = *duree;
  const double taux = nombreSaisi(fiche, "tauxAnnuel").value_or(0);
  // Written as a negation so that NaN is refused too.
  if (!(taux >= 0 && taux <= kTauxAnnuelMaximum)) {
    throw ErreurMetier("Le taux d'intérêt doit être compris entre 0 et 100 %.");
  }
  pret.tauxAnnuel = taux;
  const double frais = nombreSaisi(fiche, "frais").value_or(0);
  verifierMontant(frais, "Le montant des frais");
  pret.frais = arrondirMontant(frais);
  const std::string methode = referenceSaisie(fiche, "methode", "Mode de remboursement inconnu.");
  if (!methode.empty() && methode != kMethodeAnnuites && methode != kMethodeCapitalConstant) {
    throw ErreurMetier("Mode de remboursement inconnu.");
  }
  // Without a method in the form, the default of Pret stands.
  if (!methode.empty()) pret.methode = methode;
  // Rounding each row may repay a small loan before its last month, leaving rows of nothing,
  // which no operation can pay.
  const std::vector<Echeance> lignes = echeancier(pret);
  // For example, 2 over 3 months without interest gives rows of 1, 1 and 0, and is refused.
  if (std::any_of(lignes.begin(), lignes.end(), [](const Echeance& e) { return e.total <= 0; })) {
    throw ErreurMetier("Le montant est trop petit pour cette durée.");
  }
  return pret;
}

namespace {

// The loan the form describes, every member checked; its id, number and date not yet given.
Pret pretSaisi(const Store& store, const json& fiche) {
  const std::string preteur =
      rogner(texteSaisi(fiche, "preteur", "Indiquez la banque ou le prêteur."));
  // Tested after trimming, so a name made of blanks is refused.
  if (preteur.empty()) throw ErreurMetier("Indiquez la banque ou le prêteur.");
  Pret pret = conditionsDuPret(fiche);
  pret.preteur = preteur;
  verifierLongueur(pret.preteur, kLongueurPreteurMaximum, "Le nom du prêteur");
  pret.compteId = referenceSaisie(fiche, "compteId", "Compte introuvable.");
  // The account is optional, but one that is given must exist.
  if (!pret.compteId.empty()) {
    const std::vector<Compte> comptes = lireComptes(store);
    if (std::none_of(comptes.begin(), comptes.end(),
                     [&](const Compte& c) { return c.id == pret.compteId; })) {
      throw ErreurMetier("Compte introuvable.");
    }
  }
  pret.note = texteSaisi(fiche, "note", "La note doit être un texte.");
  verifierNote(pret.note);
  return pret;
}

}  // namespace

Pret enregistrerPret(Store& store, const Horloge& horloge, const json& fiche, bool argentRecu) {
  Pret pret = pretSaisi(store, fiche);
  const std::int64_t maintenant = horloge.maintenantMs();
  std::vector<std::string> numeros;
  for (const Pret& p : lirePrets(store)) numeros.push_back(p.numero);
  pret.id = nouvelId();
  pret.numero = prochainNumero(numeros, "PRT", anneeLocale(maintenant));
  pret.date = isoUtc(maintenant);
  pret.annule = false;
  // Written before the operations below, which refer to the loan by its id.
  enregistrerEnTete(store, cles::prets, {versJson(pret)});
  if (!argentRecu) return pret;

  Operation recu;
  recu.type = "pret-recu";
  recu.date = pret.date;
  recu.compteId = pret.compteId;
  recu.montant = pret.montant;
  recu.libelle = "Prêt " + pret.numero + " – " + pret.preteur;
  recu.pretId = pret.id;
  enregistrerOperation(store, horloge, recu);
  // Fees are a separate expense, so the loan comes in at its full amount: 500000 with 5000 of fees
  // books both figures, not 495000.
  if (pret.frais > 0) {
    Operation frais;
    frais.type = "depense";
    frais.categorie = "frais-bancaires";
    frais.date = pret.date;
    frais.compteId = pret.compteId;
    frais.montant = pret.frais;
    frais.libelle = "Frais de dossier " + pret.numero;
    frais.pretId = pret.id;
    enregistrerOperation(store, horloge, frais);
  }
  return pret;
}

// Pays one instalment per call, in schedule order; the caller does not choose which.
Operation payerEcheance(Store& store, const Horloge& horloge, std::string_view pretId,
                        std::string_view compteId) {
  const std::optional<Pret> pret = pretParId(store, pretId);
  if (!pret) throw ErreurMetier("Prêt introuvable.");
  // A cancelled loan is out of every total and reminder: money paid on it would leave the
  // account for a debt the books no longer count.
  if (pret->annule) throw ErreurMetier("Ce prêt est annulé.");
  const EtatPret etat = etatEnregistre(store, *pret);
  if (!etat.prochaine) throw ErreurMetier("Toutes les échéances sont déjà payées.");
  const Echeance& e = *etat.prochaine;
  Operation op;
  op.type = "echeance-pret";
  // Without an account from the caller, the loan's own is used.
  op.compteId = compteId.empty() ? pret->compteId : std::string(compteId);
  op.montant = e.total;
  op.capital = static_cast<double>(e.capital);
  op.interets = static_cast<double>(e.interets);
  // etatDuPret matches payments by this number and the loan id; without either, the row would stay
  // due.
  op.numeroEcheance = e.n;
  op.pretId = pret->id;
  op.libelle =
      "Échéance " + std::to_string(e.n) + " – " + pret->numero + " (" + pret->preteur + ")";
  return enregistrerOperation(store, horloge, std::move(op));
}

}  // namespace kelvo
