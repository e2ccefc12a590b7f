// What the shell hands to every module screen. Each screen uses the parts it needs.
import type { DonneesCoquille, ModuleCatalogue, Structure } from '../coquille/types';

export interface ProprietesEcran {
  /** the catalogue entry of this screen */
  module: ModuleCatalogue;
  /** catalogue, spaces, version and session, as the server sent them */
  coquille: DonneesCoquille;
  /** the saved company profile (the current business) */
  entreprise: Structure;
  /** makes another module the open one */
  ouvrirModule(id: string): void;
  /** shows a confirmation toast; the text is already translated */
  afficherMessage(texte: string): void;
  /** opens the company form */
  configurerEntreprise(): void;
}
