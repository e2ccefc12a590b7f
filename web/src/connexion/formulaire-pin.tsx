// The PIN form of the sign-in screen: a masked field that keeps digits only (at most 8) and
// "Entrer", usable from 4 digits on and never while the server makes this screen wait.
import type { JSX } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import { t } from '../i18n/traduire';

export const LONGUEUR_MIN_PIN = 4;
export const LONGUEUR_MAX_PIN = 8;

/** The digits of a typed text, at most 8 of them. */
export function chiffresPin(texte: string): string {
  return texte.replace(/\D/g, '').slice(0, LONGUEUR_MAX_PIN);
}

interface Proprietes {
  prenom: string;
  pin: string;
  surPin(pin: string): void;
  /** true during the wait the server imposes after too many failures, or while a try runs */
  bloque: boolean;
  entrer(): void;
}

export function FormulairePin({ prenom, pin, surPin, bloque, entrer }: Proprietes) {
  const champ = useRef<HTMLInputElement>(null);
  useEffect(() => {
    champ.current?.focus();
  }, [prenom]);

  const surSaisie = (e: JSX.TargetedEvent<HTMLInputElement>) => {
    const propre = chiffresPin(e.currentTarget.value);
    // A refused character leaves the state unchanged, so nothing would redraw the field.
    e.currentTarget.value = propre;
    surPin(propre);
  };

  const possible = pin.length >= LONGUEUR_MIN_PIN && !bloque;
  return (
    <form
      class="connexionFormulaire"
      onSubmit={(e) => {
        e.preventDefault();
        if (possible) entrer();
      }}
    >
      <label class="champ">
        <span>{t('Code PIN de {1}', { 1: prenom })}</span>
        <input
          ref={champ}
          type="password"
          inputMode="numeric"
          autoComplete="off"
          maxLength={LONGUEUR_MAX_PIN}
          value={pin}
          onInput={surSaisie}
        />
      </label>
      <button type="submit" class="bouton principal" disabled={!possible}>
        {t('Entrer')}
      </button>
    </form>
  );
}
