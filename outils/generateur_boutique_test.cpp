#include "outils/generateur_boutique.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/test_dossier.hpp"
#include "finances/etats.hpp"
#include "finances/impots.hpp"
#include "finances/journal.hpp"
#include "finances/prets.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "vente/achats.hpp"
#include "vente/clients.hpp"
#include "vente/documents.hpp"
#include "vente/registre.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// 2026-02-10T12:00:00Z: the year of history crosses a New Year, where every counter restarts.
constexpr std::int64_t kFinMs = 1'770'724'800'000;

ParametresBoutique petiteBoutique(std::uint64_t graine = 11) {
  ParametresBoutique p;
  p.graine = graine;
  p.annees = 1;
  p.ventesParJour = 25;
  p.nombreClients = 60;
  p.nombreArticles = 40;
  p.nombreMagasins = 2;
  p.finMs = kFinMs;
  return p;
}

// One shop generated for all the checks that only read it.
class BoutiqueGeneree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dossier_ = new DossierTemporaire();
    bilan_ = genererBoutiqueAvecBilan(dossier_->chemin() / "donnees", petiteBoutique());
    store_ = Store::ouvrir(fichierStore(dossier_->chemin() / "donnees")).release();
  }
  static void TearDownTestSuite() {
    delete store_;
    delete dossier_;
  }
  static Store& store() { return *store_; }

  static inline DossierTemporaire* dossier_ = nullptr;
  static inline Store* store_ = nullptr;
  static inline BilanBoutique bilan_;
};

// Every stored record, read by the program's reader and written back by its writer, is the very
// text that was stored: the records hold exactly the members the program writes.
template <class Lire>
void verifierRelecture(const Store& store, std::string_view cle, Lire lire, std::size_t lus) {
  const std::vector<Fiche>& fiches = store.fiches(cle);
  ASSERT_FALSE(fiches.empty()) << cle;
  EXPECT_EQ(lus, fiches.size()) << cle;
  for (const Fiche& fiche : fiches) {
    const auto relu = versFiche(versJson(lire(nlohmann::json::parse(fiche.json))));
    ASSERT_EQ(relu.json, fiche.json) << cle;
  }
}

TEST_F(BoutiqueGeneree, LesLecteursDuProgrammeRelisentChaqueFiche) {
  verifierRelecture(
      store(), cles::ventes, [](const nlohmann::json& j) { return lireVente(j); },
      lireVentes(store())->size());
  verifierRelecture(store(), cles::clients, lireClient, lireClients(store())->size());
  verifierRelecture(store(), cles::encaissements, lireEncaissement,
                    lireEncaissements(store())->size());
  verifierRelecture(store(), cles::creancesPerdues, lireCreancePerdue,
                    lireCreancesPerdues(store())->size());
  verifierRelecture(store(), cles::documents, lireDocument, lireDocuments(store())->size());
  verifierRelecture(store(), cles::articles, lireArticle, lireArticles(store())->size());
  verifierRelecture(store(), cles::magasins, lireMagasin, lireMagasins(store()).size());
  verifierRelecture(store(), cles::mouvements, lireMouvement, lireMouvements(store())->size());
  verifierRelecture(store(), cles::fournisseurs, lireFournisseur,
                    lireFournisseurs(store())->size());
  verifierRelecture(store(), cles::achats, lireAchat, lireAchats(store())->size());
  verifierRelecture(store(), cles::paiementsFournisseurs, lirePaiementFournisseur,
                    lirePaiementsFournisseurs(store())->size());
  EXPECT_EQ(bilan_.ventes, lireVentes(store())->size());
  EXPECT_EQ(bilan_.mouvements, lireMouvements(store())->size());
}

TEST_F(BoutiqueGeneree, ChaqueFicheAUnIdentifiantV4QuiNestQuaLui) {
  const std::regex v4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::unordered_set<std::string> vus;
  for (const std::string& cle : store().cles()) {
    for (const Fiche& fiche : store().fiches(cle)) {
      // The main store, the three default accounts and the tax obligations carry the fixed ids
      // the program gives them.
      if (fiche.id == kMagasinPrincipal || cle == cles::obligations) continue;
      if (cle == cles::comptes &&
          (fiche.id == kCompteCaisse || fiche.id == kCompteMobile || fiche.id == kCompteBanque)) {
        continue;
      }
      ASSERT_TRUE(std::regex_match(fiche.id, v4)) << cle << " " << fiche.id;
      ASSERT_TRUE(vus.insert(fiche.id).second) << cle << " " << fiche.id;
    }
  }
  EXPECT_GT(vus.size(), bilan_.ventes + bilan_.mouvements);
}

TEST_F(BoutiqueGeneree, LaBoutiqueALaTailleDemandee) {
  // A year at 25 sales a day, about 1 % of them cancelled, a few invoices from documents.
  EXPECT_GT(bilan_.ventes, 8000u);
  EXPECT_LT(bilan_.ventes, 10500u);
  EXPECT_GT(bilan_.ventesAnnulees, 30u);
  EXPECT_LT(bilan_.ventesAnnulees, 200u);
  EXPECT_GT(bilan_.factures, 0u);
  EXPECT_GT(bilan_.creancesPerdues, 0u);
  EXPECT_GT(bilan_.achats, 0u);
  EXPECT_GT(bilan_.paiementsFournisseurs, 0u);
  EXPECT_EQ(lireClients(store())->size(), 60u);
  EXPECT_EQ(lireArticles(store())->size(), 40u);
  EXPECT_EQ(lireMagasins(store()).size(), 2u);
  EXPECT_EQ(lireMagasins(store()).front().id, kMagasinPrincipal);
  EXPECT_EQ(lireStructure(store())["nom"].get<std::string>().empty(), false);
}

// prefix-YYYY-NNNNNN, the year that of the record's local date, newest first, and per prefix and
// year exactly 1 … n: unique and without holes.
template <class T>
void verifierNumeros(const std::vector<T>& fiches, const std::string& prefixes) {
  const std::regex forme("^(" + prefixes + ")-([0-9]{4})-([0-9]{6})$");
  std::map<std::string, std::set<int>> parSerie;
  std::string precedente = "9999";
  for (const T& fiche : fiches) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(fiche.numero, m, forme)) << fiche.numero;
    std::int64_t ms = 0;
    ASSERT_TRUE(lireInstant(fiche.date, ms)) << fiche.date;
    EXPECT_EQ(m[2].str(), jourLocal(ms).substr(0, 4)) << fiche.numero;
    EXPECT_LE(fiche.date, precedente) << fiche.numero;
    precedente = fiche.date;
    const bool nouveau = parSerie[m[1].str() + m[2].str()].insert(std::stoi(m[3].str())).second;
    EXPECT_TRUE(nouveau) << "numéro donné deux fois : " << fiche.numero;
  }
  for (const auto& [serie, numeros] : parSerie) {
    EXPECT_EQ(*numeros.begin(), 1) << serie;
    EXPECT_EQ(static_cast<std::size_t>(*numeros.rbegin()), numeros.size()) << serie;
  }
}

TEST_F(BoutiqueGeneree, NumerosUniquesParPrefixeEtAnneeDansLeurForme) {
  const auto ventes = lireVentes(store());
  verifierNumeros(std::vector<Vente>(ventes->begin(), ventes->end()), "REC|FAC");
  verifierNumeros(*lireEncaissements(store()), "ENC");
  verifierNumeros(*lireCreancesPerdues(store()), "CPE");
  verifierNumeros(*lireDocuments(store()), "DEV|BC");
  verifierNumeros(*lireAchats(store()), "ACH");
  verifierNumeros(*lirePaiementsFournisseurs(store()), "PAF");
  verifierNumeros(*lireOperations(store()), "OPE");
  std::set<std::string> annees;
  for (const Vente& v : *ventes) annees.insert(v.numero.substr(4, 4));
  EXPECT_EQ(annees.size(), 2u) << "l'historique doit traverser un changement d'année";
}

TEST_F(BoutiqueGeneree, ChaqueMouvementNommeUnArticleStockeEtUnMagasin) {
  std::unordered_map<std::string, const Article*> articles;
  for (const Article& a : *lireArticles(store())) articles[a.id] = &a;
  std::unordered_set<std::string> magasins;
  for (const Magasin& m : lireMagasins(store())) magasins.insert(m.id);
  std::unordered_set<std::string> references;
  for (const Vente& v : *lireVentes(store())) references.insert(v.numero);
  for (const Achat& a : *lireAchats(store())) references.insert(a.numero);
  std::string precedente = "9999";
  for (const Mouvement& m : *lireMouvements(store())) {
    const auto article = articles.find(m.articleId);
    ASSERT_NE(article, articles.end()) << m.id;
    EXPECT_TRUE(article->second->estStocke()) << m.id;
    EXPECT_TRUE(magasins.contains(m.magasinId)) << m.id;
    if (m.type != "initial") {
      EXPECT_TRUE(references.contains(m.reference)) << m.reference;
    }
    EXPECT_LE(m.date, precedente);
    precedente = m.date;
  }
}

// Purchases follow what sells: after a year of trade, the shelves of each store are stocked.
TEST_F(BoutiqueGeneree, LesAchatsRemplissentLesRayons) {
  const auto index = lireIndexMouvements(store());
  int enStock = 0, stockes = 0;
  for (const Article& a : *lireArticles(store())) {
    if (!a.estStocke()) continue;
    for (const Magasin& m : lireMagasins(store())) {
      ++stockes;
      if (stockDisponible(*index, a.id, m.id) > 0) ++enStock;
    }
  }
  EXPECT_GE(enStock * 10, stockes * 9) << enStock << " / " << stockes;
}

// The sale exits and the cancellation returns are those the selling rules write.
TEST_F(BoutiqueGeneree, LesVentesEtLeursAnnulationsOntLeursMouvements) {
  std::unordered_map<std::string, const Article*> articles;
  for (const Article& a : *lireArticles(store())) articles[a.id] = &a;
  std::map<std::pair<std::string, std::string>, double> attendu;  // (reference, type) → quantity
  for (const Vente& v : *lireVentes(store())) {
    for (const LigneVente& l : v.lignes) {
      if (!l.articleId || !articles.at(*l.articleId)->estStocke()) continue;
      attendu[{v.numero, "vente"}] -= l.quantite;
      if (v.annulee) attendu[{v.numero, "annulation-vente"}] += l.quantite;
    }
  }
  std::map<std::pair<std::string, std::string>, double> trouve;
  for (const Mouvement& m : *lireMouvements(store())) {
    if (m.type == "vente" || m.type == "annulation-vente")
      trouve[{m.reference, m.type}] += m.quantite;
  }
  EXPECT_EQ(trouve, attendu);
}

// Each sale exit is valued at the article's average cost over the movements before it, as the
// program computes it.
TEST_F(BoutiqueGeneree, LesSortiesSontAuCoutMoyenDuMoment) {
  const auto mouvements = lireMouvements(store());
  int verifies = 0;
  for (std::size_t i = 0; i < mouvements->size() && verifies < 25; i += 97) {
    const Mouvement& sortie = (*mouvements)[i];
    if (sortie.type != "vente") continue;
    const std::vector<Mouvement> avant(mouvements->begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       mouvements->end());
    EXPECT_DOUBLE_EQ(sortie.coutUnitaire, coutMoyen(avant, sortie.articleId)) << sortie.reference;
    ++verifies;
  }
  EXPECT_GT(verifies, 10);
}

TEST_F(BoutiqueGeneree, LesMontantsDesVentesSuiventLesReglesDeLaCaisse) {
  std::unordered_map<std::string, const Client*> clients;
  for (const Client& c : *lireClients(store())) clients[c.id] = &c;
  for (const Vente& v : *lireVentes(store())) {
    ASSERT_EQ(v.total, totalVente(v.lignes, v.remise)) << v.numero;
    EXPECT_GT(v.total, 0) << v.numero;
    EXPECT_GE(v.paye, 0) << v.numero;
    EXPECT_LE(v.paye, v.total) << v.numero;
    EXPECT_EQ(v.echeance.has_value(), v.paye < v.total) << v.numero;
    EXPECT_EQ(v.mode == kModeCredit, v.paye == 0) << v.numero;
    if (v.paye < v.total) {
      EXPECT_TRUE(v.clientId && clients.contains(*v.clientId)) << v.numero;
    }
    EXPECT_EQ(v.origine == kOrigineFacture, v.numero.starts_with("FAC")) << v.numero;
    EXPECT_EQ(v.magasinId.has_value(), v.origine == kOrigineCaisse) << v.numero;
  }
}

// No register credit went beyond the client's ceiling given what the client owed at that moment
// (sales cancelled later still counted then).
TEST_F(BoutiqueGeneree, LaCaisseNaJamaisDepasseUnPlafond) {
  std::unordered_map<std::string, const Client*> clients;
  for (const Client& c : *lireClients(store())) clients[c.id] = &c;
  const auto ventes = lireVentes(store());
  const std::vector<Encaissement> paiements = reglementsEtPertes(store());
  int verifiees = 0;
  for (std::size_t i = 0; i < ventes->size() && verifiees < 30; ++i) {
    const Vente& v = (*ventes)[i];
    if (v.origine != kOrigineCaisse || v.reste() == 0 || clients.at(*v.clientId)->plafond == 0) {
      continue;
    }
    ListeVentes avant;
    for (std::size_t j = i + 1; j < ventes->size(); ++j) {
      Vente w = (*ventes)[j];
      if (w.annulee && w.annuleeLe > v.date) w.annulee = false;
      avant.push_back(std::move(w));
    }
    std::vector<Encaissement> payesAvant;
    for (const Encaissement& e : paiements) {
      if (e.date < v.date) payesAvant.push_back(e);
    }
    const SoldesClients soldes = soldesClients(avant, payesAvant, kFinMs);
    const auto solde = soldes.find(*v.clientId);
    const double du = solde == soldes.end() ? 0 : static_cast<double>(solde->second.du);
    EXPECT_FALSE(depassePlafond(clients.at(*v.clientId), du, static_cast<double>(v.reste())))
        << v.numero;
    ++verifiees;
    i += 40;  // spread the checks over the year
  }
  EXPECT_GT(verifiees, 5);
}

TEST_F(BoutiqueGeneree, LesDocumentsFacturesNommentLeurFacture) {
  std::unordered_map<std::string, const Vente*> parNumero;
  const auto ventes = lireVentes(store());
  for (const Vente& v : *ventes) parNumero[v.numero] = &v;
  int factures = 0;
  for (const Document& d : *lireDocuments(store())) {
    EXPECT_EQ(d.numero.starts_with("DEV"), d.type == "devis") << d.numero;
    EXPECT_EQ(d.total, totalVente(d.lignes, static_cast<double>(d.remise))) << d.numero;
    if (d.statut != kStatutConverti) continue;
    const auto vente = parNumero.find(d.venteNumero);
    ASSERT_NE(vente, parNumero.end()) << d.numero;
    EXPECT_EQ(vente->second->note, "D'après " + d.numero);
    EXPECT_EQ(vente->second->total, d.total);
    EXPECT_GT(vente->second->date, d.date);
    ++factures;
  }
  EXPECT_EQ(static_cast<std::size_t>(factures), bilan_.factures);
}

// The money the generator followed is what the program's own computations find.
TEST_F(BoutiqueGeneree, LesSoldesRelusSontCeuxQueLaBoutiqueASuivis) {
  const auto ventes = lireVentes(store());
  std::int64_t du = 0;
  for (const auto& [id, solde] : soldesClients(*ventes, reglementsEtPertes(store()), kFinMs)) {
    du += solde.du;
  }
  EXPECT_EQ(du, bilan_.creditClients);
  EXPECT_GT(du, 0);
  const auto [debut, fin] = bornesPeriode("tout", kFinMs);
  const ResumeVentes resume = resumeVentes(*ventes, {}, debut, fin);
  EXPECT_EQ(resume.ventes, bilan_.chiffreAffaires);
  EXPECT_EQ(static_cast<std::size_t>(resume.nombre), bilan_.ventes - bilan_.ventesAnnulees);
  double dette = 0;
  for (const auto& [id, d] :
       dettesFournisseurs(*lireAchats(store()), *lirePaiementsFournisseurs(store()))) {
    dette += d.du;
  }
  EXPECT_EQ(static_cast<std::int64_t>(dette), bilan_.detteFournisseurs);
}

// The three default accounts, a second bank, a second wallet and a tontine, as the program
// numbers them in the books.
TEST_F(BoutiqueGeneree, LesComptesSontCeuxDUneBoutiqueOuverte) {
  const std::vector<Compte> comptes = lireComptes(store());
  ASSERT_EQ(comptes.size(), 6u);
  EXPECT_EQ(bilan_.comptes, 6u);
  const auto syscohada = comptesSyscohada(comptes);
  std::vector<std::string> numeros, codes;
  for (const Compte& c : comptes) {
    numeros.push_back(syscohada.at(c.id));
    codes.push_back(c.code);
  }
  EXPECT_EQ(numeros, (std::vector<std::string>{"571", "552", "521", "5212", "5522", "5718"}));
  EXPECT_EQ(codes, (std::vector<std::string>{"CPT-0001", "CPT-0002", "CPT-0003", "CPT-0004",
                                             "CPT-0005", "CPT-0006"}));
  EXPECT_EQ(comptes[0].id, kCompteCaisse);
  EXPECT_GT(comptes[2].soldeOuverture, 0);
}

// The shop has VAT and the patente ticked from its first month and pays them as the taxes
// screen does: on its last day the calendar shows each VAT month due before it as paid, three
// tenths of the estimate the calendar reads from the same month's sales.
TEST_F(BoutiqueGeneree, SesImpotsSontCochesEtPayesCommeLeCalendrierLesAttend) {
  const std::vector<Obligation> obligations = lireObligations(store());
  std::vector<std::string> cochees;
  for (const Obligation& o : obligations) {
    if (o.actif) cochees.push_back(o.id + " depuis " + o.depuis);
  }
  EXPECT_EQ(cochees,
            (std::vector<std::string>{"tva depuis 2025-02-01", "patente depuis 2025-02-01"}));
  std::vector<std::string> etats;
  for (const LigneCalendrier& l : calendrierFiscal(store(), obligations, "2026-02-10")) {
    etats.push_back(l.periode.obligationId + " " + l.periode.periode + " " +
                    std::string(libelleEtat(l.etat)));
    if (l.etat == EtatPeriode::paye) {
      EXPECT_GT(l.estimation, 0) << l.periode.periode;
      EXPECT_EQ(l.montantPaye, arrondirMontant(static_cast<double>(l.estimation) * 0.3 / 100) * 100)
          << l.periode.periode;
    }
  }
  EXPECT_EQ(etats, (std::vector<std::string>{
                       "tva 2025-10 Payé",
                       "tva 2025-11 Payé",
                       "tva 2025-12 Payé",
                       "tva 2026-01 À payer",
                       "tva 2026-02 À venir",
                       "patente 2025 À payer",
                       "patente 2026 À venir",
                   }));
}

// Operations are stored exactly as the program writes them, of every type, a few per day (one
// per ten sales in a busy shop), and each keeps the arithmetic its type needs to balance in the
// books.
TEST_F(BoutiqueGeneree, LesOperationsSontCellesDuProgramme) {
  std::map<std::string, int> parType;
  for (const Fiche& fiche : store().fiches(cles::operations)) {
    const json stockee = json::parse(fiche.json);
    const Operation o = lireOperation(stockee);
    ASSERT_EQ(stockee, versJson(o)) << fiche.json;
    ++parType[o.type];
    EXPECT_GT(o.montant, 0) << fiche.json;
    if (o.type == "salaire") {
      EXPECT_EQ(o.montant, *o.brut - *o.retenuesSociales - o.avanceDeduite.value_or(0))
          << fiche.json;
    } else if (o.type == "echeance-pret") {
      EXPECT_EQ(o.montant, *o.capital + *o.interets) << fiche.json;
    } else if (o.type == "transfert") {
      EXPECT_NE(o.versCompteId, o.compteId) << fiche.json;
    }
  }
  for (const TypeOperation& t : typesOperation()) {
    EXPECT_GT(parType[std::string(t.type)], 0) << t.type;
  }
  EXPECT_EQ(bilan_.operations, lireOperations(store())->size());
  EXPECT_GT(bilan_.operations, 365u * 2);
  EXPECT_LT(bilan_.operations, 365u * 6);
  EXPECT_GT(bilan_.operationsAnnulees, 0u);
}

// The loans are recorded as the loans screen records them: the money received and the file fees
// on the loan's day, then each instalment the row of its schedule, paid in rank order on its day,
// so that a year of history ends with the loan still running.
TEST_F(BoutiqueGeneree, LesPretsSontRembourses) {
  const std::vector<Pret> prets = lirePrets(store());
  ASSERT_EQ(prets.size(), 1u) << "one loan in a year of history";
  const std::string fin = jourLocal(kFinMs);
  for (const Pret& p : prets) {
    EXPECT_EQ(versJson(p), json::parse(store().ficheParId(cles::prets, p.id)->json));
    EXPECT_EQ(p.numero.substr(0, 4), "PRT-");
    const std::vector<Operation> ops = operationsDuPret(store(), p.id);
    const EtatPret etat = etatDuPret(p, ops);
    std::map<std::string, std::int64_t> parType;
    for (const Operation& o : ops) {
      EXPECT_FALSE(o.annulee) << o.numero;
      parType[o.type] += o.montant;
      if (o.type != "echeance-pret") {
        EXPECT_EQ(o.date, p.date) << o.numero;
        continue;
      }
      const Echeance& e = etat.echeances.at(static_cast<std::size_t>(*o.numeroEcheance) - 1);
      EXPECT_EQ(o.montant, e.total) << o.numero;
      EXPECT_EQ(o.capital, static_cast<double>(e.capital)) << o.numero;
      EXPECT_EQ(o.interets, static_cast<double>(e.interets)) << o.numero;
      EXPECT_EQ(jourLocal(*lireDate(o.date)), e.date) << o.numero;
    }
    EXPECT_EQ(parType["pret-recu"], p.montant);
    EXPECT_EQ(parType["depense"], p.frais);
    EXPECT_GT(p.frais, 0);
    for (const Echeance& e : etat.echeances) {
      EXPECT_EQ(etat.payees.contains(e.n), e.date <= fin) << e.n;
    }
    EXPECT_GT(etat.payees.size(), 6u);
    ASSERT_TRUE(etat.prochaine);
    EXPECT_LT(etat.restantDu, p.montant);
  }
}

// The generated books balance: the journal in total and per piece, the balance sheet of the
// year and of a month; the cash at the end is the balance of the accounts, none of them below
// zero since the generator moves money before an account runs dry.
TEST_F(BoutiqueGeneree, LesLivresGeneresSEquilibrent) {
  const DonneesFinancieres d = lireDonneesFinancieres(store());
  const std::vector<LigneJournal> journal = ecrituresComptables(d, articlesServices(store()));
  std::map<std::string, std::int64_t> parPiece;
  std::int64_t debit = 0, credit = 0;
  for (const LigneJournal& l : journal) {
    parPiece[l.journal + " " + l.piece] += l.debit - l.credit;
    debit += l.debit;
    credit += l.credit;
  }
  EXPECT_EQ(debit, credit);
  for (const auto& [piece, ecart] : parPiece) EXPECT_EQ(ecart, 0) << piece;
  const std::vector<Flux> flux = fluxDeTresorerie(d);
  for (const auto& [s, e] :
       {std::pair{"2025-01-01", "2026-01-01"}, std::pair{"2025-11-01", "2025-12-01"}}) {
    const EtatsFinanciers etats = etatsFinanciers(store(), s, e);
    EXPECT_EQ(etats.bilan.actif.total, etats.bilan.passif.total) << s;
    std::vector<Flux> avant;
    for (const Flux& f : flux) {
      if (f.date < e) avant.push_back(f);
    }
    std::int64_t tresorerie = 0;
    for (const auto& [compte, solde] : soldesDesComptes(d.comptes, avant)) tresorerie += solde;
    EXPECT_EQ(etats.flux.tresorerieFin, tresorerie) << s;
  }
  for (const auto& [compte, solde] : soldesDesComptes(d.comptes, flux)) {
    EXPECT_GE(solde, 0) << compte;
  }
}

TEST(GenerateurBoutique, MemeGraineMemeStoreAutreGraineAutreBoutique) {
  DossierTemporaire dossier;
  genererBoutique(dossier.chemin() / "a", petiteBoutique(5));
  genererBoutique(dossier.chemin() / "b", petiteBoutique(5));
  genererBoutique(dossier.chemin() / "c", petiteBoutique(6));
  auto a = Store::ouvrir(fichierStore(dossier.chemin() / "a"));
  auto b = Store::ouvrir(fichierStore(dossier.chemin() / "b"));
  auto c = Store::ouvrir(fichierStore(dossier.chemin() / "c"));
  ASSERT_EQ(a->cles(), b->cles());
  for (const std::string& cle : a->cles()) EXPECT_EQ(a->texte(cle), b->texte(cle)) << cle;
  EXPECT_NE(a->texte(cles::ventes), c->texte(cles::ventes));
  EXPECT_NE(a->texte(cles::clients), c->texte(cles::clients));
}

TEST(GenerateurBoutique, RefuseUnDossierQuiTientDejaDesDonnees) {
  DossierTemporaire dossier;
  ParametresBoutique p = petiteBoutique();
  p.ventesParJour = 2;
  genererBoutique(dossier.chemin(), p);
  const auto avant = Store::ouvrir(fichierStore(dossier.chemin()))->texte(cles::ventes);
  EXPECT_THROW(genererBoutique(dossier.chemin(), p), ErreurMetier);
  EXPECT_EQ(Store::ouvrir(fichierStore(dossier.chemin()))->texte(cles::ventes), avant);
}

}  // namespace
}  // namespace kelvo
