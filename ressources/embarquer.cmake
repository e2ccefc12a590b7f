# Embeds the built interface into the program. Run at build time, in one of two modes:
#   cmake -DMODE=LISTE -DDIST=<web build> -DSECOURS=<page> -DLISTE=<file> -P embarquer.cmake
#     writes the list of files to embed (path, size, date) and touches it only when it changed,
#     so that a web build that adds, removes, renames or rewrites a file re-runs the next step
#     and an unchanged one rebuilds nothing;
#   cmake -DMODE=GENERER -DLISTE=<file> -DASM=<file.S> -DTABLE=<file.cpp> -P embarquer.cmake
#     writes the assembly file that pulls each file's bytes in with .incbin (the assembler
#     copies them, far faster than compiling an array literal) and the C++ table naming them.
cmake_minimum_required(VERSION 3.25)

function(ecrire_si_different fichier contenu)
  if(EXISTS "${fichier}")
    file(READ "${fichier}" ancien)
    if(ancien STREQUAL contenu)
      return()
    endif()
  endif()
  file(WRITE "${fichier}" "${contenu}")
endfunction()

function(ligne_de_liste chemin absolu sortie)
  file(SIZE "${absolu}" taille)
  file(TIMESTAMP "${absolu}" date "%s" UTC)
  set(${sortie} "${chemin}\t${taille}\t${date}\t${absolu}\n" PARENT_SCOPE)
endfunction()

function(lister)
  set(contenu "")
  set(fichiers "")
  if(IS_DIRECTORY "${DIST}")
    file(GLOB_RECURSE fichiers RELATIVE "${DIST}" LIST_DIRECTORIES false "${DIST}/*")
    list(SORT fichiers)
  endif()
  if(NOT "index.html" IN_LIST fichiers)
    # Without the web build the program still starts and says why the page is empty.
    ligne_de_liste("/index.html" "${SECOURS}" ligne)
    string(APPEND contenu "${ligne}")
  endif()
  foreach(relatif IN LISTS fichiers)
    ligne_de_liste("/${relatif}" "${DIST}/${relatif}" ligne)
    string(APPEND contenu "${ligne}")
  endforeach()
  ecrire_si_different("${LISTE}" "${contenu}")
endfunction()

# Escapes a text for a double-quoted string in both C++ and GNU assembler.
function(entre_guillemets texte sortie)
  string(REPLACE "\\" "\\\\" texte "${texte}")
  string(REPLACE "\"" "\\\"" texte "${texte}")
  set(${sortie} "\"${texte}\"" PARENT_SCOPE)
endfunction()

function(generer)
  file(STRINGS "${LISTE}" lignes)
  set(asm "/* Written by ressources/embarquer.cmake at build time; do not edit. */\n")
  string(APPEND asm "  .section .rodata.kelvo_ressources,\"a\",@progbits\n")
  set(declarations "")
  set(entrees "")
  set(rang 0)
  foreach(ligne IN LISTS lignes)
    string(REPLACE "\t" ";" champs "${ligne}")
    list(GET champs 0 chemin)
    list(GET champs 3 absolu)
    set(symbole "kelvo_ressource_${rang}")
    entre_guillemets("${absolu}" fichier)
    entre_guillemets("${chemin}" texte)
    string(APPEND asm "  .balign 16\n  .globl ${symbole}_debut\n  .hidden ${symbole}_debut\n"
      "  .globl ${symbole}_fin\n  .hidden ${symbole}_fin\n"
      "${symbole}_debut:\n  .incbin ${fichier}\n${symbole}_fin:\n")
    string(APPEND declarations "extern const char ${symbole}_debut[];\n"
      "extern const char ${symbole}_fin[];\n")
    string(APPEND entrees "    {${texte}, ${symbole}_debut, ${symbole}_fin},\n")
    math(EXPR rang "${rang} + 1")
  endforeach()
  string(APPEND asm "  .section .note.GNU-stack,\"\",@progbits\n")
  file(WRITE "${ASM}" "${asm}")
  file(WRITE "${TABLE}" "// Written by ressources/embarquer.cmake at build time; do not edit.
#include \"ressources/embarque.hpp\"

extern \"C\" {
${declarations}}

namespace kelvo::embarque {
namespace {
constexpr Fichier kFichiers[] = {
${entrees}};
}  // namespace

std::span<const Fichier> fichiers() { return kFichiers; }

}  // namespace kelvo::embarque
")
endfunction()

if(MODE STREQUAL "LISTE")
  lister()
elseif(MODE STREQUAL "GENERER")
  generer()
else()
  message(FATAL_ERROR "embarquer.cmake : MODE doit valoir LISTE ou GENERER")
endif()
