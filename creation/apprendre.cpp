// The learning cards, their read list and the printable user guide.
#include "creation/apprendre.hpp"

#include <algorithm>
#include <cctype>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"
#include "core/store.hpp"

namespace kelvo {

using nlohmann::json;

// Gives the one built-in list that the functions below walk, in the order the page receives it. It
// is built on the first call and lives until the program ends, so the pointers ficheApprendre
// hands out stay valid. A card's id is also what marquerFicheLue saves: changing one makes a card
// already read show as unread, while the old id stays in the saved list and counts for nothing.
const std::vector<FicheApprendre>& fichesApprendre() {
  // Neighbouring string literals join into one paragraph and a comma starts the next, so a lost
  // comma merges two paragraphs and still compiles. The figures of the "prix" card hang together:
  // 5 500 F over 240 pieces is 22,9 F each, and 30 % more makes 29,8 F, given as about 30 F.
  // Changing one of them means working out the others again.
  static const std::vector<FicheApprendre> fiches{
      {"separer",
       "👛",
       "Séparer l'argent de la maison et de l'entreprise",
       {"L'argent de la caisse appartient à l'entreprise. Quand vous en prenez pour la famille, "
        "notez-le comme « retrait personnel ».",
        "Un retrait personnel n'est pas une dépense de l'entreprise : il ne change pas le "
        "bénéfice, mais il diminue l'argent disponible.",
        "Fixez-vous un montant de retrait par semaine ou par mois : vous verrez vite si "
        "l'entreprise peut le supporter."}},
      {"benefice",
       "📈",
       "Calculer son vrai bénéfice",
       {"Bénéfice = ventes − coût des articles vendus − dépenses (loyer, transport, électricité…) "
        "− pertes.",
        "L'argent dans la caisse n'est pas le bénéfice : il contient aussi l'argent dû aux "
        "fournisseurs, et il ne compte pas les ventes à crédit pas encore payées.",
        "PELTO VUSK calcule le bénéfice tout seul dans Finances et montre le détail du calcul."}},
      {"prix",
       "🏷️",
       "Fixer son prix de vente",
       {"Commencez par le coût de revient : prix d'achat ou matières + transport + emballage, "
        "divisé par le nombre d'unités.",
        "Ajoutez votre majoration. Exemple : 240 kosai coûtent 5 500 F à préparer, soit 22,9 F "
        "l'unité. Avec 30 % de majoration, le prix est d'environ 30 F.",
        "Si le prix de vente est plus bas que le coût, chaque vente vous fait perdre de l'argent : "
        "vérifiez vos prix quand les matières augmentent."}},
      {"credit",
       "🤝",
       "Faire crédit sans se mettre en difficulté",
       {"Notez chaque vente à crédit avec le nom du client et une date de paiement.",
        "Fixez un plafond par client et relancez poliment dès que la date est dépassée : PELTO "
        "VUSK prépare les SMS de relance.",
        "Un crédit qui ne sera jamais payé est une perte : enregistrez-le pour que le bénéfice "
        "reste juste."}},
      {"stock",
       "📦",
       "Bien gérer son stock",
       {"Un stock trop petit fait rater des ventes. Un stock trop gros bloque l'argent et risque "
        "de s'abîmer.",
        "Indiquez un stock minimum pour chaque article : le logiciel vous alerte quand il faut "
        "racheter.",
        "Comptez votre stock régulièrement (inventaire) : les écarts montrent les pertes, la casse "
        "ou les vols."}},
      {"epargne",
       "🏦",
       "Mettre de l'argent de côté",
       {"Gardez une réserve pour les mauvais mois, les réparations et les grosses commandes : par "
        "exemple l'équivalent de deux ou trois mois de charges.",
        "Tontine, compte en banque, microfinance ou mobile money : chaque solution a ses "
        "avantages. Comparez les frais et la facilité de retrait.",
        "Ajoutez chaque compte dans Finances pour voir tout votre argent au même endroit."}},
      {"formaliser",
       "🏛️",
       "Pourquoi formaliser son activité",
       {"Une entreprise immatriculée peut répondre à des appels d'offres, travailler avec des "
        "entreprises et ouvrir un compte bancaire professionnel.",
        "Elle peut aussi présenter un dossier à une banque ou à un programme d'appui.",
        "Le module Création d'entreprise explique les étapes pas à pas."}},
      {"pret",
       "📘",
       "Préparer une demande de financement",
       {"Une banque regarde surtout trois choses : votre apport personnel, votre capacité à "
        "rembourser chaque mois, et le sérieux de vos chiffres.",
        "Le Plan d'affaires de PELTO VUSK prépare un dossier avec vos investissements, vos ventes "
        "prévues, votre trésorerie et votre seuil de rentabilité.",
        "Avant de signer, regardez le coût total du crédit (intérêts et frais) dans Banque & "
        "prêts."}},
  };
  return fiches;
}

// Compares ids exactly and returns a pointer into the static list, which the caller does not own.
// An unknown id gives nullptr, to be tested before use as marquerFicheLue does.
const FicheApprendre* ficheApprendre(std::string_view id) {
  for (const FicheApprendre& f : fichesApprendre()) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// One source stands for the whole set of cards, not one for each; vueApprendre shows it beside
// them.
const SourceFiche& sourceFichesApprendre() {
  // Static storage is what allows a reference to be returned.
  static constexpr SourceFiche source{"Afrique de l'Ouest", "2026-11-29",
                                      "Équipe KELVO, d'après les règles de gestion du logiciel",
                                      "En attente de relecture par un professionnel"};
  return source;
}

// Reads the saved ids in the order they were added, without checking them against the cards;
// nombreFichesLues does that when it counts. A Store with no saved value and a value that is not
// an array both give an empty list, that is, nothing read yet.
std::vector<std::string> lireFichesLues(const Store& store) {
  std::vector<std::string> lues;
  const std::optional<std::string> texte = store.texte(cles::fichesLues);
  if (!texte) return lues;
  const json lu = lireJsonBorne(*texte);
  if (!lu.is_array()) return lues;
  for (const json& x : lu) {
    // Asking a number for its text would throw, so other types are skipped: ["prix", 3, "stock"]
    // gives two ids.
    if (x.is_string()) lues.push_back(x.get<std::string>());
  }
  return lues;
}

// Walks the cards and not the saved list, so an id that matches no card, or one present twice,
// adds nothing and the result cannot exceed the number of cards. For {"prix", "prix", "xyz"} it is
// 1, not 3.
std::size_t nombreFichesLues(const std::vector<std::string>& lues) {
  std::size_t nombre = 0;
  for (const FicheApprendre& f : fichesApprendre()) {
    if (std::find(lues.begin(), lues.end(), f.id) != lues.end()) ++nombre;
  }
  return nombre;
}

// Adds the id to the read list, saves the list and returns it as it now stands. The id is checked
// before anything is read or written, so an unknown one raises ErreurMetier and leaves the saved
// list as it was.
std::vector<std::string> marquerFicheLue(Store& store, std::string_view id) {
  if (ficheApprendre(id) == nullptr) throw ErreurMetier("Fiche introuvable.");
  std::vector<std::string> lues = lireFichesLues(store);
  // A card opened again changes nothing: returning here avoids a write and keeps the id from
  // entering the list twice.
  if (std::find(lues.begin(), lues.end(), id) != lues.end()) return lues;
  lues.emplace_back(id);
  // What is saved is the list as lireFichesLues filtered it, plus the new id at the end; an
  // element it skipped is therefore not written back.
  enregistrer(store, cles::fichesLues, lues);
  return lues;
}

// Gathers in one object what the page needs. The read list is fetched once and serves the flag of
// each card, `lues` and `nombreLues`, so the three agree within one answer. `lues` goes out as
// saved and can be longer than `nombreLues` if it holds an id without a card, so progress is to be
// read as `nombreLues` out of `total`.
json vueApprendre(const Store& store, std::string_view aujourdhui) {
  const std::vector<std::string> lues = lireFichesLues(store);
  json fiches = json::array();
  for (const FicheApprendre& f : fichesApprendre()) {
    // Starting from json::array() makes a list without elements come out as [], where a plain json
    // value would be null.
    json paragraphes = json::array();
    for (std::string_view p : f.paragraphes) paragraphes.push_back(p);
    // A braced list made up of pairs that start with a text becomes a JSON object. `paragraphes`
    // can be moved because each turn of the loop builds a new one.
    fiches.push_back({{"id", f.id},
                      {"icone", f.icone},
                      {"titre", f.titre},
                      {"paragraphes", std::move(paragraphes)},
                      {"lue", std::find(lues.begin(), lues.end(), f.id) != lues.end()}});
  }
  // Braced elements are evaluated from left to right, and nombreFichesLues still needs the list
  // after `lues` has been placed, so that one is copied while `fiches`, not used again, is moved.
  return {{"fiches", std::move(fiches)},
          {"lues", lues},
          {"nombreLues", nombreFichesLues(lues)},
          {"total", fichesApprendre().size()},
          {"source", vueSourceFiche(sourceFichesApprendre(), aujourdhui)},
          {"professionnels", vueProfessionnels()}};
}

// Sections in printing order: imprimerGuide derives both number and colour from the position, so
// an insertion renumbers the sections after it and shifts their colours. The first text becomes
// the section's HTML id and must be unique in the page. Title, introduction and steps are handed
// to the translator exactly as written here, so rewording one changes the text it is asked for.
// Unlike the cards, this list is built at program start, so the static initialisers of another
// source file cannot count on it being filled.
const std::vector<SectionGuide> GUIDE{
    {"demarrer",
     "🚀",
     "Démarrer",
     "Installez PELTO VUSK sur votre ordinateur puis ouvrez-le : au premier démarrage, il vous "
     "demande le nom de votre entreprise.",
     {"Renseignez votre entreprise : son nom apparaît sur les reçus, factures et rapports.",
      "Choisissez votre langue (français, anglais, haoussa) et votre pays dans Paramètres."}},
    {"vendre",
     "🧾",
     "Vendre à la caisse",
     "La Caisse rapide enregistre une vente en quelques clics, au clavier ou avec une douchette "
     "code-barres.",
     {"Scannez l'article ou cliquez sur sa tuile : il s'ajoute au panier.",
      "Choisissez le mode de paiement. Si le client paie une partie, le reste devient un crédit à "
      "son nom.",
      "Validez : le reçu s'imprime et le stock baisse tout seul.",
      "Une erreur ? Annulez la vente dans Ventes & achats : elle reste visible, barrée."}},
    {"clients",
     "👥",
     "Clients, crédits et messages",
     "Suivez ce que chaque client vous doit et relancez-le poliment.",
     {"Clients & crédits montre le reste dû, l'échéance et les retards.",
      "« Encaisser » enregistre un remboursement : il s'impute sur la dette la plus ancienne.",
      "Messages aux clients prépare des SMS de relance, envoyés par le téléphone de l'entreprise "
      "avec KELVO Relais."}},
    {"stocker",
     "📦",
     "Stocks, achats et inventaire",
     "Le stock n'est jamais saisi à la main : il suit les achats, les ventes et les inventaires.",
     {"Créez vos articles dans le Catalogue, avec un stock minimum pour être alerté.",
      "Enregistrez vos achats dans Fournisseurs : le stock monte, la dette fournisseur aussi si "
      "vous payez plus tard.",
      "Faites un inventaire régulièrement : les écarts sont corrigés quand vous validez.",
      "Plusieurs magasins : transférez la marchandise de l'un à l'autre dans Stocks."}},
    {"compter",
     "💰",
     "Argent, bénéfice et comptabilité",
     "Finances regroupe la caisse, le mobile money et la banque, et calcule votre vrai bénéfice.",
     {"Notez chaque dépense avec sa catégorie, et l'argent pris pour la famille comme « retrait "
      "personnel ».",
      "Comptez la caisse de temps en temps : le logiciel enregistre l'écart.",
      "La comptabilité se remplit toute seule. Exportez le journal pour votre comptable.",
      "Importez le relevé de la banque pour vérifier que tout correspond.",
      "Banque & prêts suit vos échéances ; Impôts & échéances rappelle les dates limites."}},
    {"creer",
     "💡",
     "Créer son entreprise",
     "Du projet à l'entreprise immatriculée, avec un dossier pour la banque.",
     {"Mon projet propose des idées d'activité et calcule ce qu'il faut pour démarrer.",
      "Création d'entreprise conseille une forme juridique et suit les démarches une à une.",
      "Le Plan d'affaires calcule le résultat, la trésorerie et le seuil de rentabilité, puis "
      "imprime le dossier de financement.",
      "Rangez vos papiers (RCCM, NIF, bail…) dans le coffre-fort : vous êtes prévenu avant leur "
      "expiration."}},
    {"equipe",
     // The office worker with a skin tone needs the zero-width joiner, invisible in source.
     "\U0001F9D1\U0001F3FE\u200D\U0001F4BC",
     "Équipe et paie",
     "Gérez vos employés, leurs présences, leurs avances et leur paie.",
     {"Ajoutez chaque employé : payé au mois, à la journée ou à la tâche.",
      "Notez les présences d'un clic dans la grille du mois.",
      "Une avance sort de la caisse et sera retenue sur la paie suivante.",
      "Dans Paie, cliquez sur « Payer » : le salaire sort de la caisse et le bulletin s'imprime. "
      "Le barème est indicatif : faites-le vérifier."}},
    {"analyser",
     "📊",
     "Analyser et décider",
     "Vos chiffres deviennent des repères pour décider.",
     {"Analyses montre les marges par article, les meilleurs clients et le stock qui ne se vend "
      "pas.",
      "Le Conseiller KELVO signale ce qui mérite votre attention.",
      "Prévisions estime l'argent disponible dans 3 et 12 mois, avec plusieurs scénarios.",
      "États SYSCOHADA prépare le compte de résultat et le bilan pour votre comptable."}},
    {"securite",
     "🔐",
     "Utilisateurs et sécurité",
     "Chaque personne a son code PIN et ne voit que ce que son rôle permet.",
     {"Dans Utilisateurs & rôles, donnez d'abord un code PIN au propriétaire. Notez le code de "
      "secours affiché.",
      "Ajoutez vos vendeurs, gérant ou comptable avec leur rôle et leur code PIN.",
      "Le logiciel se verrouille seul après quelques minutes sans activité.",
      "Un vendeur ne voit ni le bénéfice, ni les coûts, ni les salaires, et ne peut rien "
      "annuler."}},
    {"sauvegarder",
     "💾",
     "Sauvegardes",
     "Vos données restent sur votre ordinateur. Faites des sauvegardes.",
     {"Le logiciel fait une sauvegarde automatique chaque jour dans le dossier Documents.",
      "Dans Paramètres, « Sauvegarder maintenant » crée un fichier à copier sur une clé USB.",
      "Ajoutez un mot de passe : la sauvegarde est alors chiffrée et illisible sans lui. Ne "
      "l'oubliez pas.",
      "En cas de panne, installez le logiciel sur un autre ordinateur et restaurez la "
      "sauvegarde."}},
    {"aide",
     "🤝",
     "Besoin d'aide ?",
     "Les fiches juridiques et les barèmes sont indicatifs : faites-les confirmer par un "
     "professionnel.",
     {"Les fiches Apprendre expliquent en 2 minutes les bons réflexes de gestion.",
      "Le bouton « Parler à un professionnel » liste les interlocuteurs utiles."}},
};

namespace {

// Printed as it stands in every language: it does not go through the translator. The logo's
// alternative text spells the name out separately.
constexpr std::string_view kMarque = "PELTO VUSK";

// Sections take these colours in turn: blue, orange, green, brown.
constexpr std::array<std::string_view, 4> kCouleursSections{"#016aa8", "#b85c00", "#047036",
                                                            "#8e4711"};

// Returns the whole style sheet as text, to be placed inside the page: the fixed rules first, then
// the section colours, generated from kCouleursSections. On A4, 210 mm less two margins of 16 mm
// leaves 178 mm, so the 180 mm limit on the body matters on screen, not on paper.
std::string styleGuide() {
  // Browsers tend to drop backgrounds when printing, and the white section numbers would then
  // vanish on white paper; print-color-adjust:exact keeps the discs behind them. break-inside,
  // with its older spelling page-break-inside, asks that a section not be cut between two pages.
  // The band on the cover has four colours of its own, so changing kCouleursSections leaves it as
  // it is.
  std::string s =
      "@page{size:A4;margin:16mm}"
      "*{box-sizing:border-box}"
      "body{font-family:system-ui,-apple-system,'Segoe UI',Roboto,Arial,sans-serif;"
      "font-size:13px;color:#1b2129;max-width:180mm;margin:0 auto;line-height:1.55;"
      "-webkit-print-color-adjust:exact;print-color-adjust:exact}"
      ".couverture{text-align:center;padding:24px 0 18px;margin-bottom:22px}"
      ".couverture img{display:block;width:150px;height:auto;margin:0 auto 10px}"
      ".couverture h1{font-size:28px;margin:0 0 6px;line-height:1.2}"
      ".sousTitre{color:#5f6773;font-size:15px;margin:0 0 6px}"
      ".version{color:#5f6773;margin:0 0 14px}"
      ".bande{display:flex;height:4px}"
      ".bande span{flex:1}"
      ".bande span:nth-child(1){background:#0180cb}"
      ".bande span:nth-child(2){background:#fb8d1a}"
      ".bande span:nth-child(3){background:#047036}"
      ".bande span:nth-child(4){background:#8e4711}"
      "section{border:1px solid #e1e4e8;border-radius:12px;padding:12px 16px;margin:0 0 14px;"
      "break-inside:avoid;page-break-inside:avoid}"
      "section h2{display:flex;align-items:center;gap:8px;font-size:17px;margin:0 0 6px}"
      ".numero{display:inline-flex;align-items:center;justify-content:center;width:24px;"
      "height:24px;border-radius:50%;color:#fff;font-size:13px;flex:none}"
      ".intro{font-weight:bold;margin:0 0 6px}"
      "ol{margin:0;padding-left:22px}"
      "footer{margin-top:18px;padding-top:8px;border-top:1px solid #e1e4e8;color:#5f6773;"
      "text-align:center;font-size:12px}"
      ".imprimer{text-align:center;margin:16px 0}"
      ".imprimer button{font:inherit;padding:8px 20px;border-radius:8px;border:1px solid #016aa8;"
      "background:#016aa8;color:#fff;cursor:pointer}"
      "@media print{.imprimer{display:none}}";
  // The class number is the index in the array, and imprimerGuide gives a section the remainder of
  // its position by the same size, so a colour added to the array is picked up on both sides. For
  // i = 1 this writes ".c1 h2{color:#b85c00}.c1 .numero{background:#b85c00}".
  for (std::size_t i = 0; i < kCouleursSections.size(); ++i) {
    // Copied into a string because a string_view cannot be joined with +.
    const std::string couleur(kCouleursSections[i]);
    const std::string classe = ".c" + std::to_string(i);
    s += classe + " h2{color:" + couleur + "}" + classe + " .numero{background:" + couleur + "}";
  }
  return s;
}

}  // namespace

// Puts the language code in capitals after a fixed prefix: "fr" gives "GUI-FR", and an empty code
// gives the prefix alone.
std::string referenceGuide(std::string_view langue) {
  std::string reference = "GUI-";
  // toupper is undefined for negative values other than EOF, and a plain char may be negative,
  // hence the cast to unsigned char. The work goes byte by byte, which suits plain ASCII codes.
  for (char c : langue) reference += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return reference;
}

// Builds the complete page in one string, from the head to the print button. Texts from GUIDE are
// translated first and escaped afterwards: the translator must receive them as written there, and
// the escaping must cover whatever it returns. Anything added to the page should keep that order.
std::string imprimerGuide(const Traducteur& t) {
  // Kept unescaped, because it is joined to other text before each escaping; escaping it here as
  // well would turn an "&" into "&amp;amp;" in the page.
  const std::string titre = t.traduire(GUIDE_TITRE);
  const std::string version(kVersionGuide);
  const std::string marque(kMarque);
  // The charset stands before the title, which already holds a dash outside ASCII, and within the
  // first 1024 bytes, where browsers look for it.
  std::string html = "<!doctype html><html lang=\"" + echapperHtml(t.langue()) +
                     "\"><head><meta charset=\"utf-8\"><title>" +
                     echapperHtml(titre + " – " + marque) + "</title><style>" + styleGuide() +
                     "</style></head><body><header class=\"couverture\">";
  // Without a logo the whole image is left out, since an empty src would leave a broken picture on
  // the cover.
  if (!logoImprimable().empty()) {
    html +=
        "<img class=\"logo\" alt=\"PELTO VUSK\" src=\"" + echapperHtml(logoImprimable()) + "\">";
  }
  // The four empty spans answer the four nth-child rules of the style; flex:1 gives each a quarter
  // of the band's width.
  html += "<h1>" + echapperHtml(titre) + "</h1><p class=\"sousTitre\">" +
          echapperHtml(t.traduire(GUIDE_SOUS_TITRE)) + "</p><p class=\"version\">" +
          echapperHtml(marque + " " + version) +
          "</p><div class=\"bande\"><span></span><span></span><span></span><span></span></div>"
          "</header><main>";
  // The index is needed for both the number and the colour: the fifth section has i = 4, so it
  // shows 5 and takes class c0, the first colour again.
  for (std::size_t i = 0; i < GUIDE.size(); ++i) {
    const SectionGuide& s = GUIDE[i];
    // The id also serves as an anchor, so a link ending in #vendre opens the guide at that
    // section.
    html += "<section id=\"" + echapperHtml(s.id) + "\" class=\"c" +
            std::to_string(i % kCouleursSections.size()) + "\"><h2><span class=\"numero\">" +
            std::to_string(i + 1) + "</span><span>" + echapperHtml(s.icone) + "</span><span>" +
            echapperHtml(t.traduire(s.titre)) + "</span></h2><p class=\"intro\">" +
            echapperHtml(t.traduire(s.intro)) + "</p><ol>";
    // The steps sit in an ordered list and the browser numbers them, so the texts in GUIDE carry
    // no number of their own.
    for (std::string_view etape : s.etapes) {
      html += "<li>" + echapperHtml(t.traduire(etape)) + "</li>";
    }
    html += "</ol></section>";
  }
  // The button serves the page open on screen; the style's print rule hides it on paper, which
  // leaves the footer as the last thing printed.
  html += "</main><footer>" + echapperHtml(marque + " · " + titre + " · " + version) +
          "</footer><p class=\"imprimer\"><button type=\"button\" onclick=\"window.print()\">" +
          echapperHtml(t.traduire("Imprimer")) + "</button></p></body></html>";
  return html;
}

}  // namespace kelvo
