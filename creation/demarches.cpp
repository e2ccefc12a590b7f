/*
 * Guides the creation of a business in two halves, advice on a legal form and a checklist of
 * steps, each resting on a fixed table. The answers give an advised form that a known stored
 * choice overrides, and a flag for companies decides which steps are shown and counted. Step
 * records are read from the store as a list, a checked change is applied to a copy, and the whole
 * list is written back. Bad input raises ErreurMetier, while unreadable stored records are passed
 * over without an error.
 */
#include "creation/demarches.hpp"

#include <algorithm>
#include <cmath>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"

namespace kelvo {

using json = nlohmann::json;

// --- The legal forms --------------------------------------------------------------------------

const std::vector<FormeJuridique>& formesOhada() {
  // Built on the first call and kept until the program ends, which is what lets formeJuridique
  // hand out pointers into it. The ids are also written out in formeDeSociete and formeConseillee
  // and are matched against the form chosen in a project, so changing one here alone would break
  // the advice and the stored choices.
  static const std::vector<FormeJuridique> formes{
      {"entreprenant", "Entreprenant",
       "Une personne seule avec une petite activité (commerce, artisanat, service).", "1 personne",
       "Pas de capital", "La personne répond des dettes avec tous ses biens.",
       "Simple déclaration d'activité au registre du commerce. Livre des recettes et des "
       "dépenses."},
      {"ei", "Entreprise individuelle", "Une personne seule dont l'activité grandit.", "1 personne",
       "Pas de capital", "La personne répond des dettes avec tous ses biens.",
       "Immatriculation au registre du commerce (RCCM), numéro fiscal (NIF)."},
      {"sarl", "SARL",
       "Une ou plusieurs personnes qui veulent séparer les biens de l'entreprise de leurs biens "
       "personnels.",
       "1 associé ou plus",
       "Minimum fixé par la loi : 1 000 000 F CFA dans l'Acte uniforme, un montant différent peut "
       "s'appliquer dans chaque pays. À vérifier au guichet.",
       "Chaque associé répond des dettes jusqu'à son apport.",
       "Statuts, dépôt du capital à la banque ou chez un notaire, immatriculation au RCCM, NIF."},
      {"sas", "SAS", "Des associés qui veulent organiser librement la direction de la société.",
       "1 associé ou plus", "Capital fixé librement par les statuts",
       "Chaque associé répond des dettes jusqu'à son apport.",
       "Statuts détaillés (souvent avec un notaire ou un avocat), immatriculation au RCCM, NIF."},
      {"gie", "GIE (groupement d'intérêt économique)",
       "Des entreprises qui mettent des moyens en commun (achat groupé, transport, vente).",
       "2 membres ou plus", "Pas de capital obligatoire",
       "Les membres répondent ensemble des dettes du groupement.",
       "Contrat de groupement, immatriculation au RCCM."},
      {"cooperative", "Société coopérative",
       "Des producteurs ou artisans qui achètent, produisent ou vendent ensemble.",
       "Au moins 5 membres pour une coopérative simplifiée (à vérifier)",
       "Parts sociales des membres", "Selon les statuts de la coopérative.",
       "Statuts, assemblée constitutive, immatriculation au registre des sociétés coopératives."},
  };
  return formes;
}

const FormeJuridique* formeJuridique(std::string_view id) {
  for (const FormeJuridique& f : formesOhada()) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// The individual forms entreprenant and ei give false, and so does an id not in the table. A
// company form added to the table must be added here as well, or it would be taken for an
// individual business.
bool formeDeSociete(std::string_view id) {
  return id == "sarl" || id == "sas" || id == "gie" || id == "cooperative";
}

// The rules are tried in order and the first that fits wins, so the order is part of the advice.
// Six people with both member boxes ticked get cooperative; three get gie, because cooperative
// asks for five; three with only producteursMembres ticked fall through to sarl.
FormeConseillee formeConseillee(const ChoixForme& c) {
  if (c.producteursMembres && c.personnes >= 5) {
    return {"cooperative",
            "Plusieurs producteurs qui veulent acheter, produire ou vendre ensemble"};
  }
  if (c.entreprisesMembres && c.personnes >= 2) {
    return {"gie",
            "Des entreprises qui mettent des moyens en commun sans former une nouvelle "
            "société"};
  }
  if (c.personnes >= 2)
    return {"sarl", "Plusieurs associés, responsabilité limitée à leurs apports"};
  // From here on there is at most one person. Protecting one's belongings is asked before the size
  // of the activity, so someone who ticks both gets sarl and not entreprenant.
  if (c.protegerBiens) {
    return {"sarl", "Seul, mais en protégeant ses biens personnels (SARL à associé unique)"};
  }
  if (c.petiteActivite) {
    return {"entreprenant", "Petite activité individuelle : statut simple, formalités légères"};
  }
  return {"ei", "Activité individuelle immatriculée au registre du commerce"};
}

std::string_view formeActuelle(const Projet& projet) {
  // A stored id this program does not know is no choice: the advice applies.
  if (const FormeJuridique* f = formeJuridique(projet.formeChoisie)) return f->id;
  return formeConseillee(projet.choixForme).id;
}

// Starts from a copy of the current answers, so a form that sends only some members changes only
// those, and a refusal leaves the caller's answers as they were.
ChoixForme choixFormeSaisi(const json& saisie, const ChoixForme& actuel) {
  if (!saisie.is_object()) throw ErreurMetier("La saisie est invalide.");
  ChoixForme choix = actuel;
  if (const auto n = nombreSaisi(saisie, "personnes")) {
    // 2.5 differs from its floor of 2 and is refused. Infinity equals its own floor, so it needs
    // the finite test.
    if (!std::isfinite(*n) || *n != std::floor(*n)) {
      throw ErreurMetier("Le nombre de personnes doit être un nombre entier.");
    }
    if (*n > static_cast<double>(kQuantiteMaximum)) {
      throw ErreurMetier("Le nombre de personnes ne peut dépasser 1 000 000 000.");
    }
    // Zero or a small negative number is raised to 1 instead of refused: -3 gives 1.
    choix.personnes = std::max<std::int64_t>(1, static_cast<std::int64_t>(*n));
  }
  // Missing and null both leave the current answer alone, which is not the same as false. Only a
  // JSON boolean is taken, so 1 or the text true is refused.
  const auto caseCochee = [&](const char* membre, bool& champ) {
    const auto it = saisie.find(membre);
    if (it == saisie.end() || it->is_null()) return;
    if (!it->is_boolean()) throw ErreurMetier("Une case à cocher doit être oui ou non.");
    champ = it->get<bool>();
  };
  caseCochee("protegerBiens", choix.protegerBiens);
  caseCochee("petiteActivite", choix.petiteActivite);
  caseCochee("entreprisesMembres", choix.entreprisesMembres);
  caseCochee("producteursMembres", choix.producteursMembres);
  return choix;
}

std::string formeChoisieSaisie(const json& saisie) {
  std::string forme = referenceSaisie(saisie, "forme", "Forme juridique inconnue.");
  // An empty text is let through and means no choice: formeActuelle finds no form for it and falls
  // back to the advice.
  if (!forme.empty() && !formeJuridique(forme)) throw ErreurMetier("Forme juridique inconnue.");
  return forme;
}

// --- The steps --------------------------------------------------------------------------------

const std::vector<EtapeCreation>& etapesCreation() {
  // The order here is the order shown. Records refer to a step by its id, so renaming one would
  // orphan them: progressionDemarches would no longer find them. The boolean is societeSeulement,
  // true for statuts and capital alone, which makes ten steps for a company and eight for an
  // individual.
  static const std::vector<EtapeCreation> etapes{
      {"forme",
       "Choisir la forme juridique et le nom",
       {},
       false,
       "",
       "Choisir la forme qui convient au projet et un nom que personne n'utilise déjà.",
       "Avec les questions ci-dessus, puis au guichet unique de la Maison de l'Entreprise pour "
       "vérifier que le nom est libre.",
       "Choisissez un nom court, facile à dire et à écrire, et vérifiez qu'il est libre avant "
       "de faire imprimer une enseigne ou des cartes."},
      {"local",
       "Trouver le local",
       {"Contrat de bail ou attestation d'hébergement",
        "Titre de propriété si vous êtes propriétaire"},
       false,
       "bail",
       "Trouver le lieu où exercer et obtenir le papier qui prouve son adresse.",
       "Auprès du propriétaire ou d'une agence immobilière ; à la mairie ou chez le chef de "
       "quartier pour une attestation d'hébergement.",
       "Faites écrire dans le bail le loyer, la durée et l'adresse exacte : ce papier sera "
       "demandé pour le registre du commerce."},
      {"pieces",
       "Rassembler les pièces",
       {"Pièce d'identité en cours de validité",
        "Extrait de casier judiciaire ou déclaration sur l'honneur", "Certificat de résidence",
        "Photos d'identité", "Extrait d'acte de naissance et, le cas échéant, de mariage"},
       false,
       "identite",
       "Réunir les papiers personnels de chaque dirigeant pour le dossier.",
       "Mairie ou centre d'état civil, commissariat de police, greffe du tribunal pour le "
       "casier judiciaire.",
       "Faites quelques copies certifiées conformes de chaque pièce : plusieurs guichets en "
       "gardent une."},
      {"statuts",
       "Rédiger et signer les statuts",
       {"Statuts signés par tous les associés", "Liste des dirigeants"},
       true,
       "statuts",
       "Écrire les règles de la société (nom, activité, capital, parts, dirigeants) et les "
       "faire signer par tous les associés.",
       "Chez un notaire ou un avocat, ou à partir d'un modèle relu par un professionnel.",
       "Lisez chaque article avant de signer : les statuts disent qui dirige et comment le "
       "bénéfice est partagé."},
      {"capital",
       "Déposer le capital",
       {"Attestation de dépôt des fonds", "Déclaration de souscription et de versement"},
       true,
       "",
       "Verser l'argent apporté par les associés sur un compte au nom de la société en "
       "création.",
       "Dans une banque ou chez un notaire.",
       "Gardez bien l'attestation de dépôt : le registre du commerce la demande, et l'argent "
       "n'est libéré qu'après l'immatriculation."},
      {"rccm",
       "Immatriculation au registre du commerce (RCCM)",
       {"Formulaire de demande", "Pièces des étapes précédentes", "Reçu des frais"},
       false,
       "rccm",
       "Déposer le dossier complet pour obtenir le numéro RCCM (ou la déclaration "
       "d'entreprenant).",
       "Guichet unique : Maison de l'Entreprise (Centre de formalités des entreprises), à "
       "Niamey ou dans son antenne régionale.",
       "Demandez le montant des frais et le délai au moment du dépôt."},
      {"nif",
       "Numéro d'identification fiscale (NIF)",
       {"Copie du RCCM", "Pièce d'identité du dirigeant", "Adresse du local"},
       false,
       "nif",
       "Obtenir le numéro qui fait connaître l'entreprise aux impôts.",
       "Direction générale des impôts, souvent au même guichet unique que le RCCM.",
       "Demandez quel régime d'imposition s'applique à votre activité et notez le NIF sur vos "
       "factures."},
      {"banque",
       "Ouvrir le compte bancaire de l'entreprise",
       {"RCCM", "NIF", "Statuts (société)", "Pièce d'identité du dirigeant"},
       false,
       "",
       "Ouvrir un compte au nom de l'entreprise pour garder son argent à part du vôtre.",
       "Une banque ou une institution de microfinance de votre choix.",
       "Comparez les frais de tenue de compte et les services de mobile money avant de "
       "choisir."},
      {"cnss",
       "Immatriculation à la CNSS",
       {"RCCM", "NIF", "Liste des salariés"},
       false,
       "cnss",
       "Déclarer l'entreprise comme employeur dès le premier salarié.",
       "Caisse nationale de sécurité sociale (CNSS).",
       "Les cotisations seront calculées avec le module Paie."},
      {"autorisations",
       "Autorisations propres à l'activité",
       {"Selon l'activité"},
       false,
       "autorisation",
       "Obtenir l'agrément ou la licence que demandent certaines activités (alimentation, santé, "
       "transport, pharmacie…).",
       "Le ministère ou le service technique qui suit votre activité, et la mairie.",
       "Demandez au guichet unique, avant d'ouvrir, si votre activité a besoin d'une "
       "autorisation."},
  };
  return etapes;
}

const EtapeCreation* etapeCreation(std::string_view id) {
  for (const EtapeCreation& e : etapesCreation()) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

std::vector<const EtapeCreation*> etapesMontrees(bool societe) {
  std::vector<const EtapeCreation*> etapes;
  for (const EtapeCreation& e : etapesCreation()) {
    if (societe || !e.societeSeulement) etapes.push_back(&e);
  }
  return etapes;
}

std::vector<Demarche> lireDemarches(const Store& store) {
  std::vector<Demarche> demarches;
  const auto texte = store.texte(cles::demarches);
  if (!texte) return demarches;
  // With exceptions turned off, broken text gives a discarded value; that is no array either, so
  // the test below covers both it and a value that is not a list.
  const json liste = json::parse(*texte, nullptr, false);
  if (!liste.is_array()) return demarches;
  for (const json& element : liste) {
    // An element that is no object is skipped, and would be gone for good once this list is saved
    // again.
    if (element.is_object()) demarches.push_back(lireMembres<Demarche>(element));
  }
  return demarches;
}

// The given list becomes the whole stored value, so a caller passes every record and not just the
// changed one.
void enregistrerDemarches(Store& store, const std::vector<Demarche>& demarches) {
  json liste = json::array();
  for (const Demarche& d : demarches) liste.push_back(ecrireMembres(d));
  enregistrer(store, cles::demarches, liste);
}

// Searched from the end so that the latest of several records for one step is used, which agrees
// with majDemarche placing its result last. The pointer leads into the caller's vector and is good
// only while that vector stays unchanged.
const Demarche* demarcheDe(const std::vector<Demarche>& demarches, std::string_view etapeId) {
  for (auto it = demarches.rbegin(); it != demarches.rend(); ++it) {
    if (it->etapeId == etapeId) return &*it;
  }
  return nullptr;
}

ProgressionDemarches progressionDemarches(const std::vector<Demarche>& demarches, bool societe) {
  ProgressionDemarches p;
  // Counting goes over the shown steps and not over the records, so duplicates count once and a
  // finished capital step adds nothing for an individual business.
  for (const EtapeCreation* e : etapesMontrees(societe)) {
    ++p.total;
    const Demarche* d = demarcheDe(demarches, e->id);
    if (d && d->statut == "fait") ++p.faites;
  }
  if (p.total > 0) {
    // 100.0 keeps the division in floating point, and halves round away from zero: 3 of 8 steps is
    // 37.5 and gives 38.
    p.pourcentage = static_cast<int>(std::lround(100.0 * p.faites / p.total));
  }
  return p;
}

// A field of the result stays unset when its member is missing or null, and majDemarche takes
// unset as a wish to keep the old value.
ChangementDemarche changementDemarcheSaisi(const json& saisie) {
  if (!saisie.is_object()) throw ErreurMetier("La saisie est invalide.");
  ChangementDemarche c;
  // The contains test must come first: reading a missing key from a const json with square
  // brackets is undefined.
  if (saisie.contains("statut") && !saisie["statut"].is_null()) {
    std::string statut = referenceSaisie(saisie, "statut", "État inconnu.");
    if (statut != "a-faire" && statut != "en-cours" && statut != "fait") {
      throw ErreurMetier("État inconnu.");
    }
    c.statut = std::move(statut);
  }
  if (saisie.contains("date") && !saisie["date"].is_null()) {
    if (!saisie["date"].is_string()) throw ErreurMetier("La date n'est pas valide.");
    std::string date = saisie["date"].get<std::string>();
    int a = 0, m = 0, j = 0;
    // Empty is valid and clears the date. The length test refuses a full instant that merely
    // begins with a good day; lireJour is called for its verdict, and the three numbers it fills
    // are not used.
    if (!date.empty() && (date.size() != 10 || !lireJour(date, a, m, j))) {
      throw ErreurMetier("La date n'est pas valide.");
    }
    c.date = std::move(date);
  }
  if (saisie.contains("note") && !saisie["note"].is_null()) {
    if (!saisie["note"].is_string()) throw ErreurMetier("La note n'est pas un texte.");
    std::string note = saisie["note"].get<std::string>();
    verifierNote(note);
    c.note = std::move(note);
  }
  return c;
}

std::vector<Demarche> majDemarche(const std::vector<Demarche>& demarches, std::string_view etapeId,
                                  const ChangementDemarche& c, std::string_view aujourdhui) {
  if (!etapeCreation(etapeId)) throw ErreurMetier("Étape inconnue.");
  Demarche d;
  if (const Demarche* ancienne = demarcheDe(demarches, etapeId)) {
    d = *ancienne;
  } else {
    d.etapeId = std::string(etapeId);
  }
  const bool sansDate = d.date.empty();
  if (c.statut) d.statut = *c.statut;
  if (c.note) d.note = *c.note;
  // Only a change that itself sets fait dates the step: an unset status compares unequal, so
  // editing the note of a finished, undated step adds no date. For an undated step, today wins
  // over a date sent in the same change. A step that already has a date keeps it unless the change
  // brings another.
  if (c.statut == "fait" && sansDate) {
    d.date = std::string(aujourdhui);
  } else if (c.date) {
    d.date = *c.date;
  }
  std::vector<Demarche> liste;
  liste.reserve(demarches.size() + 1);
  for (const Demarche& autre : demarches) {
    // Drops every earlier record of the step, so duplicates in the given list shrink to the single
    // one added at the end.
    if (autre.etapeId != etapeId) liste.push_back(autre);
  }
  liste.push_back(std::move(d));
  return liste;
}

}  // namespace kelvo
