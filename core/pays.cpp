/*
 * Holds the fixed table of countries and answers the questions asked of it: the whole list, one
 * country by its code, the country chosen in the settings, and the JSON form of a country. The
 * lookups hand out pointers and references into the one table, so no caller owns or frees a
 * country. The choice is read from the store at each call and falls back to the first entry.
 */
#include "core/pays.hpp"

#include "core/cles.hpp"
#include "core/langue.hpp"

namespace kelvo {

// The table is built on the first call and kept until the program ends; it is const, so pointers
// and references to its entries stay valid. Entries are filled by position, in the field order of
// Pays: two neighbouring texts put the wrong way round, such as monnaie and codeMonnaie, would
// still compile. The first entry doubles as the default of paysCourant, so moving another country
// to the front changes that default too.
const std::vector<Pays>& listePays() {
  // One country per entry: code, nom, drapeau, monnaie, codeMonnaie, zone, niveau, aVerifier,
  // capitale, regions.
  // clang-format off
  static const std::vector<Pays> table{
    {"NE", "Niger", "🇳🇪", "FCFA", "XOF", "sahel", "Régions", false,
     {"Niamey", 13.5116, 2.1254, "Africa/Niamey"},
     {"Agadez", "Diffa", "Dosso", "Maradi", "Niamey", "Tahoua", "Tillabéri", "Zinder"}},
    {"ML", "Mali", "🇲🇱", "FCFA", "XOF", "sahel", "Régions", true,
     {"Bamako", 12.6392, -8.0029, "Africa/Bamako"},
     {"District de Bamako", "Kayes", "Koulikoro", "Sikasso", "Ségou", "Mopti", "Tombouctou", "Gao", "Kidal", "Taoudénit", "Ménaka", "Nioro du Sahel", "Kita", "Dioïla", "Nara", "Bougouni", "Koutiala", "San", "Douentza", "Bandiagara"}},
    {"BF", "Burkina Faso", "🇧🇫", "FCFA", "XOF", "sahel", "Régions", true,
     {"Ouagadougou", 12.3714, -1.5197, "Africa/Ouagadougou"},
     {"Kadiogo", "Guiriko", "Bankui", "Sourou", "Djôrô", "Goulmou", "Sirba", "Tapoa", "Kuilsé", "Liptako", "Soum", "Nando", "Nakambé", "Tannounyan", "Yaadga", "Oubri", "Nazinon"}},
    {"SN", "Sénégal", "🇸🇳", "FCFA", "XOF", "sahel", "Régions", false,
     {"Dakar", 14.7167, -17.4677, "Africa/Dakar"},
     {"Dakar", "Diourbel", "Fatick", "Kaffrine", "Kaolack", "Kédougou", "Kolda", "Louga", "Matam", "Saint-Louis", "Sédhiou", "Tambacounda", "Thiès", "Ziguinchor"}},
    {"NG", "Nigeria", "🇳🇬", "₦", "NGN", "sahel", "États", false,
     {"Abuja", 9.0765, 7.3986, "Africa/Lagos"},
     {"Abia", "Adamawa", "Akwa Ibom", "Anambra", "Bauchi", "Bayelsa", "Benue", "Borno", "Cross River", "Delta", "Ebonyi", "Edo", "Ekiti", "Enugu", "FCT Abuja", "Gombe", "Imo", "Jigawa", "Kaduna", "Kano", "Katsina", "Kebbi", "Kogi", "Kwara", "Lagos", "Nasarawa", "Niger", "Ogun", "Ondo", "Osun", "Oyo", "Plateau", "Rivers", "Sokoto", "Taraba", "Yobe", "Zamfara"}},
    {"BJ", "Bénin", "🇧🇯", "FCFA", "XOF", "tropical", "Départements", false,
     {"Cotonou", 6.3703, 2.3912, "Africa/Porto-Novo"},
     {"Alibori", "Atacora", "Atlantique", "Borgou", "Collines", "Couffo", "Donga", "Littoral", "Mono", "Ouémé", "Plateau", "Zou"}},
    {"TG", "Togo", "🇹🇬", "FCFA", "XOF", "tropical", "Régions", false,
     {"Lomé", 6.1375, 1.2123, "Africa/Lome"},
     {"Maritime", "Plateaux", "Centrale", "Kara", "Savanes"}},
    {"CI", "Côte d'Ivoire", "🇨🇮", "FCFA", "XOF", "tropical", "Districts", false,
     {"Abidjan", 5.36, -4.0083, "Africa/Abidjan"},
     {"Abidjan", "Yamoussoukro", "Bas-Sassandra", "Comoé", "Denguélé", "Gôh-Djiboua", "Lacs", "Lagunes", "Montagnes", "Sassandra-Marahoué", "Savanes", "Vallée du Bandama", "Woroba", "Zanzan"}},
    {"GH", "Ghana", "🇬🇭", "GH₵", "GHS", "tropical", "Regions", false,
     {"Accra", 5.6037, -0.187, "Africa/Accra"},
     {"Ahafo", "Ashanti", "Bono", "Bono East", "Central", "Eastern", "Greater Accra", "North East", "Northern", "Oti", "Savannah", "Upper East", "Upper West", "Volta", "Western", "Western North"}},
    {"GW", "Guinée-Bissau", "🇬🇼", "FCFA", "XOF", "tropical", "Régions", false,
     {"Bissau", 11.8636, -15.5977, "Africa/Bissau"},
     {"Bissau", "Bafatá", "Biombo", "Bolama-Bijagós", "Cacheu", "Gabú", "Oio", "Quinara", "Tombali"}},
    {"CM", "Cameroun", "🇨🇲", "FCFA", "XAF", "tropical", "Régions", false,
     {"Yaoundé", 3.848, 11.5021, "Africa/Douala"},
     {"Adamaoua", "Centre", "Est", "Extrême-Nord", "Littoral", "Nord", "Nord-Ouest", "Ouest", "Sud", "Sud-Ouest"}},
    {"CF", "Centrafrique", "🇨🇫", "FCFA", "XAF", "tropical", "Préfectures", true,
     {"Bangui", 4.3947, 18.5582, "Africa/Bangui"},
     {"Bangui", "Bamingui-Bangoran", "Basse-Kotto", "Haute-Kotto", "Haut-Mbomou", "Kémo", "Lobaye", "Lim-Pendé", "Mambéré", "Mambéré-Kadéï", "Mbomou", "Nana-Grébizi", "Nana-Mambéré", "Ombella-M'Poko", "Ouaka", "Ouham", "Ouham-Fafa", "Ouham-Pendé", "Sangha-Mbaéré", "Vakaga"}}
  };
  // clang-format on
  return table;
}

// Goes through the table in order and compares the codes exactly, so "ne" does not find "NE" and
// an empty code finds nothing. The result points into the table, not at `code`, which need only
// live for the call.
const Pays* trouverPays(std::string_view code) {
  for (const Pays& pays : listePays()) {
    if (pays.code == code) return &pays;
  }
  return nullptr;
}

// A stored code that is not in the table is treated like no choice at all. front() is valid
// because the table is never empty, and the reference is to the table, so it outlives the store.
const Pays& paysCourant(const Store& store) {
  const Pays* choisi = trouverPays(codeChoisi(store, cles::pays));
  return choisi ? *choisi : listePays().front();
}

nlohmann::json paysEnJson(const Pays& pays) {
  // Made an array from the start, so that a country without regions would give [] and not null.
  nlohmann::json regions = nlohmann::json::array();
  for (std::string_view region : pays.regions) regions.push_back(region);
  // nlohmann::json turns a braced list into an object only when each element is a pair that starts
  // with a text; otherwise it becomes an array. The texts are copied into the json, which
  // therefore does not depend on the table.
  nlohmann::json fiche = {{"code", pays.code},
                          {"nom", pays.nom},
                          {"drapeau", pays.drapeau},
                          {"monnaie", pays.monnaie},
                          {"codeMonnaie", pays.codeMonnaie},
                          {"zone", pays.zone},
                          {"niveau", pays.niveau}};
  // Readers must take a missing aVerifier as false: the key is never written with that value.
  if (pays.aVerifier) fiche["aVerifier"] = true;
  // The keys inside capitale are those of the Capitale struct, so the city is under "name" while
  // the country is under "nom".
  fiche["capitale"] = {{"name", pays.capitale.name},
                       {"latitude", pays.capitale.latitude},
                       {"longitude", pays.capitale.longitude},
                       {"timezone", pays.capitale.timezone}};
  // Moved because the local list is not used again; this spares a second copy of the names, 37 of
  // them for Nigeria.
  fiche["regions"] = std::move(regions);
  return fiche;
}

}  // namespace kelvo
