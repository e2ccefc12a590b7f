#pragma once
// The rules that decide which names the host commands accept, and the texts they build from
// them. Every check is on the text exactly as received: no trimming, no case folding unless
// said. Each accepted name is a single file-name component (no "/", no leading ".", never
// "." or ".."), so it can only name a file inside the command's own folder.
#include <string>
#include <string_view>

namespace kelvo {

// True when `nom` is <stem> "." <extension>, the stem 1 to 60 characters of "a"-"z", "0"-"9"
// and "-", not starting with "-". `extension` is "csv" or "pdf".
bool nomDeRapportValide(std::string_view nom, std::string_view extension);

// True when the text after the last "." is one of pdf, jpg, jpeg, png, webp, doc, docx, txt
// (compared with "A"-"Z" lowered) and the stem before it is 1 to 80 characters of ASCII
// letters, digits, "-" and "_". A name without "." is refused.
bool nomDeCoffreValide(std::string_view nom);

// The vault name with its extension replaced by "tmp" (facture-2024.pdf -> facture-2024.tmp).
// Requires a valid vault name.
std::string nomTemporaireDeCoffre(std::string_view nom);

// True when `nom` starts with "kelvo-relais-LOT-" or "KelvoDubri-Telephone-", ends with
// ".json", is shorter than 80 bytes and holds only ASCII letters, digits, "-" and ".".
bool nomDeLotRelaisValide(std::string_view nom);

// True when the reference starts with one of the document prefixes (VTE-, REC-, ACH-, FAC-,
// ENC-, REL-, DEV-, BC-, PLA-, MOD-, BUL-, ETA-, GUI-) and holds only ASCII letters, digits
// and "-". The prefix alone ("BC-") is accepted.
bool referenceDeDocumentValide(std::string_view reference);

// True when `type` is exactly one of the ten document kinds ("Reçu", "Devis", ...).
bool typeDeDocumentValide(std::string_view type);

// The kind as it appears in a file name: every character that is not a letter or a digit
// removed ("Bon d'achat" -> "Bondachat", "États financiers" -> "Étatsfinanciers").
// Requires a valid kind.
std::string etiquetteDeType(std::string_view type);

// True for 1 to 20 characters, each a digit or "-".
bool horodatageDeSauvegardeValide(std::string_view horodatage);

// The file-name prefix of a backup reason: "auto" -> "sauvegarde-auto", "manuelle" ->
// "sauvegarde", "avant-import" and "avant-restauration" unchanged; "" for any other text.
std::string_view prefixeDeSauvegarde(std::string_view motif);

// True when the bytes are well-formed UTF-8.
bool texteUtf8Valide(std::string_view octets);

// The bytes as UTF-8 text, each maximal ill-formed sequence replaced by U+FFFD: the way a
// file-system path becomes text in a command's answer.
std::string texteDeChemin(std::string_view octets);

}  // namespace kelvo
