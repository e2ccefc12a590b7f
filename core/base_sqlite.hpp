#pragma once
// A thin layer over SQLite's C interface for the Store: one owned connection and prepared
// statements that reset themselves when their run ends.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kelvo {

// An open SQLite connection, closed on destruction.
class Connexion {
 public:
  // Opens the file (creating it unless lectureSeule) through the named VFS (SQLite's default
  // when empty). Returns an empty connection on failure, with the reason in erreur.
  Connexion(const std::filesystem::path& fichier, bool lectureSeule, std::string& erreur,
            const std::string& vfs = {});
  ~Connexion();
  Connexion(const Connexion&) = delete;
  Connexion& operator=(const Connexion&) = delete;

  sqlite3* get() const { return base_; }
  explicit operator bool() const { return base_ != nullptr; }
  // Runs SQL texts that return no row needed; the SQLite result code.
  int executer(const char* sql);
  // SQLite's message for the last failure.
  std::string message() const;

 private:
  sqlite3* base_ = nullptr;
};

// One prepared statement. A run starts with debut(), binds every parameter, then steps until
// SQLITE_DONE or an error, after which the statement is reset for its next run.
class Requete {
 public:
  // Prepares the statement; raises std::runtime_error with SQLite's message when it is invalid.
  Requete(sqlite3* base, std::string_view sql);
  ~Requete();
  Requete(const Requete&) = delete;
  Requete& operator=(const Requete&) = delete;

  // Starts a run: forgets the previous bindings.
  Requete& debut();
  // Binds a text without copying it: the text must stay alive until the run ends.
  Requete& texte(int position, std::string_view valeur);
  Requete& entier(int position, std::int64_t valeur);
  Requete& nul(int position);
  Requete& reel(int position, double valeur);
  // One step: SQLITE_ROW, SQLITE_DONE or an error code.
  int pas();
  // Steps to the end; true when the run completed.
  bool executer();

  bool colonneNulle(int colonne) const;
  std::int64_t colonneEntier(int colonne) const;
  double colonneReel(int colonne) const;
  // Valid until the next step of this statement.
  std::string_view colonneTexte(int colonne) const;

 private:
  sqlite3_stmt* instruction_ = nullptr;
};

}  // namespace kelvo
