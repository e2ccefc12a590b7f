#include "finances/ecran_etats_impression.hpp"

#include "core/formats.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"

namespace kelvo {

namespace {

constexpr std::string_view kAvertissement =
    "Document de gestion préparatoire, établi selon la présentation SYSCOHADA. À faire valider "
    "par un comptable.";

std::string texte(std::string_view francais, const Traducteur& tr,
                  const nlohmann::json& valeurs = nlohmann::json::object()) {
  return echapperHtml(tr.traduire(francais, valeurs));
}

std::string ligne(std::string_view libelle, std::int64_t valeur, bool total, const Traducteur& tr) {
  return std::string(total ? "<tr class=\"tot\">" : "<tr>") + "<td>" + texte(libelle, tr) +
         "</td><td class=\"m\">" + echapperHtml(formaterMontant(static_cast<double>(valeur), tr)) +
         "</td></tr>";
}

std::string tableau(const std::vector<LigneEtat>& lignes, const Traducteur& tr,
                    std::string_view titre = {}) {
  std::string html = "<table>";
  if (!titre.empty())
    // The titled tables are the two halves of the balance sheet ("Actif", "Passif").
    html += "<thead><tr><th colspan=\"2\">" + echapperHtml(tr.traduireDans("bilan", titre)) +
            "</th></tr></thead>";
  html += "<tbody>";
  for (const LigneEtat& l : lignes) html += ligne(l.libelle, l.valeur, l.total, tr);
  return html + "</tbody></table>";
}

std::string section(std::string_view titre, const std::string& contenu, const Traducteur& tr,
                    const nlohmann::json& valeurs = nlohmann::json::object()) {
  return "<section><h2>" + texte(titre, tr, valeurs) + "</h2>" + contenu + "</section>";
}

std::string entete(const PeriodeEtats& periode, const nlohmann::json& entreprise,
                   const Traducteur& tr) {
  std::string html = "<header><div>";
  if (!logoImprimable().empty()) {
    html += "<img class=\"logo\" alt=\"\" src=\"" + echapperHtml(logoImprimable()) + "\">";
  }
  html += "<p><strong>" + echapperHtml(texteDe(entreprise, "nom")) + "</strong></p></div>";
  html += "<div style=\"text-align:right\"><h1>" + texte("ÉTATS FINANCIERS", tr) + "</h1>";
  html +=
      "<p>" +
      texte("Du {1} au {2}", tr,
            {{"1", formaterDate(periode.debut, tr)}, {"2", formaterDate(periode.jourBilan, tr)}}) +
      "</p></div></header>";
  return html;
}

std::string compteDeResultatImprime(const CompteDeResultat& resultat, const Traducteur& tr) {
  std::string html = "<table><tbody>";
  for (const LigneCompteResultat& l : lignesCompteDeResultat()) {
    html += ligne(l.libelle, valeurAffichee(l, resultat), l.sorte == SorteLigne::sousTotal, tr);
  }
  return html + "</tbody></table>";
}

std::string fondsDeRoulement(const Bilan& b, const Traducteur& tr) {
  return tableau({{"Fonds de roulement (FR)", b.fondsRoulement},
                  {"Besoin en fonds de roulement (BFR)", b.besoinFondsRoulement},
                  {"Trésorerie nette = FR − BFR", b.tresorerieNette, true}},
                 tr);
}

}  // namespace

std::string imprimerEtats(const EtatsFinanciers& etats, const PeriodeEtats& periode,
                          const nlohmann::json& entreprise, const Traducteur& tr) {
  std::string corps = entete(periode, entreprise, tr);
  corps += "<p style=\"border:2px solid #8e4711;color:#8e4711;padding:6px\">" +
           texte(kAvertissement, tr) + "</p>";
  corps += section("Compte de résultat", compteDeResultatImprime(etats.compteDeResultat, tr), tr);
  corps += section("Bilan au {1}",
                   tableau(lignesActif(etats.bilan), tr, "Actif") +
                       tableau(lignesPassif(etats.bilan), tr, "Passif"),
                   tr, {{"1", formaterDate(periode.jourBilan, tr)}});
  corps += section("Fonds de roulement et trésorerie", fondsDeRoulement(etats.bilan, tr), tr);
  corps += section("Flux de trésorerie", tableau(lignesFluxImprimees(etats.flux), tr), tr);
  return pageImprimable(tr.traduire("États financiers"), corps, StylePage::a4, tr);
}

std::string referenceEtats(std::string_view debut) {
  std::string reference = "ETA-";
  for (char c : debut.substr(0, 10)) {
    if (c != '-') reference += c;
  }
  return reference;
}

}  // namespace kelvo
