/*
 * Merges a client's sales and payments into one dated list and renders it as a printable HTML
 * statement. imprimerReleve takes the rows from operationsClient, then joins the heading and the
 * table and hands them to pageImprimable. Text is escaped where it enters the markup, so the
 * helpers expect it raw. The running balance is computed from the rows, whereas the closing amount
 * due comes from the caller.
 */
#include "vente/releve.hpp"

#include <algorithm>

#include "core/dates.hpp"
#include "core/formats.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"

namespace kelvo {

namespace {

// Escapes the text itself, so a caller passing markup or text already escaped would see it printed
// literally.
std::string cellule(std::string_view texte, bool nombre = false) {
  std::string html = nombre ? "<td class=\"m\">" : "<td>";
  html += echapperHtml(texte);
  html += "</td>";
  return html;
}

// Zero amounts are left blank so that each row reads as a purchase or a payment.
std::string montantOuVide(std::int64_t montant, const Traducteur& tr) {
  return cellule(montant == 0 ? std::string() : formaterMontant(static_cast<double>(montant), tr),
                 true);
}

std::string entete(const Client& client, const nlohmann::json& entreprise,
                   std::int64_t maintenantMs, const Traducteur& tr) {
  std::string html = "<header><div>";
  if (!logoImprimable().empty()) {
    html += "<img class=\"logo\" alt=\"\" src=\"" + echapperHtml(logoImprimable()) + "\">";
  }
  html += "<p><strong>" + echapperHtml(texteDe(entreprise, "nom")) + "</strong></p></div>";
  html += "<div style=\"text-align:right\"><h1>" + echapperHtml(tr.traduire("RELEVÉ DE COMPTE")) +
          "</h1>";
  html += "<p><strong>" + echapperHtml(client.code + " · " + client.nom) + "</strong></p>";
  html += "<p>" + echapperHtml(formaterDate(jourLocal(maintenantMs), tr)) + "</p></div></header>";
  return html;
}

// The balance adds each row's montant minus paye in the order given, so rows must come oldest
// first: a sale of 10000 with 2000 paid gives 8000, then a payment of 1000 gives 7000.
std::string tableau(const std::vector<OperationClient>& operations, std::int64_t du,
                    const Traducteur& tr) {
  std::string html = "<table><thead><tr>";
  for (const char* titre : {"Date", "Opération"}) {
    html += "<th>" + echapperHtml(tr.traduire(titre)) + "</th>";
  }
  for (const char* titre : {"Acheté", "Payé", "Reste dû"}) {
    html += "<th class=\"m\">" + echapperHtml(tr.traduire(titre)) + "</th>";
  }
  html += "</tr></thead><tbody>";
  std::int64_t solde = 0;
  for (const OperationClient& op : operations) {
    solde += op.montant - op.paye;
    html += "<tr>" + cellule(formaterDate(op.date, tr));
    html += cellule(tr.traduire(op.vente ? "Vente" : "Paiement") + " " + op.numero);
    html += montantOuVide(op.montant, tr) + montantOuVide(op.paye, tr);
    html += cellule(formaterMontant(static_cast<double>(solde), tr), true) + "</tr>";
  }
  // du is printed as received and may differ from the last balance. The label spans four columns
  // so that the amount falls under the fifth.
  html += "<tr class=\"tot\"><td colspan=\"4\">" + echapperHtml(tr.traduire("Reste à payer")) +
          "</td>" + cellule(formaterMontant(static_cast<double>(du), tr), true) + "</tr>";
  html += "</tbody></table>";
  return html;
}

}  // namespace

std::vector<OperationClient> operationsClient(const ListeVentes& ventes,
                                              const std::vector<Encaissement>& paiements,
                                              std::string_view clientId, bool avecAnnulees,
                                              bool plusRecentes) {
  std::vector<OperationClient> liste;
  for (const Vente& v : ventes) {
    // The optional is tested before it is dereferenced; a sale without a client belongs to no
    // statement.
    if (!v.clientId || *v.clientId != clientId || (v.annulee && !avecAnnulees)) continue;
    liste.push_back({v.date, true, v.numero, v.annulee, v.total, v.paye});
  }
  for (const Encaissement& e : paiements) {
    if (e.annule || e.clientId != clientId) continue;
    // With montant at 0 and the amount in paye, a payment lowers the balance through the same
    // subtraction as a sale.
    liste.push_back({e.date, false, e.numero, false, 0, e.montant});
  }
  // Both directions use a strict comparison, so ties keep insertion order even when newest come
  // first; sorting ascending and reversing would put payments before sales.
  std::stable_sort(liste.begin(), liste.end(),
                   [plusRecentes](const OperationClient& a, const OperationClient& b) {
                     return plusRecentes ? a.date > b.date : a.date < b.date;
                   });
  return liste;
}

std::string imprimerReleve(const Client& client, const ListeVentes& ventes,
                           const std::vector<Encaissement>& paiements, std::int64_t du,
                           const nlohmann::json& entreprise, std::int64_t maintenantMs,
                           const Traducteur& traducteur) {
  // Cancelled sales must be left out here because tableau adds every row without looking at
  // annulee.
  const auto operations = operationsClient(ventes, paiements, client.id, false, false);
  const std::string corps =
      entete(client, entreprise, maintenantMs, traducteur) + tableau(operations, du, traducteur);
  return pageImprimable(traducteur.traduire("Relevé") + " " + client.code, corps, StylePage::a4,
                        traducteur);
}

}  // namespace kelvo
