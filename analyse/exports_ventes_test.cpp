/*
 * Checks the CSV selling reports by building small sales, clients, balances and payments in memory
 * and comparing the resulting text. The empty report is compared byte for byte, and the others go
 * through lireCsv first, so that row 0 is the header and the records follow from row 1. The
 * fixture pins the time zone, the country and the language, because dates and titles in the
 * expected rows depend on all three.
 */
#include "analyse/exports_ventes.hpp"

#include <gtest/gtest.h>

#include "analyse/test_csv.hpp"
#include "core/pays.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

using Ligne = std::vector<std::string>;

class ExportsVentesTest : public ::testing::Test {
 protected:
  // The zone is fixed for the whole test, so the expected local hours do not depend on the machine
  // that runs it.
  FuseauTemporaire fuseau{"Africa/Niamey"};  // UTC+1
  const Traducteur t{"fr", *trouverPays("NE"), nullptr};
  static Client client(const char* id, const char* code, const char* nom, const char* telephone) {
    Client c;
    c.id = id;
    c.code = code;
    c.nom = nom;
    c.telephone = telephone;
    return c;
  }
  const std::vector<Client> clients = {client("awa", "CLI-0001", "Awa Diallo", "+227 90 00 00 00"),
                                       client("issa", "CLI-0002", "Issa", "")};

  // Every sale built here has the same instant: 09:26:53.589 UTC reads 10:26:53 in the rows, one
  // hour ahead and with the milliseconds cut rather than rounded.
  static Vente vente(const char* numero, std::int64_t total, std::int64_t paye,
                     std::optional<std::string> clientId, std::vector<LigneVente> lignes) {
    Vente v;
    v.numero = numero;
    v.date = "2026-01-14T09:26:53.589Z";
    v.total = total;
    v.paye = paye;
    v.clientId = std::move(clientId);
    v.lignes = std::move(lignes);
    return v;
  }
};

// Pins the raw format that lireCsv would hide: the UTF-8 mark, quoted cells, semicolons, and no
// line end after the last line.
TEST_F(ExportsVentesTest, SansVenteLaMarqueEtLEnTeteSeulement) {
  EXPECT_EQ(csvVentes({}, clients, t),
            "\xEF\xBB\xBF\"Numéro\";\"Date\";\"Client\";\"Articles\";\"Total\";\"Payé\";"
            "\"Reste dû\";\"État\"");
}

// The amounts agree with the lines: 2.5 × 18000 + 1 × 2000 = 47000, and 47000 − 20000 paid leaves
// 27000 due.
TEST_F(ExportsVentesTest, ChaqueVenteAvecSesLignesEtSonEtat) {
  Vente annulee =
      vente("REC-2026-000002", 5000, 5000, std::nullopt, {{std::string("sel"), "Sel", 1, 5000, 0}});
  annulee.annulee = true;
  // Number 2 stands before number 1 on purpose: the rows must follow the given order, not the
  // receipt numbers.
  const ListeVentes ventes = {
      annulee,
      vente("REC-2026-000001", 47000, 20000, "awa",
            {{std::string("riz"), "Riz 25 kg", 2.5, 18000, 0}, {std::nullopt, "Sac", 1, 2000, 0}}),
      vente("REC-2026-000003", 100, 100, "parti", {{std::nullopt, "Divers", 1, 100, 0}}),
  };
  const LignesLues lignes = lireCsv(csvVentes(ventes, clients, t));
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[1], (Ligne{"REC-2026-000002", "14/01/2026 10:26:53", "", "1 × Sel", "5000",
                              "5000", "0", "Annulée"}));
  EXPECT_EQ(lignes[2], (Ligne{"REC-2026-000001", "14/01/2026 10:26:53", "Awa Diallo",
                              "2.5 × Riz 25 kg + 1 × Sac", "47000", "20000", "27000", "Valide"}));
  EXPECT_EQ(lignes[3][2], "") << "a client that no longer exists";
}

TEST_F(ExportsVentesTest, ClientsAvecCeQuIlsDoivent) {
  SoldesClients soldes;
  // The due date is a plain day without a time, and only its writing changes, from 2026-01-08 to
  // 08/01/2026.
  soldes["awa"] = SoldeClient{"awa", 27000, "2026-01-01T09:00:00.000Z", "2026-01-08", 6, {}};
  // A client whose sales are all settled still appears in the balances, owing nothing.
  soldes["issa"] = SoldeClient{"issa", 0, std::nullopt, std::nullopt, 0, {}};
  const LignesLues lignes = lireCsv(csvClients(clients, soldes, t));
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[0],
            (Ligne{"Code", "Client", "Téléphone", "Reste dû", "Échéance", "Jours de retard"}));
  // A phone number starting with "+" is kept from being read as a formula.
  EXPECT_EQ(lignes[1],
            (Ligne{"CLI-0001", "Awa Diallo", "'+227 90 00 00 00", "27000", "08/01/2026", "6"}));
  EXPECT_EQ(lignes[2], (Ligne{"CLI-0002", "Issa", "", "0", "", "0"}));
  // Without any balance entry the client reads the same.
  EXPECT_EQ(lireCsv(csvClients(clients, {}, t))[1],
            (Ligne{"CLI-0001", "Awa Diallo", "'+227 90 00 00 00", "0", "", "0"}));
}

TEST_F(ExportsVentesTest, PaiementsDesClientsEnAnglais) {
  // Only two texts are translated, so the other headers must fall back to their French wording.
  const Dictionnaire dictionnaire = {{"Montant", "Amount"}, {"Mobile money", "Mobile wallet"}};
  const Traducteur anglais("en", *trouverPays("NE"), &dictionnaire);
  Encaissement p;
  p.numero = "ENC-2026-000001";
  p.date = "2026-01-14T07:00:05.000Z";
  p.clientId = "awa";
  p.montant = 4000;
  p.mode = "Mobile money";
  const LignesLues lignes = lireCsv(csvPaiements({p}, clients, anglais));
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_EQ(lignes[0], (Ligne{"Numéro", "Date", "Client", "Amount", "Mode"}));
  EXPECT_EQ(lignes[1], (Ligne{"ENC-2026-000001", "14/01/2026, 08:00:05", "Awa Diallo", "4000",
                              "Mobile wallet"}));
}

}  // namespace
}  // namespace kelvo
