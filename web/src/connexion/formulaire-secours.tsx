// The owner's recovery form: the code written down when sign-in was activated. The server
// ignores case and dashes, so the text is sent as typed.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { t } from '../i18n/traduire';

interface Proprietes {
  enCours: boolean;
  entrer(code: string): Promise<void>;
}

export function FormulaireSecours({ enCours, entrer }: Proprietes) {
  const [code, setCode] = useState('');
  const champ = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    champ.current?.focus();
  }, []);

  return (
    <form
      class="connexionFormulaire"
      onSubmit={(e) => {
        e.preventDefault();
        if (!enCours) void entrer(code);
      }}
    >
      <label class="champ">
        <span>{t('Code de secours du propriétaire')}</span>
        <input
          ref={champ}
          type="text"
          autoComplete="off"
          spellcheck={false}
          placeholder={t('XXXX-XXXX-XXXX')}
          value={code}
          onInput={(e) => setCode(e.currentTarget.value)}
        />
      </label>
      <button type="submit" class="bouton principal" disabled={enCours}>
        {t('Entrer')}
      </button>
    </form>
  );
}
