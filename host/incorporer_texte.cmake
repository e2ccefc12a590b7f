# cmake -DENTREE=<file> -DSORTIE=<file.cpp> -DFONCTION=<name> -P incorporer_texte.cmake
# Writes a C++ source whose function kelvo::<name>() returns the bytes of the file, so that
# the executable carries the file and needs nothing beside it at run time.
file(READ "${ENTREE}" octets HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," octets "${octets}")
file(WRITE "${SORTIE}"
  "// Generated at build time from ${ENTREE}; edit that file instead.\n"
  "#include <string_view>\n\n"
  "namespace kelvo {\n"
  "namespace {\n"
  "const unsigned char kOctets[] = {${octets} 0x00};\n"
  "}  // namespace\n\n"
  "std::string_view ${FONCTION}() {\n"
  "  return {reinterpret_cast<const char*>(kOctets), sizeof(kOctets) - 1};\n"
  "}\n\n"
  "}  // namespace kelvo\n")
