/*
 * Computes a business's key figures by two paths that must agree: resumeEntreprise decodes a map
 * of JSON texts and sums whole lists, while resumeDuStore asks a live Store's derived tables. Both
 * take their bounds from bornesResume and share the helpers for the name, the money of active
 * accounts and the employee count, so a rule changed in one path has to change in the other. The
 * rest keeps other businesses as entities: importerEntite computes a summary from a backup's
 * entries and hands it to enregistrerEntite, which replaces or appends and then rewrites the
 * collection.
 */
#include "analyse/multi_entreprises.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "acces/utilisateurs.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "equipe/paie.hpp"
#include "equipe/personnel.hpp"
#include "finances/livres.hpp"
#include "finances/tresorerie.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/achats.hpp"
#include "vente/achats_index.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// The elements of a collection's text that are objects; nothing for a text that is not JSON or
// not a list.
std::vector<json> objetsDe(std::string_view texte) {
  // With exceptions turned off, a failed parse gives a discarded value, which is not an array, so
  // broken text and a wrong shape leave by the same early return.
  std::vector<json> objets;
  json lu = json::parse(texte, nullptr, false);
  if (!lu.is_array()) return objets;
  objets.reserve(lu.size());
  for (json& element : lu) {
    if (element.is_object()) objets.push_back(std::move(element));
  }
  return objets;
}

// A key that is absent reads like an empty list, so a backup without some collection still gives a
// summary.
std::vector<json> objetsSous(const EntreesStore& entrees, std::string_view cle) {
  const auto trouvee = entrees.find(cle);
  return trouvee == entrees.end() ? std::vector<json>{} : objetsDe(trouvee->second);
}

// Applies the given reader to each object under the key, keeping the order of the text.
template <class T, class Lecteur>
std::vector<T> lire(const EntreesStore& entrees, std::string_view cle, Lecteur lecteur) {
  std::vector<T> liste;
  for (const json& objet : objetsSous(entrees, cle)) liste.push_back(lecteur(objet));
  return liste;
}

// The single account assumed when a business has none.
Compte compteSuppose() {
  // Its id and type are both kCompteCaisse, and it is active, since tresorerieDe would otherwise
  // leave its balance out.
  Compte c;
  c.id = std::string(kCompteCaisse);
  c.code = "CPT-0001";
  c.nom = "Caisse";
  c.type = std::string(kCompteCaisse);
  c.soldeOuverture = 0;
  c.actif = true;
  return c;
}

std::vector<Compte> comptesOuSuppose(std::vector<Compte> comptes) {
  if (comptes.empty()) comptes.push_back(compteSuppose());
  return comptes;
}

// Adds the balances of active accounts only. An account with no entry in the balances counts as 0,
// and sommeBornee holds the sum at the 64-bit limits instead of wrapping.
std::int64_t tresorerieDe(const std::vector<Compte>& comptes,
                          const std::map<std::string, std::int64_t>& soldes) {
  std::int64_t somme = 0;
  for (const Compte& c : comptes) {
    if (!c.actif) continue;
    const auto solde = soldes.find(c.id);
    if (solde != soldes.end()) somme = sommeBornee(somme, solde->second);
  }
  return somme;
}

// A summary at that instant with the name of the business profile (its stored text, if any).
ResumeEntreprise resumeNomme(const std::optional<std::string>& structure,
                             std::int64_t maintenantMs) {
  // A missing profile becomes a null value and a broken one a discarded value. The name then comes
  // out empty, as it does for a blank one, and the fixed name takes its place.
  ResumeEntreprise r;
  r.calculeLe = isoUtc(maintenantMs);
  const json profil = structure ? json::parse(*structure, nullptr, false) : json();
  r.nom = rogner(texteDe(profil, "nom"));
  if (r.nom.empty()) r.nom = std::string(kEntrepriseSansNom);
  return r;
}

std::int64_t employesActifs(const std::vector<Employe>& employes) {
  return std::count_if(employes.begin(), employes.end(), [](const Employe& e) { return e.actif; });
}

// Compares as text, start included and end excluded. It serves months and years alike because a
// longer text sorts after its own prefix: "2026-04" is at or after "2026" and before "2027".
bool dansLesMois(const std::string& mois, const std::string& debut, const std::string& fin) {
  return mois >= debut && mois < fin;
}

// The key by which two entity names are held to be the same: outer spaces and case do not count.
std::string sansCasse(std::string_view nom) { return minusculesRecherche(rogner(nom)); }

}  // namespace

// The table is built once and shared by reference. Each row ties a key to the member it reads, so
// callers can loop over the figures; the number of employees is kept in the summary but is not one
// of the indicators.
const std::array<Indicateur, 9>& indicateurs() {
  static const std::array<Indicateur, 9> table{{
      {"ventesMois", "Ventes du mois", &ResumeEntreprise::ventesMois},
      {"ventesAnnee", "Ventes de l'année", &ResumeEntreprise::ventesAnnee},
      {"beneficeMois", "Bénéfice du mois", &ResumeEntreprise::beneficeMois},
      {"beneficeAnnee", "Bénéfice de l'année", &ResumeEntreprise::beneficeAnnee},
      {"tresorerie", "Argent disponible", &ResumeEntreprise::tresorerie},
      {"creancesClients", "Clients me doivent", &ResumeEntreprise::creancesClients},
      {"dettesFournisseurs", "Je dois aux fournisseurs", &ResumeEntreprise::dettesFournisseurs},
      {"valeurStock", "Valeur du stock", &ResumeEntreprise::valeurStock},
      {"masseSalarialeMois", "Salaires du mois", &ResumeEntreprise::masseSalarialeMois},
  }};
  return table;
}

// Cuts the year and month out of the UTC text of the instant, then derives the next ones as
// exclusive ends. In December the next month moves into the following year: for 2026-12 the month
// runs from 2026-12-01 to 2027-01-01, and the year from 2026-01-01 to 2027-01-01.
BornesResume bornesResume(std::int64_t maintenantMs) {
  const std::string instant = isoUtc(maintenantMs);
  const int annee = std::stoi(instant.substr(0, 4));
  const int mois = std::stoi(instant.substr(5, 2));
  const int anneeSuivanteDuMois = mois == 12 ? annee + 1 : annee;
  const int moisSuivant = mois == 12 ? 1 : mois + 1;
  char tampon[32];
  BornesResume b;
  // The months are padded to two digits because the bounds are compared as text: "2026-4" would
  // sort after "2026-10".
  std::snprintf(tampon, sizeof tampon, "%04d-%02d", annee, mois);
  b.cleMois = tampon;
  std::snprintf(tampon, sizeof tampon, "%04d-%02d", anneeSuivanteDuMois, moisSuivant);
  b.cleMoisSuivant = tampon;
  std::snprintf(tampon, sizeof tampon, "%04d", annee);
  b.cleAnnee = tampon;
  std::snprintf(tampon, sizeof tampon, "%04d", annee + 1);
  b.cleAnneeSuivante = tampon;
  b.moisDebut = b.cleMois + "-01";
  b.moisFin = b.cleMoisSuivant + "-01";
  b.anneeDebut = b.cleAnnee + "-01-01";
  b.anneeFin = b.cleAnneeSuivante + "-01-01";
  return b;
}

ResumeEntreprise resumeEntreprise(const EntreesStore& entrees, std::int64_t maintenantMs) {
  const BornesResume bornes = bornesResume(maintenantMs);
  const auto structure = entrees.find(cles::structure);
  ResumeEntreprise r = resumeNomme(
      structure == entrees.end() ? std::nullopt : std::optional(structure->second), maintenantMs);

  // The lists are gathered into the one structure that the profit and treasury calculations take,
  // so both work from the same decoded data. The accounts are settled first, with the assumed one
  // when the list is empty.
  DonneesFinancieres d;
  d.comptes = comptesOuSuppose(lire<Compte>(entrees, cles::comptes, lireCompte));
  d.operations = std::make_shared<const std::vector<Operation>>(
      lire<Operation>(entrees, cles::operations, lireOperation));
  auto ventes = std::make_shared<ListeVentes>();
  for (const json& objet : objetsSous(entrees, cles::ventes)) {
    ventes->push_back(lireVente(objet));
  }
  d.ventes = ventes;
  d.encaissements = std::make_shared<const std::vector<Encaissement>>(
      lire<Encaissement>(entrees, cles::encaissements, lireEncaissement));
  d.achats =
      std::make_shared<const std::vector<Achat>>(lire<Achat>(entrees, cles::achats, lireAchat));
  d.paiementsFournisseurs = std::make_shared<const std::vector<PaiementFournisseur>>(
      lire<PaiementFournisseur>(entrees, cles::paiementsFournisseurs, lirePaiementFournisseur));
  d.mouvements = std::make_shared<const std::vector<Mouvement>>(
      lire<Mouvement>(entrees, cles::mouvements, lireMouvement));
  d.creancesPerdues = std::make_shared<const std::vector<CreancePerdue>>(
      lire<CreancePerdue>(entrees, cles::creancesPerdues, lireCreancePerdue));

  // A cancelled sale counts in neither sum. Month and year are tested separately, so a sale of the
  // current month enters both.
  for (const Vente& v : *d.ventes) {
    if (v.annulee) continue;
    const std::string mois = moisDeDate(v.date);
    if (dansLesMois(mois, bornes.cleMois, bornes.cleMoisSuivant))
      r.ventesMois = sommeBornee(r.ventesMois, v.total);
    if (dansLesMois(mois, bornes.cleAnnee, bornes.cleAnneeSuivante))
      r.ventesAnnee = sommeBornee(r.ventesAnnee, v.total);
  }
  // Both paths pass an empty set here; passing different sets could make their profits differ.
  const std::set<std::string> aucuneObligation;
  r.beneficeMois = calculerBenefice(d, bornes.moisDebut, bornes.moisFin, aucuneObligation).benefice;
  r.beneficeAnnee =
      calculerBenefice(d, bornes.anneeDebut, bornes.anneeFin, aucuneObligation).benefice;
  // The balances are worked out from the accounts and the flows together, then narrowed to the
  // active accounts.
  r.tresorerie = tresorerieDe(d.comptes, soldesDesComptes(d.comptes, fluxDeTresorerie(d)));

  // Write-offs settle a client's debt as payments do.
  const std::vector<Encaissement> reglements =
      reglementsEtPertes(*d.encaissements, *d.creancesPerdues);
  for (const auto& [id, solde] : soldesClients(*d.ventes, reglements, maintenantMs)) {
    r.creancesClients = sommeBornee(r.creancesClients, solde.du);
  }
  // The debts are added as doubles and rounded once after the loop, so that fractions are not
  // rounded supplier by supplier.
  double dettes = 0;
  for (const auto& [id, dette] : dettesFournisseurs(*d.achats, *d.paiementsFournisseurs)) {
    dettes += dette.du;
  }
  r.dettesFournisseurs = arrondirMontant(dettes);

  // Articles in byte order of their ids, as the Store's summaries give them.
  std::set<std::string> articles;
  // The set removes repeats, and movements without an article id are left out, as the query in
  // resumeDuStore does.
  for (const Mouvement& m : *d.mouvements) {
    if (!m.articleId.empty()) articles.insert(m.articleId);
  }
  r.valeurStock = valeurStock(indexerMouvements(*d.mouvements),
                              std::vector<std::string>(articles.begin(), articles.end()));

  // The payslips of every month are passed in; totauxPaie keeps those of the month key it is
  // given.
  r.masseSalarialeMois =
      totauxPaie(lire<Bulletin>(entrees, cles::bulletins, lireBulletin), bornes.cleMois).brut;
  r.employes = employesActifs(lire<Employe>(entrees, cles::employes, lireEmploye));
  return r;
}

ResumeEntreprise resumeDuStore(const Store& store, std::int64_t maintenantMs) {
  const BornesResume bornes = bornesResume(maintenantMs);
  ResumeEntreprise r = resumeNomme(store.texte(cles::structure), maintenantMs);

  // Called before the query below, which reads ventes_par_mois: the monthly rows have to be
  // derived from the stored sales first.
  deriverVentes(store);
  // The SQL repeats the test of dansLesMois, start included and end excluded, so a year is asked
  // for with "2026" and "2027" over keys such as "2026-04". No matching row gives 0.
  const auto ventesEntre = [&](const std::string& debut, const std::string& fin) {
    return store.lireEntier(
        "SELECT coalesce(sum(ventes), 0) FROM ventes_par_mois WHERE mois >= ?1 AND mois < ?2",
        {debut, fin}, 0);
  };
  r.ventesMois = ventesEntre(bornes.cleMois, bornes.cleMoisSuivant);
  r.ventesAnnee = ventesEntre(bornes.cleAnnee, bornes.cleAnneeSuivante);

  const std::set<std::string> aucuneObligation;
  r.beneficeMois =
      beneficeEnregistre(store, bornes.moisDebut, bornes.moisFin, aucuneObligation).benefice;
  r.beneficeAnnee =
      beneficeEnregistre(store, bornes.anneeDebut, bornes.anneeFin, aucuneObligation).benefice;

  // The stored accounts themselves: lireComptes would offer the three defaults of an empty list.
  std::vector<Compte> comptes;
  for (const json& objet : objetsDe(store.texte(cles::comptes).value_or(""))) {
    comptes.push_back(lireCompte(objet));
  }
  comptes = comptesOuSuppose(std::move(comptes));
  // The same account list goes to both calls, so the balances asked for are those of the accounts
  // that are then added.
  r.tresorerie = tresorerieDe(comptes, soldesEnregistres(store, comptes));

  // The balances come from the Store here, but the capped sum is the same as in resumeEntreprise.
  for (const auto& [id, solde] : soldesDuStore(store, maintenantMs))
    r.creancesClients = sommeBornee(r.creancesClients, solde.du);
  double dettes = 0;
  for (const auto& [id, dette] : dettesFournisseurs(store)) dettes += dette.du;
  r.dettesFournisseurs = arrondirMontant(dettes);

  // Comes before the query on stock_quantites for the same reason as deriverVentes above: the
  // table is filled from the movements.
  deriverMouvements(store);
  std::vector<std::string> articles;
  // DISTINCT gives each article once even if it has several quantity rows, so that its stock is
  // not valued twice.
  store.lire(
      "SELECT DISTINCT articleId FROM stock_quantites WHERE articleId <> '' "
      "ORDER BY articleId",
      {}, [&](const LigneSql& l) { articles.emplace_back(l.texte(0)); });
  r.valeurStock = valeurStock(store, articles);

  r.masseSalarialeMois = totauxPaie(bulletinsDuMois(store, bornes.cleMois), bornes.cleMois).brut;
  r.employes = employesActifs(*lireEmployes(store));
  return r;
}

// Each record is parsed on its own, so one that is broken or is not an object is skipped without
// losing the others.
std::vector<Entite> lireEntites(const Store& store) {
  std::vector<Entite> entites;
  for (const Fiche& f : store.fiches(cles::entites)) {
    const json lu = json::parse(f.json, nullptr, false);
    if (lu.is_object()) entites.push_back(lireMembres<Entite>(lu));
  }
  return entites;
}

// The id is looked for first and the name only when no id matched, so an entity can be renamed
// under its id. An empty id matches nothing, which leaves a fresh import to be matched by name.
Entite enregistrerEntite(Store& store, Entite entite) {
  std::vector<Entite> entites = lireEntites(store);
  auto place = std::find_if(entites.begin(), entites.end(), [&](const Entite& e) {
    return !entite.id.empty() && e.id == entite.id;
  });
  if (place == entites.end()) {
    const std::string nom = sansCasse(entite.nom);
    place = std::find_if(entites.begin(), entites.end(),
                         [&](const Entite& e) { return sansCasse(e.nom) == nom; });
  }
  // The kept id is copied into the new entity before it overwrites the old one; in the other order
  // the old id would be lost.
  if (place != entites.end()) {
    entite.id = place->id;
    *place = entite;
  } else {
    // An id that came with the entity but is not in the collection is not kept: the appended
    // entity gets a new one.
    entite.id = nouvelId();
    entites.push_back(entite);
  }
  // The whole list is written back in its order, which is how a replaced entity stays in its
  // place.
  std::vector<Fiche> fiches;
  fiches.reserve(entites.size());
  for (const Entite& e : entites) fiches.push_back(versFiche(ecrireMembres(e)));
  // Answering the entity while the file kept nothing would show an import that is not there.
  if (!store.remplacerCollection(cles::entites, fiches)) throw ErreurStockage();
  return entite;
}

void retirerEntite(Store& store, std::string_view id) {
  // The presence check comes first, so an empty or unknown id leaves without recording a removal.
  if (id.empty() || !store.ficheParId(cles::entites, id)) return;
  enregistrerRetrait(store, cles::entites, id);
}

// The entity's name is the one resumeNomme settled on, so it is never empty. The id is left empty
// for enregistrerEntite to fill, from an entity of the same name or with a new one.
Entite entiteDeSauvegarde(const EntreesStore& donnees, std::int64_t maintenantMs,
                          std::string_view sauvegardeDu) {
  Entite entite;
  entite.resume = resumeEntreprise(donnees, maintenantMs);
  entite.nom = entite.resume.nom;
  entite.importeLe = isoUtc(maintenantMs);
  entite.sauvegardeDu = std::string(sauvegardeDu);
  return entite;
}

// The clock is read once, so importeLe, the summary's calculeLe and the bounds of its month all
// come from the same instant.
Entite importerEntite(Store& store, const Horloge& horloge, const EntreesStore& donnees,
                      std::string_view sauvegardeDu) {
  return enregistrerEntite(store,
                           entiteDeSauvegarde(donnees, horloge.maintenantMs(), sauvegardeDu));
}

}  // namespace kelvo
