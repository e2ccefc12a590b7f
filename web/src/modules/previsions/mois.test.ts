import { describe, expect, it } from 'vitest';
import { moisCourt } from './mois';

describe('a short month', () => {
  it('writes the short name and the two-digit year, and leaves what is no month as it is', () => {
    const cas: [string, string][] = [
      ['2026-03', 'mars 26'],
      ['2027-01', 'janv. 27'],
      ['2026-12', 'déc. 26'],
      ['2026-13', '2026-13'],
      ['mars', 'mars'],
    ];
    for (const [mois, attendu] of cas) expect(moisCourt(mois)).toBe(attendu);
  });
});
