// Window events between the screens and the shell. Kept apart from the shell's component so
// that a screen can name one without importing the shell that imports it.

/** Sent after every change of the users list or of the settings that shape permissions. */
export const EVENEMENT_UTILISATEURS = 'kelvo-utilisateurs-modifies';

/** Sent after every write the server accepted: what the sidebar counts may have changed. */
export const EVENEMENT_DONNEES = 'kelvo-donnees-modifiees';
