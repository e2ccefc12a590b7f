/*
 * Gathers one employee's month from the stored records, pays it and undoes a payment. The
 * calculation functions write nothing; their result is handed to payerSalaire, which pays it as
 * given without computing it again. Payment runs its own checks first, then writes the money
 * operation, then the payslip that carries the operation's id. Cancelling follows the same order,
 * operation before payslip, and the status it leaves is what lets dejaPaye accept the month again.
 */
#include "equipe/paie_bulletins.hpp"

#include <algorithm>
#include <cmath>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

using nlohmann::json;

bool estMois(std::string_view mois) {
  int annee = 0, m = 0, jour = 0;
  // The added day makes a full date that lireJour can judge. The fixed length matters to
  // payerSalaire, which takes the first four characters as the year.
  return mois.size() == 7 && lireJour(std::string(mois) + "-01", annee, m, jour);
}

CalculPaie calculerBulletin(const Employe& e, std::string_view mois, const Presences& presences,
                            const std::vector<Tache>& taches, double primes, bool retenirAbsences,
                            double avanceProposee, const Bareme& bareme) {
  ElementsPaie elements;
  elements.typePaie = e.typePaie;
  elements.montantBase = e.montantBase;
  elements.uniteTache = e.uniteTache;
  const ComptePresences compte = compterPresences(presences, e.id, mois);
  elements.jours = {compte.presents, compte.absents, compte.demis};
  for (const Tache& t : taches) {
    // The month is matched as a prefix of the date, so it must be a complete YYYY-MM: "2026-1"
    // would also take in October to December. The list may hold other employees and months.
    if (t.employeId == e.id && t.date.starts_with(mois)) elements.quantite += t.quantite;
  }
  return calculerPaie(elements, primes, retenirAbsences, avanceProposee, bareme);
}

CalculPaie calculDuMois(const Store& store, const Employe& e, std::string_view mois, double primes,
                        bool retenirAbsences, const Bareme& bareme) {
  return calculerBulletin(e, mois, *lirePresences(store), tachesDuMois(store, mois), primes,
                          retenirAbsences, static_cast<double>(avanceProposee(store, e.id)),
                          bareme);
}

namespace {

void verifierCompte(const Store& store, std::string_view compteId) {
  if (compteId.empty()) throw ErreurMetier("Choisissez le compte.");
  const std::vector<Compte> comptes = lireComptes(store);
  // A closed account gets the same refusal as an unknown one.
  if (std::none_of(comptes.begin(), comptes.end(),
                   [&](const Compte& c) { return c.id == compteId && c.actif; })) {
    throw ErreurMetier("Compte introuvable.");
  }
}

bool dejaPaye(const Store& store, std::string_view employeId, std::string_view mois) {
  for (const Bulletin& b : bulletinsDuMois(store, mois)) {
    // Cancelled payslips are passed over, so a month may hold several of them but blocks a new
    // payment only while one is paid.
    if (b.employeId == employeId && b.statut == kStatutPaye) return true;
  }
  return false;
}

}  // namespace

Bulletin payerSalaire(Store& store, const Horloge& horloge, const Employe& e, std::string_view mois,
                      const CalculPaie& calcul, bool retenirAbsences, std::string_view compteId) {
  if (!estMois(mois)) throw ErreurMetier("Choisissez un mois valide.");
  if (dejaPaye(store, e.id, mois)) {
    throw ErreurMetier("Le salaire de ce mois est déjà payé pour cet employé.");
  }
  verifierCompte(store, compteId);
  if (calcul.brut <= 0) throw ErreurMetier("Rien à payer pour ce mois.");
  // calculerPaie bounds the base and the bonus separately, so their sum can still exceed the
  // maximum and is checked on its own.
  verifierMontant(static_cast<double>(calcul.brut), "Le salaire brut");

  Bulletin b;
  copierCalcul(b, calcul);
  std::vector<std::string> numeros;
  // Numbers of cancelled payslips are included, as they remain in the list. The year passed below
  // converts without error because estMois has already accepted the month.
  for (const Bulletin& autre : *lireBulletins(store)) numeros.push_back(autre.numero);
  b.id = nouvelId();
  b.numero = prochainNumero(numeros, "BUL", std::stoi(std::string(mois.substr(0, 4))));
  b.employeId = e.id;
  b.periode = std::string(mois);
  b.retenirAbsences = retenirAbsences;
  b.statut = std::string(kStatutPaye);
  // The clock is read once for the payslip, and the operation takes the same instant as its date.
  const std::int64_t maintenant = horloge.maintenantMs();
  b.payeLe = isoUtc(maintenant);
  b.compteId = std::string(compteId);
  if (calcul.net > 0) {
    Operation op;
    op.type = "salaire";
    op.date = b.payeLe;
    op.compteId = b.compteId;
    op.montant = calcul.net;
    op.employeId = e.id;
    op.periode = b.periode;
    op.brut = static_cast<double>(calcul.brut);
    op.avanceDeduite = static_cast<double>(calcul.avanceDeduite);
    // Contributions and tax go into one figure here, 5 250 + 8 021 = 13 271 for a gross of 100
    // 000, while montant holds the net alone.
    op.retenuesSociales = static_cast<double>(calcul.cnssSalarie + calcul.impot);
    op.chargesPatronales = static_cast<double>(calcul.cnssEmployeur);
    op.libelle = "Salaire " + b.periode + " – " + e.nom;
    // Written first because the payslip needs its id; if the operation is refused, the exception
    // leaves before a payslip exists.
    b.operationId = enregistrerOperation(store, horloge, std::move(op)).id;
  }
  enregistrerEnTete(store, cles::bulletins, {versJson(b)});
  return b;
}

Bulletin annulerBulletin(Store& store, std::string_view bulletinId, std::string_view motif) {
  const std::optional<Fiche> fiche =
      bulletinId.empty() ? std::nullopt : store.ficheParId(cles::bulletins, bulletinId);
  // A missing record becomes a null value, so it meets the same refusal as an unreadable one.
  const json objet = fiche ? json::parse(fiche->json, nullptr, false) : json();
  if (!objet.is_object()) throw ErreurMetier("Bulletin introuvable ou déjà annulé.");
  Bulletin b = lireBulletin(objet);
  if (b.statut != kStatutPaye) throw ErreurMetier("Bulletin introuvable ou déjà annulé.");
  // Checked here too: a payslip of nothing net has no operation to refuse the reason.
  const std::string raison = rogner(motif);
  if (raison.empty()) throw ErreurMetier("Indiquez le motif de l'annulation.");
  verifierNote(raison, "Le motif");
  if (!b.operationId.empty()) {
    const std::optional<Operation> op = operationParId(store, b.operationId);
    // Done before the payslip changes: if this fails, the payslip stays paid and the cancellation
    // can be tried again. An operation already cancelled is skipped, so a second attempt is not
    // stopped by it.
    if (op && !op->annulee) annulerOperation(store, op->id, raison);
  }
  b.statut = std::string(kBulletinAnnule);
  enregistrerFiche(store, cles::bulletins, versJson(b));
  return b;
}

}  // namespace kelvo
