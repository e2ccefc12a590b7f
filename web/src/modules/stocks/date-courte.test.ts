import { describe, expect, it } from 'vitest';
import { dateCourte } from './date-courte';

describe('dateCourte', () => {
  it('writes day, month, hour and minute on two digits each, in local time', () => {
    const cas: [Date, string][] = [
      [new Date(2025, 2, 4, 7, 5), '04/03 07:05'],
      [new Date(2025, 11, 31, 23, 59), '31/12 23:59'],
      [new Date(2026, 0, 1, 0, 0), '01/01 00:00'],
    ];
    for (const [date, attendu] of cas) expect(dateCourte(date.toISOString())).toBe(attendu);
  });

  it('leaves unreadable dates empty', () => {
    for (const x of ['', 'hier', null, undefined, '2025-13-01T00:00:00.000Z']) {
      expect(dateCourte(x)).toBe('');
    }
  });
});
