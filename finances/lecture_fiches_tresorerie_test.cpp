// Round trips of the treasury records through their readers and writers, on odd inputs. The
// expected texts are what the readers gave when each member was still spelled out by hand, so
// moving a record to its table of members cannot change a byte of what is stored.
#include <gtest/gtest.h>

#include <string>

#include "finances/tresorerie.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// One case: the JSON text to read and the exact text expected back. nlohmann::json sorts the keys
// of an object, so the members of attendu stand in alphabetical order whatever their order in
// entree.
struct CasRelu {
  const char* entree;
  const char* attendu;  // versJson(lire(entree)).dump()
};

// An account is written with its six base members even when they were missing, and an input that
// is no object, such as 12, reads like {}. A member of the wrong type falls back to its default,
// while an unknown member such as iban goes through untouched. The opening balance is rounded with
// halves going up: 15000.5 gives 15001 and -2.5 gives -2.
TEST(LectureFichesTresorerie, UnCompteReluPuisReecritDonneLeMemeTexte) {
  const CasRelu cas[] = {
      {R"({})",
       R"({"actif":true,"code":"","id":"","nom":"","soldeOuverture":0,"type":"caisse"})"},
      {R"(12)",
       R"({"actif":true,"code":"","id":"","nom":"","soldeOuverture":0,"type":"caisse"})"},
      {R"({"id":"c1","code":"CPT-0001","nom":"Caisse","type":"banque","soldeOuverture":15000.5,"actif":false})",
       R"({"actif":false,"code":"CPT-0001","id":"c1","nom":"Caisse","soldeOuverture":15001,"type":"banque"})"},
      {R"({"id":"c2","type":null,"soldeOuverture":"10","actif":"oui","iban":"SN01","nom":["x"]})",
       R"({"actif":true,"code":"","iban":"SN01","id":"c2","nom":"","soldeOuverture":0,"type":"caisse"})"},
      {R"({"id":"c3","soldeOuverture":-2.5,"actif":true,"type":"tontine"})",
       R"({"actif":true,"code":"","id":"c3","nom":"","soldeOuverture":-2,"type":"tontine"})"},
  };
  for (const CasRelu& c : cas) {
    // The cases share one EXPECT, so the trace is what tells which input failed.
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(versJson(lireCompte(json::parse(c.entree))).dump(), c.attendu);
  }
}

// Optional members are written only when they carry something: an empty pretId, a versCompteId
// that is a number and a null avanceDeduite all vanish. A cancelled operation gets motifAnnulation
// even when empty. Only the sign of sens is kept, -3 giving -1 and 0.5 giving 1, and a text there
// is dropped. montant is rounded, but capital and brut keep their decimals.
TEST(LectureFichesTresorerie, UneOperationReluePuisReecriteDonneLeMemeTexte) {
  const CasRelu cas[] = {
      {R"({})",
       R"({"annulee":false,"compteId":"","date":"","id":"","libelle":"","montant":0,"numero":"","type":""})"},
      {R"({"id":"o1","numero":"OPE-2026-000001","date":"2026-01-05T00:00:00.000Z","type":"depense","compteId":"c1","montant":1200.5,"libelle":"Loyer","annulee":false,"categorie":"loyer","pretId":"","autre":1})",
       R"({"annulee":false,"autre":1,"categorie":"loyer","compteId":"c1","date":"2026-01-05T00:00:00.000Z","id":"o1","libelle":"Loyer","montant":1201,"numero":"OPE-2026-000001","type":"depense"})"},
      {R"({"id":"o2","type":"ecart-caisse","montant":"5","sens":-3,"annulee":true})",
       R"({"annulee":true,"compteId":"","date":"","id":"o2","libelle":"","montant":0,"motifAnnulation":"","numero":"","sens":-1,"type":"ecart-caisse"})"},
      {R"({"id":"o3","type":"ecart-caisse","sens":"moins","motifAnnulation":"erreur"})",
       R"({"annulee":false,"compteId":"","date":"","id":"o3","libelle":"","montant":0,"motifAnnulation":"erreur","numero":"","type":"ecart-caisse"})"},
      {R"({"id":"o4","type":"echeance-pret","capital":1000.25,"interets":"12","numeroEcheance":2,"pretId":"p","versCompteId":5})",
       R"({"annulee":false,"capital":1000.25,"compteId":"","date":"","id":"o4","libelle":"","montant":0,"numero":"","numeroEcheance":2,"pretId":"p","type":"echeance-pret"})"},
      {R"({"id":"o5","type":"salaire","brut":100000,"avanceDeduite":null,"retenuesSociales":5600.5,"chargesPatronales":true,"periode":"2026-01","employeId":"e","obligationId":"ob","sens":0.5})",
       R"({"annulee":false,"brut":100000,"compteId":"","date":"","employeId":"e","id":"o5","libelle":"","montant":0,"numero":"","obligationId":"ob","periode":"2026-01","retenuesSociales":5600.5,"sens":1,"type":"salaire"})"},
  };
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(versJson(lireOperation(json::parse(c.entree))).dump(), c.attendu);
  }
}

}  // namespace
}  // namespace kelvo
