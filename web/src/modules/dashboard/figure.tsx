// One figure of the dashboard: a button with its label, its amount and its small line, which
// opens the module where the detail lives.
import type { ComponentChildren } from 'preact';

interface Proprietes {
  libelle: string;
  valeur: string;
  ligne?: ComponentChildren;
  alerte?: boolean;
  testId?: string;
  ouvrir(): void;
}

export function Figure({ libelle, valeur, ligne, alerte = false, testId, ouvrir }: Proprietes) {
  return (
    <button type="button" class={alerte ? 'stat alerte' : 'stat'} data-testid={testId} onClick={ouvrir}>
      <span class="statLibelle">{libelle}</span>
      <strong class="statValeur">{valeur}</strong>
      {ligne !== undefined && <small class="statDetail">{ligne}</small>}
    </button>
  );
}
