/*
 * Opens SQLite connections and runs prepared statements on them. Failures come back in three ways:
 * a failed opening leaves the connection empty with a reason, invalid SQL throws, and a failed run
 * gives a result code or false. Each Requete must be destroyed before its Connexion, since
 * sqlite3_close refuses to close while a statement remains.
 */
#include "core/base_sqlite.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace kelvo {

Connexion::Connexion(const std::filesystem::path& fichier, bool lectureSeule, std::string& erreur,
                     const std::string& vfs) {
  // With NOMUTEX SQLite does not serialise calls on this connection, so two threads must not use
  // it at once.
  int drapeaux = SQLITE_OPEN_NOMUTEX |
                 (lectureSeule ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3* base = nullptr;
  int code = sqlite3_open_v2(fichier.c_str(), &base, drapeaux, vfs.empty() ? nullptr : vfs.c_str());
  if (code != SQLITE_OK) {
    // A failed opening usually still gives a handle, which owns the message and must be closed;
    // the text is copied first. Without a handle, the code alone gives the reason.
    erreur = base ? sqlite3_errmsg(base) : sqlite3_errstr(code);
    sqlite3_close(base);
    return;
  }
  // Callers then get detailed codes, such as 2067 for a UNIQUE violation instead of 19; the low
  // byte, 2067 & 0xFF, gives 19 back.
  sqlite3_extended_result_codes(base, 1);
  base_ = base;
}

Connexion::~Connexion() { sqlite3_close(base_); }

int Connexion::executer(const char* sql) {
  return sqlite3_exec(base_, sql, nullptr, nullptr, nullptr);
}

std::string Connexion::message() const {
  return base_ ? sqlite3_errmsg(base_) : "connexion fermée";
}

Requete::Requete(sqlite3* base, std::string_view sql) {
  if (sqlite3_prepare_v3(base, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &instruction_, nullptr) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(base);
    // The destructor does not run when a constructor throws, so the statement is released here,
    // after its message was copied.
    sqlite3_finalize(instruction_);
    throw std::runtime_error(message);
  }
}

Requete::~Requete() { sqlite3_finalize(instruction_); }

Requete& Requete::debut() {
  // The reset comes first because SQLite refuses bindings on a statement stopped at a row.
  // Clearing then leaves unbound parameters NULL instead of at their previous values.
  sqlite3_reset(instruction_);
  sqlite3_clear_bindings(instruction_);
  return *this;
}

Requete& Requete::texte(int position, std::string_view valeur) {
  sqlite3_bind_text64(instruction_, position, valeur.data(), valeur.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
  return *this;
}

Requete& Requete::entier(int position, std::int64_t valeur) {
  sqlite3_bind_int64(instruction_, position, valeur);
  return *this;
}

Requete& Requete::nul(int position) {
  sqlite3_bind_null(instruction_, position);
  return *this;
}

Requete& Requete::reel(int position, double valeur) {
  sqlite3_bind_double(instruction_, position, valeur);
  return *this;
}

int Requete::pas() {
  int code = sqlite3_step(instruction_);
  // Resetting at the end or on an error releases the statement's hold on the database; the code
  // was saved before.
  if (code != SQLITE_ROW) sqlite3_reset(instruction_);
  return code;
}

bool Requete::executer() {
  int code;
  while ((code = pas()) == SQLITE_ROW) {
  }
  return code == SQLITE_DONE;
}

bool Requete::colonneNulle(int colonne) const {
  return sqlite3_column_type(instruction_, colonne) == SQLITE_NULL;
}

std::int64_t Requete::colonneEntier(int colonne) const {
  return sqlite3_column_int64(instruction_, colonne);
}

double Requete::colonneReel(int colonne) const {
  return sqlite3_column_double(instruction_, colonne);
}

std::string_view Requete::colonneTexte(int colonne) const {
  // The text is asked for before its size, since this call may convert the value and change its
  // byte count. NULL gives an empty view, so colonneNulle is needed to tell it from an empty text.
  const auto* texte = reinterpret_cast<const char*>(sqlite3_column_text(instruction_, colonne));
  int taille = sqlite3_column_bytes(instruction_, colonne);
  return texte ? std::string_view(texte, static_cast<std::size_t>(taille)) : std::string_view();
}

}  // namespace kelvo
