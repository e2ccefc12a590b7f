/*
 * Builds the base records of a generated shop (stores, suppliers, articles, clients) from built-in
 * lists, the parameters and one stream of draws. genererReferentiel fills a single Referentiel in
 * steps: stores, suppliers, articles, the demand and thresholds worked out from the articles'
 * weights, clients, and the identifiers last, once the lists have their final order. The steps
 * between the stores and the identifiers share the same Hasard, so adding or moving a draw changes
 * what is generated after it. Articles point to their supplier by index, and the running sums and
 * arrival times run parallel to their lists.
 */
#include "outils/generateur_referentiel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include "core/horloge.hpp"
#include "core/montants.hpp"

namespace kelvo {

namespace {

// Being 64-bit matters: forty days in milliseconds, as used below, is about 3.5 billion and would
// overflow a 32-bit integer.
constexpr std::int64_t kJourMs = 86'400'000;

// One way a product is sold. The unit also has an effect on the article: "kg" and "L" make it one
// sold by weight.
struct Format {
  const char* nom;
  const char* unite;
  std::int64_t prix;
};
// The category is more than a label: fournisseurDe compares its exact text, accents included, to
// choose the supplier, and a category it does not know goes to a general wholesaler.
struct Famille {
  const char* nom;
  const char* categorie;
  std::vector<Format> formats;
};

// What a neighbourhood shop of the Sahel sells, with its usual prices in FCFA.
const std::vector<Famille>& familles() {
  // Built on the first call and shared afterwards. The order counts, since genererArticles reads
  // from the top and stops when it has enough: for 10 articles it makes one service and 9 stocked
  // articles, which ends at the second format of "Maïs".
  static const std::vector<Famille> liste{
      {"Riz parfumé",
       "céréales",
       {{"5 kg", "sac", 4200}, {"25 kg", "sac", 18500}, {"50 kg", "sac", 36000}}},
      {"Riz local", "céréales", {{"25 kg", "sac", 15000}, {"au détail", "kg", 650}}},
      {"Mil", "céréales", {{"au détail", "kg", 350}, {"100 kg", "sac", 32000}}},
      {"Maïs", "céréales", {{"au détail", "kg", 300}, {"50 kg", "sac", 14000}}},
      {"Farine de blé", "céréales", {{"1 kg", "paquet", 750}, {"50 kg", "sac", 26000}}},
      {"Sucre en poudre", "épicerie", {{"1 kg", "paquet", 800}, {"50 kg", "sac", 33000}}},
      {"Sucre en morceaux", "épicerie", {{"1 kg", "boîte", 1000}}},
      {"Huile végétale",
       "épicerie",
       {{"1 L", "bouteille", 1300}, {"5 L", "bidon", 6000}, {"20 L", "bidon", 22500}}},
      {"Lait en poudre", "épicerie", {{"400 g", "boîte", 2600}, {"2,5 kg", "sac", 13500}}},
      {"Lait concentré sucré", "épicerie", {{"397 g", "boîte", 700}}},
      {"Concentré de tomate",
       "épicerie",
       {{"70 g", "boîte", 150}, {"400 g", "boîte", 700}, {"2,2 kg", "boîte", 3500}}},
      {"Pâtes spaghetti", "épicerie", {{"500 g", "paquet", 450}, {"carton de 20", "carton", 8500}}},
      {"Macaronis", "épicerie", {{"500 g", "paquet", 450}}},
      {"Sardines à l'huile",
       "conserves",
       {{"125 g", "boîte", 450}, {"carton de 50", "carton", 21000}}},
      {"Cubes d'assaisonnement",
       "épicerie",
       {{"boîte de 100", "boîte", 2500}, {"à l'unité", "pièce", 25}}},
      {"Sel iodé", "épicerie", {{"1 kg", "paquet", 250}}},
      {"Thé vert", "boissons", {{"25 g", "paquet", 300}, {"carton de 100", "carton", 27000}}},
      {"Café soluble", "boissons", {{"50 g", "boîte", 1500}}},
      {"Eau minérale", "boissons", {{"1,5 L", "bouteille", 400}, {"pack de 6", "pack", 2200}}},
      {"Boisson gazeuse",
       "boissons",
       {{"33 cl", "canette", 400}, {"1,5 L", "bouteille", 900}, {"casier de 24", "casier", 8500}}},
      {"Jus de bissap", "boissons", {{"1 L", "bouteille", 700}}},
      {"Biscuits", "épicerie", {{"paquet", "paquet", 200}, {"carton de 48", "carton", 8500}}},
      {"Bonbons", "épicerie", {{"sachet", "sachet", 500}}},
      {"Savon de ménage", "hygiène", {{"200 g", "pièce", 250}, {"carton de 72", "carton", 16000}}},
      {"Savon de toilette", "hygiène", {{"125 g", "pièce", 400}}},
      {"Lessive en poudre", "hygiène", {{"500 g", "sachet", 800}, {"5 kg", "seau", 7000}}},
      {"Eau de javel", "hygiène", {{"1 L", "bouteille", 600}}},
      {"Dentifrice", "hygiène", {{"100 ml", "tube", 700}}},
      {"Papier hygiénique",
       "hygiène",
       {{"rouleau", "pièce", 250}, {"paquet de 10", "paquet", 2300}}},
      {"Couches bébé", "hygiène", {{"paquet de 30", "paquet", 4500}}},
      {"Allumettes", "ménage", {{"boîte", "boîte", 25}, {"paquet de 10", "paquet", 225}}},
      {"Bougies", "ménage", {{"paquet de 6", "paquet", 600}}},
      {"Piles", "ménage", {{"AA par 2", "paquet", 500}, {"R20 par 2", "paquet", 700}}},
      {"Ampoule LED", "ménage", {{"9 W", "pièce", 1000}}},
      {"Torche rechargeable", "ménage", {{"modèle courant", "pièce", 3500}}},
      {"Gaz butane", "énergie", {{"6 kg", "bouteille", 3750}, {"12 kg", "bouteille", 7500}}},
      {"Charbon de bois", "énergie", {{"sac", "sac", 3000}}},
      {"Pétrole lampant", "énergie", {{"au litre", "L", 550}}},
      {"Oignons", "produits frais", {{"au détail", "kg", 500}, {"sac de 25 kg", "sac", 10000}}},
      {"Pommes de terre", "produits frais", {{"au détail", "kg", 600}}},
      {"Arachides décortiquées", "produits frais", {{"au détail", "kg", 900}}},
      {"Niébé", "produits frais", {{"au détail", "kg", 700}}},
      {"Œufs", "produits frais", {{"plateau de 30", "plateau", 3000}, {"à l'unité", "pièce", 100}}},
      {"Pain", "produits frais", {{"baguette", "pièce", 150}}},
      {"Ciment", "quincaillerie", {{"50 kg", "sac", 5500}}},
      {"Pointes", "quincaillerie", {{"au détail", "kg", 1200}}},
      {"Seau plastique", "quincaillerie", {{"10 L", "pièce", 1500}}},
      {"Cahier", "papeterie", {{"100 pages", "pièce", 250}, {"200 pages", "pièce", 450}}},
      {"Stylo à bille", "papeterie", {{"bleu", "pièce", 100}, {"boîte de 50", "boîte", 4000}}},
      {"Carte de recharge", "téléphonie", {{"1 000 F", "pièce", 1000}, {"5 000 F", "pièce", 5000}}},
  };
  return liste;
}

// One suffix for each pass over the families; the first is empty, so the plain names come first.
// The leading space is part of the text, and articleDeFamille compares " Premium" and " Éco"
// exactly.
const std::vector<std::string> kGammes{"", " Sahel", " Import", " Premium", " Éco", " Familial"};

struct ServiceType {
  const char* nom;
  std::int64_t prix;
};
// These prices are copied as they are, without the rounding or the variation applied to the
// stocked articles.
const std::vector<ServiceType> kServices{{"Livraison à domicile", 1000},
                                         {"Transfert d'argent (frais)", 500},
                                         {"Photocopie", 50},
                                         {"Impression de document", 100},
                                         {"Recharge de batterie", 200}};

const std::vector<std::string> kPrenoms{
    "Awa",       "Moussa",   "Fatouma",    "Ibrahim",  "Aïchatou", "Hadiza",
    "Abdoulaye", "Mariama",  "Souleymane", "Zeinabou", "Hamidou",  "Rabi",
    "Issa",      "Halima",   "Boubacar",   "Safiatou", "Oumarou",  "Ramatou",
    "Amadou",    "Balkissa", "Seydou",     "Nafissa",  "Adamou",   "Salamatou",
    "Idrissa",   "Habsatou", "Mahamadou",  "Kadidia",  "Yacouba",  "Aminatou"};
const std::vector<std::string> kNoms{
    "Diallo",  "Issoufou", "Maïga",   "Abdou",   "Hamani", "Moussa",   "Boubacar", "Garba",
    "Ousmane", "Sani",     "Harouna", "Seydou",  "Touré",  "Traoré",   "Kanté",    "Mahamane",
    "Idrissa", "Saley",    "Yacouba", "Hassane", "Djibo",  "Kountché", "Amadou",   "Soumana",
    "Zakari",  "Tahirou",  "Adamou",  "Laouali", "Nouhou", "Oumarou"};
const std::vector<std::string> kQuartiers{"Lazaret",    "Yantala",  "Koira Kano",   "Talladjé",
                                          "Banifandou", "Gamkallé", "Dar es Salam", "Kouara Kano",
                                          "Plateau",    "Wadata"};
const std::vector<std::string> kMetiers{"Boutique", "Restaurant",   "Quincaillerie", "Cantine",
                                        "Maquis",   "Alimentation", "Atelier",       "Salon"};

// The digit 9 appears twice among the four choices, so about half of the numbers start with it.
// Nothing checks that two records have different numbers.
std::string telephoneGenere(Hasard& hasard) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "+227 %d%d %02d %02d %02d",
                static_cast<int>(hasard.parmi(std::vector<int>{9, 8, 9, 7})),
                static_cast<int>(hasard.sous(10)), static_cast<int>(hasard.sous(100)),
                static_cast<int>(hasard.sous(100)), static_cast<int>(hasard.sous(100)));
  return texte;
}

// A valid EAN-13: 12 digits and their check digit.
std::string ean13(std::uint64_t douze) {
  std::string texte = std::to_string(douze);
  int somme = 0;
  // The weights 1 and 3 alternate from the left, which is right only for an input of exactly 12
  // digits. For 615000007919 the sum is 6 + 3 + 5 + 7 + 27 + 1 + 27 = 76.
  for (std::size_t i = 0; i < texte.size(); ++i) somme += (texte[i] - '0') * (i % 2 == 0 ? 1 : 3);
  // A sum of 76 gives the check digit 4; the outer modulo turns 10 into 0 when the sum is already
  // a multiple of ten.
  return texte + std::to_string((10 - somme % 10) % 10);
}

// Four digits are a minimum width: rank 7 gives ART-0007 and rank 12345 gives ART-12345, so codes
// sort as text in rank order only up to 9999.
std::string codeNumerote(const char* prefixe, std::size_t rang) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "%s-%04zu", prefixe, rang);
  return texte;
}

// A price as shops write them: a multiple of 25 below 1 000, of 50 above.
std::int64_t prixRond(double x) {
  // Both steps meet at 1 000, so the rounding never reverses the order of two prices: 990 goes up
  // to 1 000 and 1 010 comes down to it.
  const double pas = x < 1000 ? 25 : 50;
  // The floor keeps a very small amount from being rounded to a price of zero.
  return std::max<std::int64_t>(25, arrondirMontant(std::round(x / pas) * pas));
}

// Adds the stores and, in parallel, the running sums of their shares of the sales. At least one
// store is made, even when the parameter is zero or negative.
void genererMagasins(Referentiel& r, const ParametresBoutique& p) {
  const std::vector<std::string> noms{"Boutique du marché", "Dépôt de Yantala",
                                      "Kiosque de la gare", "Dépôt du quartier",
                                      "Boutique de Wadata"};
  const int nombre = std::max(1, p.nombreMagasins);
  for (int i = 0; i < nombre; ++i) {
    Magasin m;
    // The main store keeps its constant identifier, so fixerIdentifiants starts at index 1 and
    // fills only the empty ones.
    m.id = i == 0 ? std::string(kMagasinPrincipal) : std::string();  // drawn with the others
    char code[16];
    std::snprintf(code, sizeof code, "MAG-%02d", i + 1);
    m.code = code;
    m.nom = i == 0 ? "Magasin principal"
                   : (static_cast<std::size_t>(i - 1) < noms.size()
                          ? noms[static_cast<std::size_t>(i - 1)]
                          : "Magasin " + std::to_string(i + 1));
    r.magasins.push_back(std::move(m));
  }
  // The main store sells most; the others share the rest.
  double cumul = 0;
  for (int i = 0; i < nombre; ++i) {
    // Three stores give the sums 0.6, 0.8 and 1.0. A single store takes the whole share, and the
    // division by nombre - 1 is reached only from the second store on, so it never divides by
    // zero.
    cumul += i == 0 ? (nombre == 1 ? 1.0 : 0.6) : 0.4 / (nombre - 1);
    r.cumulMagasins.push_back(cumul);
  }
}

void genererFournisseurs(Referentiel& r, std::int64_t debutMs, Hasard& hasard) {
  // The position of each name is fixed by fournisseurDe, which returns indexes into this list:
  // insert at the end, or change the indexes there too.
  const std::vector<std::string> noms{
      "Grossiste du Grand Marché", "Ets Garba et Fils",   "Comptoir Sahel Alimentation",
      "Dépôt Boissons du Fleuve",  "Ets Issoufou Import", "Société Hygiène Plus",
      "Quincaillerie Moderne",     "Maraîchers de Saga",  "Distribution Gaz du Niger",
      "Librairie Papeterie Alfa",  "Ets Touré Commerce",  "Coopérative des céréaliers"};
  for (std::size_t i = 0; i < noms.size(); ++i) {
    Fournisseur f;
    f.code = codeNumerote("FOU", i + 1);
    f.nom = noms[i];
    f.telephone = telephoneGenere(hasard);
    f.adresse = hasard.chance(0.7) ? "Niamey, " + hasard.parmi(kQuartiers) : "";
    // Created an hour apart from forty days before the start, so all twelve exist before the first
    // article, which is dated thirty days before it.
    f.creeLe = isoUtc(debutMs - 40 * kJourMs + static_cast<std::int64_t>(i) * 3'600'000);
    r.fournisseurs.push_back(std::move(f));
  }
}

// The supplier of an article: the one whose trade matches its category.
std::size_t fournisseurDe(std::string_view categorie, Hasard& hasard) {
  // The result is an index into the names of genererFournisseurs, such as 3 for the drinks depot.
  // Only cereals and the general case below use a draw.
  if (categorie == "boissons") return 3;
  if (categorie == "hygiène") return 5;
  if (categorie == "quincaillerie" || categorie == "ménage") return 6;
  if (categorie == "produits frais") return 7;
  if (categorie == "énergie") return 8;
  if (categorie == "papeterie" || categorie == "téléphonie") return 9;
  if (categorie == "céréales") return hasard.chance(0.5) ? 11 : 0;
  const std::size_t generalistes[]{0, 1, 2, 4, 10};
  return generalistes[hasard.sous(5)];
}

// Makes one stocked article from a family, a format and a range suffix. Its code, weight, barcode
// and creation date are left to genererArticles, because they depend on its place after the
// mixing.
ArticleGenere articleDeFamille(const Famille& famille, const Format& format,
                               const std::string& gamme, Hasard& hasard) {
  ArticleGenere a;
  a.fiche.nom = std::string(famille.nom) + " " + format.nom + gamme;
  a.fiche.categorie = famille.categorie;
  a.fiche.unite = format.unite;
  // Premium and Éco have a fixed factor and take no draw; the other ranges vary a little around
  // the usual price.
  const double facteur = gamme == " Premium" ? 1.15
                         : gamme == " Éco"   ? 0.9
                                             : hasard.reel(0.95, 1.08);
  // Riz parfumé 5 kg Premium: 4200 × 1.15 = 4830, rounded to 4850.
  a.fiche.prixVente = prixRond(static_cast<double>(format.prix) * facteur);
  // Taken from the rounded selling price, so the cost can equal it but not exceed it. With 4850
  // and a ratio of 0.8, 3880 becomes 3900; an article at 25 also costs 25, the lowest price.
  a.fiche.prixAchat = prixRond(static_cast<double>(a.fiche.prixVente) * hasard.reel(0.72, 0.86));
  // Format holds C strings, and == between those would compare addresses; the string_view makes it
  // compare the text.
  a.auPoids = std::string_view(format.unite) == "kg" || std::string_view(format.unite) == "L";
  a.fournisseur = fournisseurDe(famille.categorie, hasard);
  return a;
}

// Makes exactly the wanted number of articles, services included, then mixes them and gives each
// its popularity, code, barcode and date. Fills r.cumulArticles in the same order as r.articles,
// so neither may be reordered alone afterwards.
void genererArticles(Referentiel& r, const ParametresBoutique& p, std::int64_t debutMs,
                     Hasard& hasard) {
  const std::size_t voulu = static_cast<std::size_t>(std::max(1, p.nombreArticles));
  // One service per 40 articles, from 1 to 5: 100 articles give 2 services and 98 stocked ones. A
  // request for a single article gives just one service.
  const std::size_t services =
      std::min<std::size_t>(kServices.size(), std::max<std::size_t>(1, voulu / 40));
  std::vector<ArticleGenere> stockes;
  for (std::size_t g = 0; stockes.size() + services < voulu; ++g) {
    for (const Famille& famille : familles()) {
      for (const Format& format : famille.formats) {
        // Leaves only the loop over the formats; the remaining families then stop here at once,
        // and the outer condition ends the passes.
        if (stockes.size() + services >= voulu) break;
        stockes.push_back(articleDeFamille(
            famille, format, g < kGammes.size() ? kGammes[g] : " n°" + std::to_string(g), hasard));
      }
    }
  }
  // Services get no purchase price, supplier choice or weight flag here; these members keep their
  // defaults.
  for (std::size_t i = 0; i < services; ++i) {
    ArticleGenere a;
    a.fiche.nom = kServices[i].nom;
    a.fiche.type = std::string(kTypeService);
    a.fiche.categorie = "services";
    a.fiche.unite = "pièce";
    a.fiche.prixVente = kServices[i].prix;
    stockes.push_back(std::move(a));
  }
  // Mixed so that codes do not follow the families; popularity falls off with the rank.
  for (std::size_t i = stockes.size(); i > 1; --i)
    std::swap(stockes[i - 1], stockes[hasard.sous(i)]);
  // A second shuffle, independent of the first, hands out the popularity ranks, so that a low code
  // does not mean a popular article.
  std::vector<std::size_t> rangs(stockes.size());
  for (std::size_t i = 0; i < rangs.size(); ++i) rangs[i] = i;
  for (std::size_t i = rangs.size(); i > 1; --i) std::swap(rangs[i - 1], rangs[hasard.sous(i)]);
  double somme = 0;
  for (std::size_t i = 0; i < stockes.size(); ++i) {
    ArticleGenere& a = stockes[i];
    // Rank 0 weighs about 0.287 and rank 99 about 0.015, some nineteen times less. Adding 4
    // softens the top of the curve, so that the first few articles do not take nearly all the
    // sales.
    a.poids = 1.0 / std::pow(static_cast<double>(rangs[i]) + 4.0, 0.9);
    if (!a.fiche.estStocke()) a.poids *= 0.3;
    somme += a.poids;
    a.fiche.code = codeNumerote("ART", i + 1);
    // Each article has its own band of numbers: the step of 7 919 is larger than the draw, which
    // stays below 7 000, so two barcodes cannot be equal. Articles that are not stocked have none
    // and use no draw.
    a.fiche.codeBarres = a.fiche.estStocke() && hasard.chance(0.88)
                             ? ean13(615'000'000'000ULL + 7'919ULL * (i + 1) + hasard.sous(7'000))
                             : "";
    a.fiche.creeLe = isoUtc(debutMs - 30 * kJourMs + static_cast<std::int64_t>(i) * 60'000);
    // The sum so far, not the weight itself: this is the increasing form that selonCumul expects.
    r.cumulArticles.push_back(somme);
  }
  r.articles = std::move(stockes);
}

// Must run after genererArticles, whose last running sum is the total of the weights. Dividing a
// weight by it gives the article's share of the lines sold.
void fixerDemandeEtSeuils(Referentiel& r, const ParametresBoutique& p, Hasard& hasard) {
  const double somme = r.cumulArticles.back();
  for (ArticleGenere& a : r.articles) {
    const double quantiteMoyenne = a.auPoids ? 1.8 : 1.5;
    // Sales a day × lines per sale × the article's share × the usual quantity on a line, over all
    // the stores together. Articles that are not stocked get a demand too, but no thresholds.
    a.parJour = p.ventesParJour * kLignesParVente * a.poids / somme * quantiteMoyenne;
    if (!a.fiche.estStocke()) continue;
    // The alert threshold covers three days of the main store's trade; some have none.
    if (hasard.chance(0.85)) {
      // A demand of 5 a day gives 5 × 0.6 × 3 = 9, and a maximum of 45 when one is drawn. The
      // floor of 2 serves slow articles.
      a.fiche.stockMin = std::max(2.0, std::ceil(a.parJour * 0.6 * 3));
      a.fiche.stockMax = hasard.chance(0.6) ? std::ceil(a.fiche.stockMin * 5) : 0;
    }
  }
}

// Draws names until one is new, recording it in pris. The plain combinations number 1 140, so a
// long list of clients is bound to meet repeats; later tries add a district, then the client's
// number.
std::string nomDeClient(std::size_t i, Hasard& hasard, std::set<std::string>& pris) {
  for (int essai = 0;; ++essai) {
    std::string nom = hasard.chance(0.12) ? hasard.parmi(kMetiers) + " " + hasard.parmi(kPrenoms)
                                          : hasard.parmi(kPrenoms) + " " + hasard.parmi(kNoms);
    if (essai > 3) nom += " (" + hasard.parmi(kQuartiers) + ")";
    // This ends the loop: the number belongs to this client alone, so the tenth try cannot meet a
    // name already taken.
    if (essai > 8) nom += " " + std::to_string(i + 1);
    if (pris.insert(nom).second) return nom;
  }
}

// Appends clients and their arrival times together, so the same index serves both lists. The
// arrivals never go backwards as long as finMs is not before debutMs.
void genererClients(Referentiel& r, const ParametresBoutique& p, std::int64_t debutMs,
                    std::int64_t finMs, Hasard& hasard) {
  const std::size_t nombre = static_cast<std::size_t>(std::max(0, p.nombreClients));
  // A third of the clients were known before the history starts; the others come in steadily.
  const std::size_t anciens = nombre / 3;
  std::set<std::string> pris;
  const std::vector<double> plafonds{0, 0, 0, 0, 25'000, 50'000, 50'000, 100'000, 200'000, 500'000};
  for (std::size_t i = 0; i < nombre; ++i) {
    // With 300 clients, the first 100 arrive six hours apart, from 25 days before the start;
    // client 100 arrives at the start itself and the last one at 199/201 of the period. The test
    // on i also keeps the unsigned subtractions from wrapping.
    const std::int64_t arrivee =
        i < anciens
            ? debutMs - static_cast<std::int64_t>(anciens - i) * 6 * 3'600'000
            : debutMs + static_cast<std::int64_t>(static_cast<double>(finMs - debutMs) *
                                                  static_cast<double>(i - anciens) /
                                                  static_cast<double>(nombre - anciens + 1));
    Client c;
    c.code = codeNumerote("CLI", i + 1);
    c.nom = nomDeClient(i, hasard, pris);
    c.telephone = hasard.chance(0.85) ? telephoneGenere(hasard) : "";
    c.adresse = hasard.chance(0.5) ? hasard.parmi(kQuartiers) : "";
    // Equal draws over ten entries, so the repeats are weights: four in ten clients get 0 and two
    // in ten get 50 000.
    c.plafond = hasard.parmi(plafonds);
    c.note = hasard.chance(0.05) ? "Client fidèle, paie en fin de mois" : "";
    c.creeLe = isoUtc(arrivee);
    r.clients.push_back(std::move(c));
    r.arriveeClients.push_back(arrivee);
  }
}

// The rank is the index in the list, so this must follow the last reordering. It takes no draws,
// and the separate kinds let every list count from its own start.
void fixerIdentifiants(Referentiel& r, std::uint64_t graine) {
  for (std::size_t i = 1; i < r.magasins.size(); ++i) {
    r.magasins[i].id = identifiantGenere(graine, GenreId::magasin, i);
  }
  for (std::size_t i = 0; i < r.articles.size(); ++i) {
    r.articles[i].fiche.id = identifiantGenere(graine, GenreId::article, i);
  }
  for (std::size_t i = 0; i < r.clients.size(); ++i) {
    r.clients[i].id = identifiantGenere(graine, GenreId::client, i);
  }
  for (std::size_t i = 0; i < r.fournisseurs.size(); ++i) {
    r.fournisseurs[i].id = identifiantGenere(graine, GenreId::fournisseur, i);
  }
}

}  // namespace

Referentiel genererReferentiel(const ParametresBoutique& p, std::int64_t debutMs,
                               std::int64_t finMs, Hasard& hasard) {
  Referentiel r;
  // Drawn once and kept, because the shop's name and the person in charge must agree.
  const std::string responsable = hasard.parmi(kPrenoms) + " " + hasard.parmi(kNoms);
  r.structure = {{"nom", "Alimentation " + responsable},
                 {"type", hasard.chance(0.7) ? "Entreprise individuelle" : "SARL"},
                 {"region", "Niamey"},
                 {"commune", "Niamey III"},
                 {"responsable", responsable}};
  genererMagasins(r, p);
  genererFournisseurs(r, debutMs, hasard);
  genererArticles(r, p, debutMs, hasard);
  fixerDemandeEtSeuils(r, p, hasard);
  genererClients(r, p, debutMs, finMs, hasard);
  fixerIdentifiants(r, p.graine);
  return r;
}

}  // namespace kelvo
