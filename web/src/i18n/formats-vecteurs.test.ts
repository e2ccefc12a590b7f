// The cases shared with the program's C++ tests (core/vecteurs_formats.json): the screens' Intl
// formats and t() must give exactly the texts that ICU and the C++ translator give.
import { afterAll, describe, expect, it, vi } from 'vitest';
import vecteurs from '../../../core/vecteurs_formats.json';
import en from '../../i18n/en.json';
import ha from '../../i18n/ha.json';
import type { CodeLangue, PaysCourant } from './types';

interface Cas {
  fonction: string;
  langue: CodeLangue;
  pays: string;
  tz?: string;
  entree: unknown;
  valeurs?: Record<string, string | number>;
  attendu: string;
}

const { pays, cas } = vecteurs as unknown as { pays: Record<string, PaysCourant>; cas: Cas[] };
// Node's environment (the tests run in Node; its types are not part of the interface's).
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env;
const fuseauInitial = env.TZ;
// Cases without a zone of their own still run in a fixed one.
const FUSEAU_PAR_DEFAUT = 'Africa/Niamey';

afterAll(() => {
  if (fuseauInitial === undefined) delete env.TZ;
  else env.TZ = fuseauInitial;
});

/** Fresh modules after the zone change: their formatters are built in the new zone. */
async function modulesDansLeFuseau(fuseau: string) {
  env.TZ = fuseau;
  vi.resetModules();
  const traduire = await import('./traduire');
  const formats = await import('./formats');
  const { versDictionnaire } = await import('./dictionnaires');
  return { traduire, formats, versDictionnaire };
}

describe('shared format and translation cases', () => {
  it('has cases for every function', () => {
    expect(new Set(cas.map((c) => c.fonction))).toEqual(
      new Set([
        'formaterMontant',
        'formaterMontantSigne',
        'formaterNombre',
        'formaterNombreSigne',
        'traduire',
        'formaterDateHeure',
        'formaterJourEtHeure',
        'formaterDate',
        'formaterJourLong',
        'formaterDateLongue',
        'formaterMois',
        'nomAffiche',
      ]),
    );
  });

  it.each(cas.map((c, i) => [i, c] as const))('case %i', async (_i, c) => {
    const fuseau = c.tz ?? FUSEAU_PAR_DEFAUT;
    const { traduire, formats, versDictionnaire } = await modulesDansLeFuseau(fuseau);
    // Node follows a change of TZ; if it ever stopped, every zone case would silently run in one.
    expect(new Intl.DateTimeFormat().resolvedOptions().timeZone).toBe(fuseau);
    expect(pays[c.pays], `country ${c.pays} missing from the file`).toBeDefined();
    const dictionnaire = c.langue === 'en' ? versDictionnaire(en) : c.langue === 'ha' ? versDictionnaire(ha) : new Map<string, string>();
    traduire.installerLangue(c.langue, pays[c.pays], dictionnaire);
    const fonctions: Record<string, (x: unknown) => string> = {
      formaterMontant: formats.formaterMontant,
      formaterMontantSigne: formats.formaterMontantSigne,
      formaterNombre: formats.formaterNombre,
      formaterNombreSigne: formats.formaterNombreSigne,
      formaterDateHeure: formats.formaterDateHeure,
      formaterJourEtHeure: formats.formaterJourEtHeure,
      formaterDate: formats.formaterDate,
      formaterJourLong: formats.formaterJourLong,
      formaterDateLongue: formats.formaterDateLongue,
      formaterMois: formats.formaterMois,
      traduire: (x) => traduire.t(x as string, c.valeurs),
      nomAffiche: (x) => traduire.nomAffiche(x as string),
    };
    expect(fonctions[c.fonction](c.entree)).toBe(c.attendu);
  });
});
