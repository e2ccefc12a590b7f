// The English and Hausa dictionaries, each in its own chunk of the bundle: a French page loads
// neither, another language only its own.
import type { Dictionnaire } from './traduire';

type Table = Readonly<Record<string, unknown>>;

/** The table as a Map (direct lookups, no inherited names); members that are not texts are left out. */
export function versDictionnaire(table: Table): Dictionnaire {
  const dictionnaire = new Map<string, string>();
  for (const [cle, traduction] of Object.entries(table)) {
    if (typeof traduction === 'string') dictionnaire.set(cle, traduction);
  }
  return dictionnaire;
}

export async function chargerDictionnaire(langue: 'en' | 'ha'): Promise<Dictionnaire> {
  const module = langue === 'en' ? await import('../../i18n/en.json') : await import('../../i18n/ha.json');
  return versDictionnaire(module.default as Table);
}
