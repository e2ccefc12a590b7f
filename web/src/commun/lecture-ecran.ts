// Reading a screen's data from the server, again whenever what it depends on changes or the
// screen asks for it. Answers can arrive out of order (a search typed quickly, a store changed
// twice), so only the answer to the latest read is kept, and a failure of an older read is not
// shown either.
import { useEffect, useRef, useState } from 'preact/hooks';
import { lireEcran, messageDe } from '../api';
import { t } from '../i18n/traduire';

export interface LectureEcran<T> {
  /** the latest data read, kept while a new read is under way or has failed */
  donnees: T | null;
  /** the translated reason the latest read failed, or null */
  echecLecture: string | null;
  /** reads the screen again, e.g. after a save */
  relire(): void;
}

/**
 * Reads screen `nom` with `parametres`; `dependances` are the values those parameters come from,
 * and a change of one of them reads again.
 */
export function useLectureEcran<T>(
  nom: string,
  parametres: Readonly<Record<string, string>> | undefined,
  dependances: readonly unknown[],
): LectureEcran<T> {
  const [donnees, setDonnees] = useState<T | null>(null);
  const [echecLecture, setEchecLecture] = useState<string | null>(null);
  const [relecture, setRelecture] = useState(0);
  const derniereLecture = useRef(0);

  useEffect(() => {
    const numero = ++derniereLecture.current;
    lireEcran<T>(nom, parametres).then(
      (lues) => {
        if (numero !== derniereLecture.current) return;
        setDonnees(lues);
        setEchecLecture(null);
      },
      (e: unknown) => {
        if (numero === derniereLecture.current) setEchecLecture(t(messageDe(e)));
      },
    );
    // The parameters are rebuilt at each drawing; the values they come from decide when to read.
  }, [nom, ...dependances, relecture]);

  const relire = () => setRelecture((n) => n + 1);
  return { donnees, echecLecture, relire };
}
