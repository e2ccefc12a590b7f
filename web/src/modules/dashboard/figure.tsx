// One figure of the dashboard: a button with its label, its amount and its small line, which
// opens the module where the detail lives; a plain figure when the role cannot open it.
import type { ComponentChildren } from 'preact';

interface Proprietes {
  libelle: string;
  valeur: string;
  ligne?: ComponentChildren;
  alerte?: boolean;
  testId?: string;
  ouvrir: (() => void) | undefined;
}

export function Figure({ libelle, valeur, ligne, alerte = false, testId, ouvrir }: Proprietes) {
  const classe = alerte ? 'stat alerte' : 'stat';
  const contenu = (
    <>
      <span class="statLibelle">{libelle}</span>
      <strong class="statValeur">{valeur}</strong>
      {ligne !== undefined && <small class="statDetail">{ligne}</small>}
    </>
  );
  if (!ouvrir) {
    return (
      <div class={`${classe} statFixe`} data-testid={testId}>
        {contenu}
      </div>
    );
  }
  return (
    <button type="button" class={classe} data-testid={testId} onClick={ouvrir}>
      {contenu}
    </button>
  );
}
