// What the shared cases (formats-vecteurs.test.ts) cannot say: local times given as Date objects
// of the test's own zone, and that no date text depends on the engine's own date formats.
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  formaterDate,
  formaterDateHeure,
  formaterDateLongue,
  formaterJourEtHeure,
  formaterJourLong,
  formaterMois,
} from './formats';
import { installerLangue, NIGER } from './traduire';

afterEach(() => {
  vi.restoreAllMocks();
  installerLangue('fr', NIGER);
});

describe('formaterJourEtHeure', () => {
  it('writes day, month, hour and minute on two digits each, in local time', () => {
    installerLangue('fr', NIGER);
    const cas: [Date, string][] = [
      [new Date(2025, 2, 4, 7, 5), '04/03 07:05'],
      [new Date(2025, 11, 31, 23, 59), '31/12 23:59'],
      [new Date(2026, 0, 1, 0, 0), '01/01 00:00'],
      [new Date(2026, 0, 5, 8, 7), '05/01 08:07'],
    ];
    for (const [date, attendu] of cas) expect(formaterJourEtHeure(date.toISOString())).toBe(attendu);
  });

  it('leaves unreadable dates empty', () => {
    for (const x of ['', 'hier', 'pas une date', null, undefined, '2025-13-01T00:00:00.000Z']) {
      expect(formaterJourEtHeure(x)).toBe('');
    }
  });
});

describe('date texts', () => {
  it('are put together by the program, so an engine whose date formats differ changes nothing', () => {
    // An engine that formats whole dates its own way, or not at all, must not show through.
    vi.spyOn(Intl, 'DateTimeFormat').mockImplementation(() => {
      throw new Error('Intl.DateTimeFormat ne doit pas servir aux dates');
    });
    vi.spyOn(Date.prototype, 'toLocaleDateString').mockReturnValue('faux');
    vi.spyOn(Date.prototype, 'toLocaleString').mockReturnValue('faux');
    installerLangue('en', NIGER, new Map([['Mercredi', 'Wednesday'], ['Décembre', 'December'], ['{1} à {2}', '{1} at {2}']]));
    const midi = new Date(2026, 11, 30, 12, 11).toISOString();
    expect([
      formaterJourLong('2026-12-30'),
      formaterDateLongue(midi),
      formaterDateHeure(midi),
      formaterDate('2026-12-30'),
      formaterMois('2026-12'),
    ]).toEqual(['Wednesday 30 December', '30 December 2026 at 12:11', '30/12/2026, 12:11', '30/12/2026', 'December 2026']);
  });
});
