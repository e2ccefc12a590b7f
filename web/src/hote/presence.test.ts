import { afterEach, describe, expect, it } from 'vitest';
import { hostPresent } from './presence';

afterEach(() => {
  delete window.__KELVO_HOTE__;
});

describe('hostPresent', () => {
  it('is false in an ordinary browser', () => {
    expect(hostPresent()).toBe(false);
  });

  it('follows the bridge object at every call, never remembering an earlier answer', () => {
    expect(hostPresent()).toBe(false);
    window.__KELVO_HOTE__ = { invoke: async () => null };
    expect(hostPresent()).toBe(true);
    delete window.__KELVO_HOTE__;
    expect(hostPresent()).toBe(false);
  });
});
