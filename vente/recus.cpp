/*
 * Builds the HTML of a sale's ticket, a client payment's ticket and an A4 invoice. Each public
 * function wraps the Traducteur in a Mise, concatenates the fragments returned by small helpers in
 * printing order, and gives the body to pageImprimable with a title and a page style. Mise returns
 * text that is already escaped, so a record field that does not pass through it has to be escaped
 * where it is inserted. Totals and paid amounts are printed as the record holds them and are not
 * added up again from the lines.
 */
#include "vente/recus.hpp"

#include "core/formats.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/traduction.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// Serves as the ticket's heading when the company has no name, and as its last line. piedRecu
// inserts it without escaping, so it must stay free of HTML special characters. The invoice footer
// spells the name inside its own translated sentence, so a change here does not reach it.
constexpr const char* kProduit = "PELTO VUSK";

// Holds a reference, so the Traducteur must outlive it; each public function creates one for the
// length of its call. Results are ready to concatenate, and escaping them a second time would show
// entities such as &amp; as text.
struct Mise {
  const Traducteur& t;
  std::string tr(std::string_view texte) const { return echapperHtml(t.traduire(texte)); }
  std::string argent(double x) const { return echapperHtml(formaterMontant(x, t)); }
  // Lets whole amounts share the double version's formatting. A plain int argument would be
  // ambiguous between the two overloads, so callers pass a std::int64_t or a double.
  std::string argent(std::int64_t x) const { return argent(static_cast<double>(x)); }
  std::string nombre(double x) const { return echapperHtml(formaterNombre(x, t)); }
};

// Empty parts are skipped, so the separator only appears between two texts: {"Niamey I", ""} gives
// "Niamey I", and all parts empty give "". The result is raw text that callers escape as a whole.
std::string joindre(const std::vector<std::string>& parties, std::string_view separateur) {
  std::string texte;
  for (const std::string& p : parties) {
    if (p.empty()) continue;
    if (!texte.empty()) texte += separateur;
    texte += p;
  }
  return texte;
}

std::string logo() { return "<img class=\"logo\" alt=\"\" src=\"" + logoImprimable() + "\">"; }

// Both texts go into the cells as they are, so callers must pass them already escaped.
std::string ligneTotal(const std::string& libelle, const std::string& montant, bool gras = false) {
  const std::string g = gras ? "<b>" : "";
  const std::string fg = gras ? "</b>" : "";
  return "<tr><td>" + g + libelle + fg + "</td><td class=\"m\">" + g + montant + fg + "</td></tr>";
}

// ---- receipt

std::string enteteRecu(const json& entreprise) {
  const std::string nom = texteDe(entreprise, "nom");
  const std::string lieu =
      joindre({texteDe(entreprise, "commune"), texteDe(entreprise, "region")}, " · ");
  std::string html = logo() + "<h1>" + echapperHtml(nom.empty() ? kProduit : nom) + "</h1>";
  if (!lieu.empty()) html += "<p class=\"c\">" + echapperHtml(lieu) + "</p>";
  return html;
}

// The mark of a cancelled receipt, in bold between three asterisks on each side.
std::string marqueAnnule(const Mise& m) {
  const std::string etoiles(3, '*');
  return "<p class=\"c\"><b>" + etoiles + ' ' + m.tr("ANNULÉ") + ' ' + etoiles + "</b></p>";
}

// A null client prints no client line. The cancelled mark is a paragraph of its own, so it is
// added after this one is closed.
std::string identiteRecu(const Vente& v, const Client* client, const Mise& m) {
  std::string html = "<p>" + m.tr("Reçu n°") + " <b>" + echapperHtml(v.numero) + "</b><br>" +
                     echapperHtml(formaterDateHeure(v.date, m.t));
  if (client) html += "<br>" + m.tr("Client") + " : " + echapperHtml(client->nom);
  html += "</p>";
  if (v.annulee) html += marqueAnnule(m);
  return html;
}

std::string lignesRecu(const Vente& v, const Mise& m) {
  std::string html = "<table>";
  for (const LigneVente& l : v.lignes) {
    // The unit price is rounded for display only: 2 at 1249.8 reads "2 × 1 250", while the amount
    // column comes from montantLigne on the unrounded line.
    std::string detail = m.nombre(l.quantite) + " × " + m.argent(arrondirMontant(l.prixUnitaire));
    // The test is on the rounded value, so a discount of 0.4 prints nothing instead of "− 0".
    if (arrondirMontant(l.remise) != 0) detail += " − " + m.argent(arrondirMontant(l.remise));
    html += "<tr><td>" + echapperHtml(l.libelle) + "<br>" + detail + "</td><td class=\"m\">" +
            m.argent(montantLigne(l)) + "</td></tr>";
  }
  return html + "</table>";
}

std::string totauxRecu(const Vente& v, const Mise& m) {
  std::string html = "<table class=\"t\">";
  // This is the discount on the whole sale, apart from the line discounts shown by lignesRecu.
  const std::int64_t remise = arrondirMontant(v.remise);
  if (remise != 0) html += ligneTotal(m.tr("Remise"), "− " + m.argent(remise));
  html += ligneTotal(m.tr("TOTAL"), m.argent(v.total), true);
  // The stored mode is itself the text to translate, so the record keeps one wording whatever the
  // language of the printout.
  html += ligneTotal(m.tr("Payé") + " (" + m.tr(v.mode) + ")", m.argent(v.paye));
  // The due date is nested here on purpose of order: once nothing remains to pay, neither row is
  // printed, even if the sale still carries a due date.
  if (v.reste() > 0) {
    html += ligneTotal(m.tr("Reste à payer"), m.argent(v.reste()), true);
    if (v.echeance) {
      html += ligneTotal(m.tr("Échéance"), echapperHtml(formaterDate(*v.echeance, m.t)));
    }
  }
  return html + "</table>";
}

// An empty vendeur drops the separator too; the payment receipt passes "" to get the thanks alone.
std::string piedRecu(std::string_view vendeur, const Mise& m) {
  std::string merci = m.tr("Merci et à bientôt");
  if (!vendeur.empty()) merci += " · " + echapperHtml(vendeur);
  return "<p class=\"c\">" + merci + "</p><p class=\"c pied\">" + kProduit + "</p>";
}

// ---- receipt of a client payment

std::string identitePaiement(const Encaissement& e, const Client& client, const Mise& m) {
  std::string html = "<p class=\"c\"><b>" + m.tr("Reçu de paiement") + "</b></p><p>" +
                     m.tr("Reçu n°") + " <b>" + echapperHtml(e.numero) + "</b><br>" +
                     echapperHtml(formaterDateHeure(e.date, m.t)) + "<br>" + m.tr("Client") +
                     " : " + echapperHtml(client.nom);
  if (!client.code.empty()) html += " · " + echapperHtml(client.code);
  html += "</p>";
  if (e.annule) html += marqueAnnule(m);
  return html;
}

std::string montantsPaiement(const Encaissement& e, std::int64_t resteDu, const Mise& m) {
  std::string html = "<table class=\"t\">";
  html += ligneTotal(m.tr("Payé") + " (" + m.tr(e.mode) + ")", m.argent(e.montant), true);
  // Unlike the remaining amount on a sale's ticket, this row is printed even at zero. The figure
  // is the caller's and is not worked out here.
  html += ligneTotal(m.tr("Reste dû"), m.argent(resteDu), true);
  html += "</table>";
  if (!e.note.empty()) html += "<p>" + echapperHtml(e.note) + "</p>";
  return html;
}

// ---- invoice

std::string enteteFacture(const Vente& v, const json& entreprise, const Mise& m) {
  const std::string lieu =
      joindre({texteDe(entreprise, "commune"), texteDe(entreprise, "region")}, ", ");
  // Translated without escaping because it is joined to the place below and the whole is escaped
  // once; m.tr would escape it twice.
  const std::string type = m.t.traduire(texteDe(entreprise, "type"));
  std::string gauche = "<div>" + logo() + "<div><b>" + echapperHtml(texteDe(entreprise, "nom")) +
                       "</b></div><div>" + echapperHtml(joindre({type, lieu}, " · ")) +
                       "</div><div>" + echapperHtml(texteDe(entreprise, "responsable")) +
                       "</div></div>";
  // This block is left open so that the cancelled mark can be added to it; the return statement
  // closes it together with the header.
  std::string droite = "<div><h1>" + m.tr("FACTURE") + "</h1><div>" + m.tr("N°") + " <b>" +
                       echapperHtml(v.numero) + "</b></div><div>" + m.tr("Date") + " : " +
                       echapperHtml(formaterDate(v.date, m.t)) + "</div>";
  if (v.annulee) droite += "<div style=\"color:#b00020\"><b>" + m.tr("ANNULÉE") + "</b></div>";
  return "<header>" + gauche + droite + "</div></header>";
}

std::string clientFacture(const Client* client, const Mise& m) {
  std::string html = "<p><b>" + m.tr("Client") + "</b> : ";
  if (!client) return html + m.tr("Client comptant") + "</p>";
  html += echapperHtml(client->nom);
  if (!client->telephone.empty()) html += " · " + echapperHtml(client->telephone);
  if (!client->adresse.empty()) html += "<br>" + echapperHtml(client->adresse);
  return html + "</p>";
}

// The label spans the first four of the five columns of tableFacture, so the colspan has to follow
// any change in its columns.
std::string ligneTotalFacture(const std::string& libelle, const std::string& montant) {
  return "<tr class=\"tot\"><td colspan=\"4\">" + libelle + "</td><td class=\"m\">" + montant +
         "</td></tr>";
}

std::string tableFacture(const Vente& v, const Mise& m) {
  std::string html = "<table><thead><tr><th>" + m.tr("Désignation") + "</th><th class=\"m\">" +
                     m.tr("Quantité") + "</th><th class=\"m\">" + m.tr("Prix unitaire") +
                     "</th><th class=\"m\">" + m.tr("Remise") + "</th><th class=\"m\">" +
                     m.tr("Montant") + "</th></tr></thead><tbody>";
  for (const LigneVente& l : v.lignes) {
    // A discount that rounds to zero leaves its cell empty but present, which keeps the five
    // columns aligned.
    const std::int64_t remise = arrondirMontant(l.remise);
    html += "<tr><td>" + echapperHtml(l.libelle) + "</td><td class=\"m\">" + m.nombre(l.quantite) +
            "</td><td class=\"m\">" + m.argent(l.prixUnitaire) + "</td><td class=\"m\">" +
            (remise != 0 ? m.argent(remise) : "") + "</td><td class=\"m\">" +
            m.argent(montantLigne(l)) + "</td></tr>";
  }
  html += "</tbody><tfoot>";
  const std::int64_t remise = arrondirMontant(v.remise);
  if (remise != 0) html += ligneTotalFacture(m.tr("Remise sur le total"), "− " + m.argent(remise));
  html += ligneTotalFacture(m.tr("TOTAL"), m.argent(v.total));
  html += ligneTotalFacture(m.tr("Déjà payé"), m.argent(v.paye));
  html += ligneTotalFacture(m.tr("Reste à payer"), m.argent(v.reste()));
  return html + "</tfoot></table>";
}

std::string piedFacture(const Vente& v, const Mise& m) {
  std::string html;
  // The sentence needs both a due date and an unpaid part. The date is put into the raw
  // translation first, then the whole sentence is escaped once.
  if (v.echeance && v.paye < v.total) {
    html += "<p>" +
            echapperHtml(
                m.t.traduire("À payer avant le {1}.", {{"1", formaterDate(*v.echeance, m.t)}})) +
            "</p>";
  }
  return html + "<footer>" +
         m.tr(
             "Document établi avec PELTO VUSK. Les montants s'entendent sans taxe, sauf mention "
             "contraire.") +
         "</footer>";
}

}  // namespace

std::string imprimerRecu(const Vente& vente, const Client* client, const json& entreprise,
                         const Traducteur& traducteur) {
  const Mise m{traducteur};
  const std::string corps = enteteRecu(entreprise) + identiteRecu(vente, client, m) +
                            lignesRecu(vente, m) + totauxRecu(vente, m) +
                            piedRecu(vente.vendeur, m);
  // The title is built from plain, unescaped text, whereas the body is finished HTML.
  return pageImprimable(traducteur.traduire("Reçu") + " " + vente.numero, corps, StylePage::ticket,
                        traducteur);
}

std::string imprimerRecuEncaissement(const Encaissement& paiement, const Client& client,
                                     std::int64_t resteDu, const json& entreprise,
                                     const Traducteur& traducteur) {
  const Mise m{traducteur};
  const std::string corps = enteteRecu(entreprise) + identitePaiement(paiement, client, m) +
                            montantsPaiement(paiement, resteDu, m) + piedRecu("", m);
  return pageImprimable(traducteur.traduire("Reçu de paiement") + " " + paiement.numero, corps,
                        StylePage::ticket, traducteur);
}

std::string imprimerFacture(const Vente& vente, const Client* client, const json& entreprise,
                            const Traducteur& traducteur) {
  const Mise m{traducteur};
  const std::string corps = enteteFacture(vente, entreprise, m) + clientFacture(client, m) +
                            tableFacture(vente, m) + piedFacture(vente, m);
  return pageImprimable(traducteur.traduire("Facture") + " " + vente.numero, corps, StylePage::a4,
                        traducteur);
}

}  // namespace kelvo
