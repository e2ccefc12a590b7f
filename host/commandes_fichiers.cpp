#include "host/commandes_fichiers.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "core/erreurs.hpp"
#include "host/base64_strict.hpp"
#include "host/dossiers_utilisateur.hpp"
#include "host/ecriture_sure.hpp"
#include "host/lancement_ouvreur.hpp"
#include "host/noms_fichiers.hpp"
#include "host/ouvreur.hpp"

namespace kelvo {
namespace {

constexpr std::size_t kCsvMaximal = 8'000'000;
constexpr std::size_t kPdfBase64Maximal = 20'000'000;
constexpr std::size_t kPdfMinimal = 100;
constexpr std::size_t kPdfMaximal = 15'000'000;
constexpr std::size_t kLotMaximal = 4'000'000;
constexpr std::size_t kPageMinimale = 15;
constexpr std::size_t kDocumentMaximal = 2'000'000;
constexpr std::size_t kRapportMaximal = 4'000'000;
constexpr std::string_view kDebutDePage = "<!doctype html>";
constexpr const char* kModuleDesRapports = "rapports";

std::string tigeDe(const std::string& nom, std::string_view extension) {
  return nom.substr(0, nom.size() - extension.size() - 1);
}

bool pageValide(const std::string& html, std::size_t maximum) {
  return html.size() >= kPageMinimale && html.size() <= maximum && html.starts_with(kDebutDePage);
}

// Every refusal of a printable page, which differ only by their words.
struct TextesDePage {
  const char* dossier;
  const char* creation;
  const char* ecriture;
  const char* echec;
};

// Writes the page into the scratch folder and runs the opener on it, waiting for it.
void ecrireEtOuvrirPage(const ReglagesCommandes& reglages, const std::string& html,
                        const char* sousDossier, const std::string& nomSansHorodatage,
                        const TextesDePage& textes) {
  // The time stamp comes first: a clock before 1970 then refuses before anything is made.
  const std::string nom = nomSansHorodatage + horodatageEnNanosecondes(reglages) + ".html";
  const auto chemin = dossierTemporaireDuSysteme(reglages.environnement) / sousDossier;
  creerDossiers(chemin, textes.dossier);
  // The folder's name is known to every account of the machine: it must be this user's own.
  const auto dossier = DossierOuvert::ouvrirAMoi(chemin, textes.dossier);
  creerEtEcrire(dossier, nom, html, {textes.creation, textes.ecriture});
  const auto issue =
      executerOuvreur(programmeOuvreur(reglages.environnement), (dossier.chemin() / nom).string());
  if (issue.erreurLancement != 0) {
    throw ErreurMetier(std::string("Navigateur indisponible : ") +
                       std::strerror(issue.erreurLancement));
  }
  if (!issue.reussie()) throw ErreurMetier(textes.echec + issue.texteStatut());
}

// The opener on `cible`, not waited for; whatever becomes of it is of no concern here.
void ouvrirSansAttendre(const ReglagesCommandes& reglages, const std::string& cible) {
  demarrerOuvreur(programmeOuvreur(reglages.environnement), cible, reglages.laisserFinir);
}

using EcritureDeTexte = std::string (*)(const ReglagesCommandes&, const std::string& filename,
                                        const std::string& content);

// A command that writes the text `content` under the name `filename` and answers the path.
CommandeHote commandeDeTexteNomme(const ReglagesCommandes& reglages, const char* nom,
                                  EcritureDeTexte ecrire, std::string module) {
  return {[reglages, nom, ecrire](const nlohmann::json& a) {
            const auto& filename = texteArgument(a, nom, "filename");
            const auto& content = texteArgument(a, nom, "content");
            return nlohmann::json(ecrire(reglages, filename, content));
          },
          std::move(module), ""};
}

}  // namespace

std::string enregistrerRapportCsv(const ReglagesCommandes& reglages, const std::string& filename,
                                  const std::string& content) {
  if (!nomDeRapportValide(filename, "csv") || content.size() > kCsvMaximal) {
    throw ErreurMetier("Nom de CSV invalide ou contenu trop volumineux");
  }
  const auto telechargements =
      dossierTelechargements(reglages.environnement, "Dossier Telechargements introuvable");
  const std::string nom =
      tigeDe(filename, "csv") + "-" + horodatageEnNanosecondes(reglages) + ".csv";
  const auto dossier = DossierOuvert::ouvrir(telechargements, "Creation du CSV");
  creerEtEcrire(dossier, nom, content, {"Creation du CSV", "Ecriture du CSV"});
  const auto chemin = telechargements / nom;
  ouvrirSansAttendre(reglages, chemin.string());
  return texteDeChemin(chemin.string());
}

PdfSaveResult enregistrerRapportPdf(const ReglagesCommandes& reglages, const std::string& filename,
                                    const std::string& contentB64) {
  if (!nomDeRapportValide(filename, "pdf") || contentB64.size() > kPdfBase64Maximal) {
    throw ErreurMetier("Nom de PDF invalide ou contenu trop volumineux");
  }
  const auto decodage = decoderBase64(contentB64);
  if (!decodage.octets) throw ErreurMetier("Décodage du PDF : " + decodage.erreur);
  const std::string& pdf = *decodage.octets;
  if (pdf.size() < kPdfMinimal || pdf.size() > kPdfMaximal || !pdf.starts_with("%PDF-")) {
    throw ErreurMetier("Fichier PDF invalide");
  }
  const auto telechargements =
      dossierTelechargements(reglages.environnement, "Dossier Téléchargements introuvable");
  const std::string nom =
      tigeDe(filename, "pdf") + "-" + horodatageEnNanosecondes(reglages) + ".pdf";
  const auto dossier = DossierOuvert::ouvrir(telechargements, "Création du PDF");
  creerEtEcrire(dossier, nom, pdf, {"Création du PDF", "Écriture du PDF"});
  const auto chemin = telechargements / nom;
  const auto issue = executerOuvreur(programmeOuvreur(reglages.environnement), chemin.string());
  return {texteDeChemin(chemin.string()), issue.reussie()};
}

std::string enregistrerFichierLotRelais(const ReglagesCommandes& reglages,
                                        const std::string& filename, const std::string& content) {
  if (!nomDeLotRelaisValide(filename) || content.size() > kLotMaximal) {
    throw ErreurMetier("Nom de fichier invalide ou contenu trop volumineux");
  }
  const auto telechargements =
      dossierTelechargements(reglages.environnement, "Dossier Telechargements introuvable");
  const auto dossier = DossierOuvert::ouvrir(telechargements, "Creation du fichier");
  remplacerEtEcrire(dossier, filename, content, {"Creation du fichier", "Ecriture du fichier"});
  // No file manager can be asked, the same way everywhere, to show one file selected: the
  // folder that holds it is opened instead.
  ouvrirSansAttendre(reglages, telechargements.string());
  return texteDeChemin((telechargements / filename).string());
}

void ouvrirDocumentCommercial(const ReglagesCommandes& reglages, const std::string& html,
                              const std::string& reference, const std::string& kind) {
  if (!pageValide(html, kDocumentMaximal)) {
    throw ErreurMetier("Document HTML invalide ou trop volumineux");
  }
  if (!referenceDeDocumentValide(reference)) throw ErreurMetier("Reference de document invalide");
  if (!typeDeDocumentValide(kind)) throw ErreurMetier("Type de document invalide");
  const std::string debut =
      etiquetteDeType(kind) + "-" + reference + "-" + std::to_string(getpid()) + "-";
  ecrireEtOuvrirPage(reglages, html, "kelvo-dubri-documents", debut,
                     {"Dossier temporaire", "Creation du document", "Ecriture du document",
                      "Ouverture du document echouee : "});
}

void ouvrirDocumentRapport(const ReglagesCommandes& reglages, const std::string& html) {
  if (!pageValide(html, kRapportMaximal)) {
    throw ErreurMetier("Rapport HTML invalide ou trop volumineux");
  }
  const std::string debut = "rapport-" + std::to_string(getpid()) + "-";
  ecrireEtOuvrirPage(reglages, html, "rondex-vam-rapports", debut,
                     {"Dossier de rapports", "Creation du rapport", "Ecriture du rapport",
                      "Ouverture du rapport echouee : "});
}

void ajouterCommandesFichiers(CommandesHote& commandes, const ReglagesCommandes& reglages) {
  // Who may use each command: the module of the screens that use it.
  //   save_report_csv           ""          the sales register (ventes-achats), the books
  //                                         (comptabilite), finances and the reports export
  //                                         CSV files: every role opens one of them
  //   open_commercial_document  ""          receipts (caisse), invoices and quotes
  //                                         (ventes-achats), clients, suppliers, the catalogue,
  //                                         the statements (syscohada), the user guide
  //                                         (apprendre): every role prints some
  //   save_relais_lot           "messages"  the SMS relay lots; the phone export sits in the
  //                                         settings, which only a role that opens the
  //                                         messages may open
  //   save_report_pdf           "rapports"  no screen uses them yet: they write reports
  //   open_report_document      "rapports"
  commandes["save_report_csv"] =
      commandeDeTexteNomme(reglages, "save_report_csv", enregistrerRapportCsv, "");
  commandes["save_report_pdf"] = {
      [reglages](const nlohmann::json& a) {
        const auto& filename = texteArgument(a, "save_report_pdf", "filename");
        const auto& contenu = texteArgument(a, "save_report_pdf", "contentB64");
        const PdfSaveResult resultat = enregistrerRapportPdf(reglages, filename, contenu);
        return nlohmann::json{{"path", resultat.path}, {"opened", resultat.opened}};
      },
      kModuleDesRapports, ""};
  commandes["save_relais_lot"] =
      commandeDeTexteNomme(reglages, "save_relais_lot", enregistrerFichierLotRelais, "messages");
  commandes["open_commercial_document"] = {
      [reglages](const nlohmann::json& a) {
        const auto& html = texteArgument(a, "open_commercial_document", "html");
        const auto& reference = texteArgument(a, "open_commercial_document", "reference");
        const auto& kind = texteArgument(a, "open_commercial_document", "kind");
        ouvrirDocumentCommercial(reglages, html, reference, kind);
        return nlohmann::json(nullptr);
      },
      "", ""};
  commandes["open_report_document"] = {
      [reglages](const nlohmann::json& a) {
        ouvrirDocumentRapport(reglages, texteArgument(a, "open_report_document", "html"));
        return nlohmann::json(nullptr);
      },
      kModuleDesRapports, ""};
}

}  // namespace kelvo
