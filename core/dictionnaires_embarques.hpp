#pragma once
// The English and Hausa dictionaries (web/i18n/en.json and ha.json), copied into the program
// when it is built, so that nothing is read from disk to translate.
#include <string_view>

namespace kelvo {

// The JSON text of the dictionary of "en" or "ha" as it was at build time; empty for any other
// language (French has no dictionary).
std::string_view texteDictionnaire(std::string_view langue);

}  // namespace kelvo
