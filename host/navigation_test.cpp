#include "host/navigation.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

constexpr const char* kOrigine = "http://127.0.0.1:4321";

TEST(DeciderNavigation, GardeLesPagesDuServeurEtEnvoieLesLiensExterieursALOuvreur) {
  using enum DecisionNavigation;
  const struct {
    const char* adresse;
    bool parLUtilisateur;
    DecisionNavigation attendu;
  } cas[] = {
      {"http://127.0.0.1:4321", false, Accepter},
      {"http://127.0.0.1:4321/", false, Accepter},
      {"http://127.0.0.1:4321/?jeton=abc", false, Accepter},
      {"http://127.0.0.1:4321?x", false, Accepter},
      {"http://127.0.0.1:4321#ancre", false, Accepter},
      {"http://127.0.0.1:4321/documents/a.html", true, Accepter},
      {"about:blank", false, Accepter},
      {"about:srcdoc", false, Accepter},
      {"blob:http://127.0.0.1:4321/0f6c-11", false, Accepter},
      // Look-alikes of the origin are other origins.
      {"http://127.0.0.1:43210/", false, Refuser},
      {"http://127.0.0.1:4321.exemple.com/", true, OuvrirAilleurs},
      {"http://127.0.0.1:4321@exemple.com/", true, OuvrirAilleurs},
      {"https://127.0.0.1:4321/", false, Refuser},
      {"http://localhost:4321/", false, Refuser},
      {"blob:https://exemple.com/0f6c", false, Refuser},
      // The web and mail: to the opener when the user asked, never by the page alone.
      {"https://exemple.com/", true, OuvrirAilleurs},
      {"HTTPS://exemple.com/", true, OuvrirAilleurs},
      {"http://exemple.com/", true, OuvrirAilleurs},
      {"mailto:contact@exemple.com", true, OuvrirAilleurs},
      {"https://exemple.com/", false, Refuser},
      {"mailto:contact@exemple.com", false, Refuser},
      // Nothing else ever leaves the view, clicked or not.
      {"file:///etc/passwd", true, Refuser},
      {"data:text/html,<p>x</p>", true, Refuser},
      {"javascript:alert(1)", true, Refuser},
      {"ftp://exemple.com/", true, Refuser},
      {"about:config", true, Refuser},
      {"", true, Refuser},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(deciderNavigation(c.adresse, kOrigine, c.parLUtilisateur), c.attendu)
        << c.adresse << (c.parLUtilisateur ? " (clic)" : "");
  }
}

}  // namespace
}  // namespace kelvo
