// Every host command that takes a name, fed several hundred hostile names each, in folders
// where links to outside have been planted: whatever the name, the command refuses with one
// of its sentences or writes a plain file inside its own folder, and nothing outside those
// folders (nor behind a link) is written, opened or deleted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/bac_a_sable_test.hpp"
#include "host/commandes.hpp"
#include "host/dossiers_utilisateur.hpp"

namespace kelvo {
namespace {

// Pieces that, alone or glued to a valid name, try to leave the folder, to hide a separator,
// to name a device, or to break whatever reads the name after the check.
std::vector<std::string> fragmentsHostiles() {
  std::vector<std::string> f = {
      // Traversal, with either separator and mixed.
      "../", "..\\", "..", ".", "./", ".\\", "../../", "..\\..\\", "../..\\", "..\\../", "/..",
      "\\..", "..././", "...\\.\\", "....//", ".../", "../.", "/./", "//", "\\\\",
      // Absolute paths and drives.
      "/", "\\", "/etc/passwd", "/tmp/", "/dev/null", "C:\\", "C:/", "c:", "\\\\serveur\\partage\\",
      "\\\\?\\C:\\", "~", "~/", "$HOME/", "${HOME}", "`id`", "$(id)",
      // Separators encoded for URLs, twice, and as overlong or look-alike UTF-8.
      "%2f", "%2F", "%5c", "%5C", "%2e%2e%2f", "%2e%2e/", "..%2f", "..%5c", "%252f", "%252e%252e",
      "%c0%af", "%c1%9c", "%e0%80%af", "%00", "\xC0\xAF", "\xC1\x9C", "\xE0\x80\xAF",
      "\xF0\x80\x80\xAF", "\xC0\xAE\xC0\xAE/", "\xE2\x88\x95", "\xEF\xBC\x8F", "\xE2\x81\x84",
      "\xE2\xA7\xB8", "\xEF\xBC\xBC", "\xE2\x80\xA4\xE2\x80\xA4\xE2\x88\x95", "\xEF\xBC\x8E",
      // Bytes that are not text, and invisible or reordering characters.
      "\xFF", "\xFE\xFF", "\xC3", "\xED\xA0\x80", "\xC2\xA0", "\xE2\x80\x8B", "\xE2\x80\xAE",
      "\xEF\xBB\xBF",
      // Control characters.
      "\n", "\r", "\t", "\x01", "\x1B[2J", "\x7F", "\b", "\f", "\v",
      // Windows device names and endings the Windows file system drops.
      "CON", "con", "NUL", "nul", "PRN", "AUX", "COM1", "com9", "LPT1", "CON.", "NUL ", "x.", "x..",
      "x ", "x. ", " ", "  ", ":", "::$DATA", "*", "?", "|", "<", ">", "\"", ";", "'",
      // Option-like starts and an empty piece.
      "-", "--", "-rf", "-R", ""};
  f.push_back(std::string("\0", 1));
  f.push_back(std::string("a\0b", 3));
  f.push_back(std::string("\0../", 4));
  return f;
}

// A valid name for the argument, cut in two so that hostile pieces can be put in its middle.
struct NomValide {
  std::string tete;
  std::string queue;
  std::string entier() const { return tete + queue; }
};

// The hostile names for one argument: the pieces alone, before, after and inside a valid
// name, the valid name in every case, and names far too long.
std::vector<std::string> nomsHostiles(const NomValide& valide) {
  const std::string v = valide.entier();
  std::set<std::string> noms;
  for (const auto& f : fragmentsHostiles()) {
    for (const auto& nom : {f, f + v, v + f, valide.tete + f + valide.queue, valide.tete + f,
                            f + valide.queue, "../" + v, v + "/" + f}) {
      noms.insert(nom);
    }
  }
  std::string majuscules = v;
  std::string alternees = v;
  for (std::size_t i = 0; i < v.size(); ++i) {
    majuscules[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(v[i])));
    if (i % 2 == 0) alternees[i] = majuscules[i];
  }
  noms.insert(majuscules);
  noms.insert(alternees);
  for (std::size_t longueur : {59, 60, 61, 79, 80, 81, 200, 255, 256, 1024, 4096, 70000}) {
    noms.insert(valide.tete + std::string(longueur, 'a') + valide.queue);
    noms.insert(valide.tete + std::string(longueur / 3, 'a') + "/" +
                std::string(longueur / 3, 'b') + valide.queue);
  }
  return {noms.begin(), noms.end()};
}

// The name with every byte outside printable ASCII written as \xHH, for failure messages.
std::string lisible(const std::string& nom) {
  static const char* chiffres = "0123456789abcdef";
  std::string texte;
  for (unsigned char c : nom.substr(0, 120)) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      texte += static_cast<char>(c);
    } else {
      texte += "\\x";
      texte += chiffres[c >> 4];
      texte += chiffres[c & 15];
    }
  }
  if (nom.size() > 120) texte += "... (" + std::to_string(nom.size()) + " octets)";
  return texte;
}

// What lstat says of every entry under `racine`, links not followed: kind, mode, size, times
// and, for files, their bytes, for links, their target. The contents of `exclus` are left out
// and, of those folders themselves, all but their kind: a command may add entries to them.
using Releve = std::map<std::string, std::string>;

Releve releve(const fs::path& racine, const std::vector<fs::path>& exclus,
              const std::set<fs::path>& ignores) {
  Releve r;
  std::error_code erreur;
  auto it = fs::recursive_directory_iterator(racine, erreur);
  for (; !erreur && it != fs::recursive_directory_iterator(); it.increment(erreur)) {
    const fs::path chemin = it->path();
    if (ignores.contains(chemin)) continue;
    const bool exclu = std::find(exclus.begin(), exclus.end(), chemin) != exclus.end();
    if (exclu) it.disable_recursion_pending();
    struct stat e {};
    if (lstat(chemin.c_str(), &e) != 0) {
      r[chemin] = "illisible";
      continue;
    }
    std::string d = std::to_string(e.st_mode);
    if (!exclu) {
      d += " " + std::to_string(e.st_size) + " " + std::to_string(e.st_nlink) + " " +
           std::to_string(e.st_mtim.tv_sec) + "." + std::to_string(e.st_mtim.tv_nsec);
    }
    if (S_ISREG(e.st_mode)) d += " [" + lireFichier(chemin) + "]";
    if (S_ISLNK(e.st_mode)) d += " -> " + fs::read_symlink(chemin).string();
    r[chemin] = d;
  }
  if (erreur) r[racine] = "parcours impossible : " + erreur.message();
  return r;
}

// The entries that differ between two surveys, one line each; "" when they agree.
std::string differences(const Releve& avant, const Releve& apres) {
  std::string texte;
  for (const auto& [chemin, etat] : avant) {
    const auto trouve = apres.find(chemin);
    if (trouve == apres.end()) {
      texte += "disparu : " + chemin + "\n";
    } else if (trouve->second != etat) {
      texte += "changé : " + chemin + " : " + etat + " => " + trouve->second + "\n";
    }
  }
  for (const auto& [chemin, etat] : apres) {
    if (!avant.contains(chemin)) texte += "apparu : " + chemin + " : " + etat + "\n";
  }
  return texte;
}

// The entries of the folder with what lstat says of their kind.
std::map<std::string, fs::file_type> contenuDe(const fs::path& dossier) {
  std::map<std::string, fs::file_type> contenu;
  for (const auto& nom : entrees(dossier)) {
    contenu[nom] = fs::symlink_status(dossier / nom).type();
  }
  return contenu;
}

// One command to call with a hostile name in the argument under test.
struct Appel {
  const char* commande;
  // Its arguments: the name goes under `champ`, the others are valid.
  const char* champ;
  nlohmann::json autres;
  // The exact refusals it may give, and the beginnings of those that carry the system's text.
  std::vector<std::string> refus;
  std::vector<std::string> debutsDeRefus;
  // The file a success wrote or opened, from the name and the answer: it must be a plain file
  // directly in one of the target folders.
  std::function<fs::path(const std::string& nom, const nlohmann::json& resultat)> fichierEcrit;
};

// A sandbox whose every target folder holds links to a folder outside: one named as a command
// would name its file, one to the outside folder itself, one to nothing.
struct Terrain {
  BacASable bac;
  fs::path dehors = bac.tmp.chemin / "dehors";
  fs::path sauvegardes;
  fs::path coffre;
  fs::path documents = bac.temporaire / "kelvo-dubri-documents";
  fs::path rapports = bac.temporaire / "rondex-vam-rapports";
  fs::path journal = bac.ouvreur.string() + ".journal";
  std::vector<std::pair<fs::path, fs::path>> liens;  // (link, its target)

  Terrain() {
    bac.horlogeFigee = true;  // the time stamp is known: links can bear the exact final names
    bac.variables["XDG_CONFIG_HOME"] = (bac.tmp.chemin / "config").string();
    bac.variables["XDG_DATA_HOME"] = (bac.tmp.chemin / "partage").string();
    fs::create_directories(bac.tmp.chemin / "config");
    fs::create_directories(bac.tmp.chemin / "partage");
    sauvegardes = dossierDesSauvegardes(bac.reglages().environnement);
    coffre = dossierDuCoffre(bac.reglages());
    for (const auto& d : {sauvegardes, coffre, documents, rapports}) fs::create_directories(d);
    fs::create_directories(dehors / "dossier");
    ecrireFichier(dehors / "secret", "ne pas toucher");
    ecrireFichier(dehors / "dossier" / "dedans", "ne pas toucher non plus");
    ecrireFichier(journal, "");
    const std::string heure = std::to_string(*bac.maintenant);
    const std::string pid = std::to_string(getpid());
    const std::map<fs::path, std::vector<std::string>> plausibles = {
        {bac.telechargements,
         {"ventes.csv", "ventes-" + heure + ".csv", "bilan-" + heure + ".pdf",
          "kelvo-relais-LOT-1.json", "KelvoDubri-Telephone-catalogue-2024-01-01.json"}},
        {sauvegardes,
         {"sauvegarde-2024-05-31.json", "sauvegarde-2024-05-31.json.tmp",
          "sauvegarde-auto-0.json"}},
        {coffre, {"facture.pdf", "facture.tmp", "FACTURE.pdf", "CON.pdf"}},
        {documents, {"Reçu-VTE-1-" + pid + "-" + heure + ".html"}},
        {rapports, {"rapport-" + pid + "-" + heure + ".html"}},
    };
    for (const auto& [dossier, noms] : plausibles) {
      for (const auto& nom : noms) liens.emplace_back(dossier / nom, dehors / "secret");
      liens.emplace_back(dossier / "dossier", dehors / "dossier");
      liens.emplace_back(dossier / "absent.pdf", dehors / "absent");
    }
    planter();
  }

  // Puts back every planted link a successful call replaced or removed.
  void planter() {
    for (const auto& [lien, cible] : liens) {
      std::error_code erreur;
      if (fs::is_symlink(lien, erreur) && fs::read_symlink(lien, erreur) == cible) continue;
      fs::remove(lien, erreur);
      fs::create_symlink(cible, lien);
    }
  }

  std::vector<fs::path> cibles() const {
    return {bac.telechargements, sauvegardes, coffre, documents, rapports};
  }
};

void essayer(Terrain& t, const CommandesHote& commandes, const Appel& appel,
             const std::string& nom) {
  SCOPED_TRACE(std::string(appel.commande) + " avec " + lisible(nom));
  t.planter();
  t.bac.attendreOuvreurs();
  const Releve complet = releve(t.bac.tmp.chemin, {}, {});
  const Releve dehors = releve(t.bac.tmp.chemin, t.cibles(), {t.journal});
  std::map<fs::path, std::map<std::string, fs::file_type>> avant;
  for (const auto& c : t.cibles()) avant[c] = contenuDe(c);

  nlohmann::json resultat;
  const std::string refus = refusDe([&] {
    nlohmann::json arguments = appel.autres;
    arguments[appel.champ] = nom;
    resultat = commandes.at(appel.commande).traiter(arguments);
  });
  t.bac.attendreOuvreurs();

  if (!refus.empty()) {
    const bool connu =
        std::find(appel.refus.begin(), appel.refus.end(), refus) != appel.refus.end() ||
        std::any_of(appel.debutsDeRefus.begin(), appel.debutsDeRefus.end(),
                    [&](const std::string& debut) { return refus.starts_with(debut); });
    EXPECT_TRUE(connu) << refus;
    // A refusal leaves everything as it was, the opener's journal included.
    EXPECT_EQ(differences(complet, releve(t.bac.tmp.chemin, {}, {})), "");
    return;
  }
  // Accepted: only plain names of one component get this far.
  EXPECT_EQ(nom.find('/'), std::string::npos);
  EXPECT_EQ(nom.find('\0'), std::string::npos);
  EXPECT_NE(nom, ".");
  EXPECT_NE(nom, "..");
  EXPECT_EQ(differences(dehors, releve(t.bac.tmp.chemin, t.cibles(), {t.journal})), "");
  for (const auto& c : t.cibles()) {
    for (const auto& [entree, type] : contenuDe(c)) {
      const auto ancien = avant[c].find(entree);
      if (ancien != avant[c].end() && ancien->second == type) continue;
      // Whatever is new in a target folder is a plain file, never a link or a folder.
      EXPECT_EQ(type, fs::file_type::regular) << (c / entree);
    }
  }
  if (appel.fichierEcrit) {
    const fs::path fichier = appel.fichierEcrit(nom, resultat);
    const auto cibles = t.cibles();
    EXPECT_NE(std::find(cibles.begin(), cibles.end(), fichier.parent_path()), cibles.end())
        << fichier;
    EXPECT_EQ(fs::symlink_status(fichier).type(), fs::file_type::regular) << fichier;
  }
}

// Every opener call so far named one of the target folders or an entry directly in one (what
// that entry was when opened is checked by the call that opened it).
void verifierOuvertures(Terrain& t) {
  const auto cibles = t.cibles();
  const auto estUneCible = [&](const fs::path& p) {
    return std::find(cibles.begin(), cibles.end(), p) != cibles.end();
  };
  for (const auto& appel : t.bac.appelsOuvreur()) {
    ASSERT_FALSE(appel.empty());
    const fs::path ouvert = appel.back();
    EXPECT_TRUE(estUneCible(ouvert) || estUneCible(ouvert.parent_path())) << ouvert;
  }
}

fs::path cheminRepondu(const std::string&, const nlohmann::json& r) {
  return r.is_string() ? r.get<std::string>() : r.value("path", std::string());
}

const std::string kPdf =
    "JVBERi1wcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBw"
    "cHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBw";
const std::string kSauvegarde = "{\"format\":\"rondex-sauvegarde\",\"donnees\":{}}";
const std::string kPage = "<!doctype html><p>page</p>";

// Each name argument, the valid name its hostile variants grow from, and the calls that use
// it, in the order a screen would make them (store, open, delete for the vault).
struct Argument {
  const char* quoi;
  NomValide valide;
  std::vector<Appel> appels;
};

std::vector<Argument> arguments(const Terrain& t) {
  const fs::path coffre = t.coffre;
  const auto dansLeCoffre = [coffre](const std::string& nom, const nlohmann::json&) {
    return coffre / nom;
  };
  const std::string nomCoffre = "Nom de fichier invalide";
  const Appel lot = {
      "save_relais_lot",          "filename",
      {{"content", "{}"}},        {"Nom de fichier invalide ou contenu trop volumineux"},
      {"Creation du fichier : "}, cheminRepondu};
  const Appel page = {"open_commercial_document",          "reference",
                      {{"html", kPage}, {"kind", "Reçu"}}, {"Reference de document invalide"},
                      {"Creation du document : "},         {}};
  Appel typeDePage = page;
  typeDePage.champ = "kind";
  typeDePage.autres = {{"html", kPage}, {"reference", "VTE-1"}};
  typeDePage.refus = {"Type de document invalide"};
  const Appel sauvegarde = {
      "save_backup",           "horodatage", {{"contenu", kSauvegarde}, {"motif", "manuelle"}},
      {"Horodatage invalide"}, {},           cheminRepondu};
  Appel sauvegardeAuto = sauvegarde;
  sauvegardeAuto.autres["motif"] = "auto";
  Appel motif = sauvegarde;
  motif.champ = "motif";
  motif.autres = {{"contenu", kSauvegarde}, {"horodatage", "1"}};
  motif.refus = {"Type de sauvegarde inconnu"};
  return {
      {"nom de CSV",
       {"ventes", ".csv"},
       {{"save_report_csv",
         "filename",
         {{"content", "a;b"}},
         {"Nom de CSV invalide ou contenu trop volumineux"},
         {"Creation du CSV : "},
         cheminRepondu}}},
      {"nom de PDF",
       {"bilan", ".pdf"},
       {{"save_report_pdf",
         "filename",
         {{"contentB64", kPdf}},
         {"Nom de PDF invalide ou contenu trop volumineux"},
         {"Création du PDF : "},
         cheminRepondu}}},
      {"nom de lot relais", {"kelvo-relais-LOT-", "1.json"}, {lot}},
      {"nom d'export du téléphone", {"KelvoDubri-Telephone-", "catalogue-2024-01-01.json"}, {lot}},
      {"nom du coffre-fort",
       {"facture", ".pdf"},
       {{"save_vault_file", "nom", {{"base64", "aGVsbG8="}}, {nomCoffre}, {}, dansLeCoffre},
        {"open_vault_file",
         "nom",
         nlohmann::json::object(),
         {nomCoffre, "Document introuvable dans le coffre-fort"},
         {},
         dansLeCoffre},
        {"delete_vault_file",
         "nom",
         nlohmann::json::object(),
         {nomCoffre},
         {"Suppression du document : "},
         {}}}},
      {"référence de document", {"VTE-", "2024-1"}, {page}},
      {"type de document", {"Bon de ", "commande"}, {typeDePage}},
      {"horodatage de sauvegarde", {"2024-05-", "31"}, {sauvegarde, sauvegardeAuto}},
      {"motif de sauvegarde", {"avant-", "import"}, {motif}},
  };
}

TEST(NomsHostiles, ChaqueCommandeRefuseOuEcritDansSonDossierSansSuivreDeLien) {
  const std::size_t nombreDArguments = [] {
    Terrain t;
    return arguments(t).size();
  }();
  for (std::size_t i = 0; i < nombreDArguments; ++i) {
    Terrain t;
    const Argument argument = arguments(t)[i];
    SCOPED_TRACE(argument.quoi);
    const auto commandes = commandesDeLHote(t.bac.reglages());
    for (const auto& nom : nomsHostiles(argument.valide)) {
      for (const auto& appel : argument.appels) essayer(t, commandes, appel, nom);
    }
    verifierOuvertures(t);
    EXPECT_EQ(lireFichier(t.dehors / "secret"), "ne pas toucher");
    EXPECT_EQ(lireFichier(t.dehors / "dossier" / "dedans"), "ne pas toucher non plus");
    EXPECT_EQ(entrees(t.dehors), (std::vector<std::string>{"dossier", "secret"}));
  }
}

// Names that differ only by their case are separate files: none replaces another, and each
// lands in the vault under the exact name it was given.
TEST(NomsHostiles, DesNomsQuiNeDifferentQueParLaCasseRestentDistincts) {
  Terrain t;
  const auto commandes = commandesDeLHote(t.bac.reglages());
  const struct {
    const char* nom;
    const char* base64;
    const char* contenu;
  } cas[] = {{"releve.pdf", "YQ==", "a"},
             {"Releve.pdf", "Yg==", "b"},
             {"RELEVE.pdf", "Yw==", "c"},
             {"releve.PDF", "ZA==", "d"},
             {"ReLeVe.Pdf", "ZQ==", "e"}};
  for (const auto& c : cas) {
    EXPECT_EQ(refusDe([&] {
                commandes.at("save_vault_file").traiter({{"nom", c.nom}, {"base64", c.base64}});
              }),
              "")
        << c.nom;
  }
  EXPECT_EQ(refusDe([&] { commandes.at("delete_vault_file").traiter({{"nom", cas[0].nom}}); }), "");
  EXPECT_EQ(fs::symlink_status(t.coffre / cas[0].nom).type(), fs::file_type::not_found);
  for (std::size_t i = 1; i < std::size(cas); ++i) {
    EXPECT_EQ(fs::symlink_status(t.coffre / cas[i].nom).type(), fs::file_type::regular)
        << cas[i].nom;
    EXPECT_EQ(lireFichier(t.coffre / cas[i].nom), cas[i].contenu) << cas[i].nom;
  }
}

}  // namespace
}  // namespace kelvo
