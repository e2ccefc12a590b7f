/*
 * Turns a payslip already worked out into a printable HTML page, and does no pay computation
 * beyond changing the sign of deductions. imprimerBulletin joins the fragments made by the helpers
 * in the order they are read on paper, then hands them to pageImprimable. Plain text becomes HTML
 * in texte and montant, or through a direct call to echapperHtml, whereas ligne inserts what it
 * gets as it stands. detailBaseAffiche works the other way round from the rest: it recognises a
 * French text written by the computation and gives it back translated, still as plain text.
 */
#include "equipe/paie_impression.hpp"

#include <cctype>

#include "core/formats.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// The social security office's initials, the same in every language.
constexpr std::string_view kCnss = "CNSS";

// Translates first and escapes the finished text, values included. Values must therefore be passed
// raw: one escaped beforehand would show its entities on the page, "&lt;" instead of "<".
std::string texte(std::string_view francais, const Traducteur& t,
                  const json& valeurs = json::object()) {
  return echapperHtml(t.traduire(francais, valeurs));
}

// The figure goes through a double, which holds whole numbers exactly up to 2^53, about 9 × 10^15.
std::string montant(std::int64_t x, const Traducteur& t) {
  return echapperHtml(formaterMontant(static_cast<double>(x), t));
}

// A deduction is printed with its minus sign, 0 without one.
std::string retenue(std::int64_t x, const Traducteur& t) { return montant(-x, t); }

// Both arguments go into the page unescaped, so the caller must pass HTML, as texte, montant and
// retenue return. With gras the row takes the class of the totals.
std::string ligne(const std::string& libelle, const std::string& valeur, bool gras = false) {
  return std::string(gras ? "<tr class=\"tot\">" : "<tr>") + "<td>" + libelle +
         "</td><td class=\"m\">" + valeur + "</td></tr>";
}

// A rate as it was typed, in the page's number format: "5,25" in French.
std::string taux(double x, const Traducteur& t) { return formaterNombre(x, t); }

// Each part of the company profile is optional. The place is joined from what is there, so "Niamey
// II" and "Niamey" give "Niamey II, Niamey", and a single one leaves no stray comma.
std::string entete(const Bulletin& b, const json& entreprise, const Traducteur& t) {
  std::string lieu;
  for (const char* membre : {"commune", "region"}) {
    const std::string partie = texteDe(entreprise, membre);
    if (partie.empty()) continue;
    if (!lieu.empty()) lieu += ", ";
    lieu += partie;
  }
  std::string html = "<header><div>";
  // Without a logo no img tag is written at all, rather than one with an empty source.
  if (!logoImprimable().empty()) {
    html += "<img class=\"logo\" alt=\"\" src=\"" + echapperHtml(logoImprimable()) + "\">";
  }
  const std::string nom = texteDe(entreprise, "nom");
  if (!nom.empty()) html += "<div><strong>" + echapperHtml(nom) + "</strong></div>";
  if (!lieu.empty()) html += "<div>" + echapperHtml(lieu) + "</div>";
  html += "</div><div class=\"m\"><h1>" + texte("BULLETIN DE PAIE", t) + "</h1><div><strong>" +
          echapperHtml(b.numero) + "</strong></div><div><strong>" +
          echapperHtml(formaterMois(b.periode, t)) + "</strong></div></div></header>";
  return html;
}

std::string ligneSalarie(const SalarieImprime& s, const Traducteur& t) {
  std::string html = "<p><strong>" + echapperHtml(s.nom) + "</strong>";
  if (!s.poste.empty()) html += " · " + echapperHtml(s.poste);
  // The dash stands in twice: here when no date was entered, and on the next line when
  // formaterDate gives back an empty text for the one that was.
  const std::string entree = s.dateEntree.empty() ? "—" : formaterDate(s.dateEntree, t);
  html += " · " + texte("Entré(e) le {1}", t, {{"1", entree.empty() ? "—" : entree}});
  if (!s.numeroCnss.empty()) {
    html += " · ";
    html += kCnss;
    html += " " + echapperHtml(s.numeroCnss);
  }
  return html + "</p>";
}

std::string tableSalarie(const Bulletin& b, const Bareme& bareme, const Traducteur& t) {
  std::string html = "<table><thead><tr><th>" + texte("Élément", t) + "</th><th class=\"m\">" +
                     texte("Montant", t) + "</th></tr></thead><tbody>";
  // The detail may hold a unit of work typed by somebody, and detailBaseAffiche returns plain
  // text, so it is escaped here.
  html += ligne(
      texte("Salaire de base", t) + " (" + echapperHtml(detailBaseAffiche(b.detailBase, t)) + ")",
      montant(b.base, t));
  if (b.primes != 0) html += ligne(texte("Primes", t), montant(b.primes, t));
  html += ligne(texte("Salaire brut", t), montant(b.brut, t), true);
  // The percentage comes from the scale and the amount from the payslip, and nothing here checks
  // one against the other. The caller has to pass the scale the payslip was worked out with, or
  // the printed rate will not explain the printed amount.
  html +=
      ligne(texte("Cotisation sociale salarié ({1} %)", t, {{"1", taux(bareme.cnssSalarie, t)}}),
            retenue(b.cnssSalarie, t));
  html += ligne(texte("Impôt sur salaire", t), retenue(b.impot, t));
  // Like the bonuses, an advance of zero leaves no line. The contribution and the tax keep theirs
  // even at zero.
  if (b.avanceDeduite != 0) {
    html += ligne(texte("Remboursement d'avance", t), retenue(b.avanceDeduite, t));
  }
  html += ligne(texte("Net à payer", t), montant(b.net, t), true);
  return html + "</tbody></table>";
}

std::string tableEmployeur(const Bulletin& b, const Bareme& bareme, const Traducteur& t) {
  return "<table><thead><tr><th colspan=\"2\">" + texte("Part employeur", t) +
         "</th></tr></thead><tbody>" +
         ligne(texte("Cotisations sociales employeur ({1} %)", t,
                     {{"1", taux(bareme.cnssEmployeur, t)}}),
               montant(b.cnssEmployeur, t)) +
         ligne(texte("Coût total pour l'entreprise", t), montant(b.coutEmployeur, t), true) +
         "</tbody></table>";
}

// "Label : value." in the page's language, which may not put a space before the colon.
std::string phrase(std::string_view libelle, const std::string& valeur, const Traducteur& t) {
  // The pattern is itself a text to translate, so a language can turn "{1} : {2}" into "{1}: {2}".
  // The label is translated here, but the value goes in as given and raw: callers translate it
  // when it needs it, and texte escapes the whole.
  return texte("{1} : {2}", t, {{"1", t.traduire(libelle)}, {"2", valeur}}) + ". ";
}

std::string piedDePage(const Bareme& bareme, const Traducteur& t) {
  const std::string date = formaterDate(bareme.date, t);
  // A date that cannot be formatted is printed as it was stored rather than left out.
  const std::string origine = t.traduire(bareme.pays) + ", " + (date.empty() ? bareme.date : date);
  std::string html = "<footer><p>" + phrase("Barème", origine, t) +
                     phrase("Source", t.traduire(bareme.source), t) +
                     phrase("Relecture", t.traduire(bareme.relecteur), t);
  html.pop_back();  // the space after the last full stop
  return html + "</p></footer>";
}

std::string signatures(const Traducteur& t) {
  return "<div style=\"display:flex;justify-content:space-between;margin-top:18mm\"><div>" +
         texte("Signature de l'employeur", t) + "</div><div>" +
         texte("Signature de l'employé(e)", t) + "</div></div>";
}

// What stands before and after `milieu` ("21.5" and "2500" around " j × "); false when it is
// not there with something before it.
bool couper(std::string_view texteEntier, std::string_view milieu, std::string& avant,
            std::string& apres) {
  // Positions are in bytes, and milieu.size() counts bytes too, so the cut falls right even around
  // "×", which takes several in UTF-8. When the result is false, avant and apres are left
  // untouched.
  const std::size_t i = texteEntier.find(milieu);
  if (i == std::string_view::npos || i == 0) return false;
  avant = std::string(texteEntier.substr(0, i));
  apres = std::string(texteEntier.substr(i + milieu.size()));
  return true;
}

}  // namespace

std::string numeroProjet(std::string_view mois) { return "BUL-" + std::string(mois) + "-PROJET"; }

// Tries the shapes one by one: the bare word, the salary less absences, the default unit, then
// days. A text that fits none comes back unchanged, which keeps a unit named by the user, as in
// "40 sacs portés × 300", and an empty text.
std::string detailBaseAffiche(std::string_view detail, const Traducteur& t) {
  if (detail == "mensuel") return t.traduire("mensuel");
  std::string avant, apres;
  // "mensuel − 2.5 j d'absence": the days stand between the dash and the end.
  const std::string_view tiret = "− ";
  const std::size_t absence = detail.find(" j d'absence");
  const std::size_t debut = detail.find(tiret);
  if (detail.starts_with("mensuel") && debut != std::string_view::npos &&
      absence != std::string_view::npos && absence > debut) {
    // In "mensuel − 2.5 j d'absence" the dash is found at byte 8 and takes 4 bytes with its space,
    // so the days start at byte 12. The closing words start at byte 15, which leaves "2.5".
    const std::size_t jours = debut + tiret.size();
    return t.traduire("mensuel − {1} j d'absence",
                      {{"1", std::string(detail.substr(jours, absence - jours))}});
  }
  // What stands before must be one word, the number. In "12 grosses unités × 150" it would be "12
  // grosses", part of a unit somebody named, and the text is left alone.
  if (const std::size_t i = detail.find(" unités × ");
      i != std::string_view::npos && i > 0 && detail.substr(0, i).find(' ') == std::string::npos) {
    const std::size_t taux = detail.find("× ", i) + std::string_view("× ").size();
    return t.traduire("{1} unités × {2}", {{"1", std::string(detail.substr(0, i))},
                                           {"2", std::string(detail.substr(taux))}});
  }
  // The same one-word condition as above keeps a named unit ending in "j" from being taken for
  // days.
  if (couper(detail, " j × ", avant, apres) && avant.find(' ') == std::string::npos) {
    return t.traduire("{1} j × {2}", {{"1", avant}, {"2", apres}});
  }
  return std::string(detail);
}

// The order of the additions is the order on the page. The framed notice depends on neither the
// payslip nor the scale, so previews and paid payslips both carry it.
std::string imprimerBulletin(const SalarieImprime& salarie, const Bulletin& bulletin,
                             const Bareme& bareme, const json& entreprise, const Traducteur& t) {
  std::string corps = entete(bulletin, entreprise, t);
  corps += "<p style=\"border:2px solid #8e4711;color:#8e4711;padding:6px\">" +
           texte("Bulletin simplifié, indicatif : barème non validé par un professionnel.", t) +
           "</p>";
  corps += ligneSalarie(salarie, t);
  corps += tableSalarie(bulletin, bareme, t);
  corps += tableEmployeur(bulletin, bareme, t);
  // The three counts are printed as present, half, absent, whereas JoursPaie holds them as
  // present, absent, half. They are named one by one here, so a change of order in either place
  // does no harm.
  corps += "<p><small>" +
           texte("Jours présents : {1} · demi-journées : {2} · absences : {3}", t,
                 {{"1", std::to_string(bulletin.jours.presents)},
                  {"2", std::to_string(bulletin.jours.demis)},
                  {"3", std::to_string(bulletin.jours.absents)}}) +
           "</small></p>";
  corps += piedDePage(bareme, t);
  corps += signatures(t);
  return pageImprimable(t.traduire("Bulletin de paie"), corps, StylePage::a4, t);
}

// Accented letters go too: in the default C locale isalnum refuses each of their bytes, so
// "BUL/2026 é:01" gives "BUL202601". The cast is needed because passing isalnum a negative char is
// undefined behaviour.
std::string referenceBulletin(std::string_view numero) {
  std::string reference;
  for (const char c : numero) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') reference += c;
  }
  return reference;
}

}  // namespace kelvo
