import { describe, expect, it } from 'vitest';
import { montantTape, nombreBorne } from './saisie';

describe('a typed amount', () => {
  it.each([
    [1500, 1500],
    [-20, 0],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
    [2.5, 3],
    [2.4, 2],
  ])('%s becomes %s', (tape, attendu) => {
    expect(montantTape(tape)).toBe(attendu);
  });
});

describe('a bounded number', () => {
  it.each([
    [50, 0, 100, 50],
    [120, 0, 100, 100],
    [-60, -50, 200, -50],
    [0, 1, 30, 1],
    [Number.NaN, 1, 30, 1],
    [12.5, 0, 100, 12.5],
  ])('%s within [%s, %s] is %s', (tape, minimum, maximum, attendu) => {
    expect(nombreBorne(tape, minimum, maximum)).toBe(attendu);
  });
});
