// The owner's recovery code, shown once right after sign-in was activated. Only its button
// closes it: a stray key or click must not hide a code that is never shown again.
import { useLayoutEffect, useRef } from 'preact/hooks';
import { t } from '../../i18n/traduire';

export function DialogueCodeSecours({ code, fermer }: { code: string; fermer(): void }) {
  const bouton = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => {
    bouton.current?.focus();
  }, []);
  return (
    <div class="modalBackdrop">
      <div
        class="modal dialogueCodeSecours"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="titre-code-secours"
        aria-describedby="texte-code-secours"
      >
        <header class="modalEntete">
          <div>
            <div class="surtitre">{t('CODE DE SECOURS')}</div>
            <h2 id="titre-code-secours">{t('Notez ce code maintenant')}</h2>
          </div>
        </header>
        <div class="modalCorps">
          <p id="texte-code-secours">
            {t(
              'Si le propriétaire oublie son code PIN, ce code de secours permet de se reconnecter. Il ne sera plus jamais affiché : écrivez-le sur papier et gardez-le en lieu sûr.',
            )}
          </p>
          <p class="codeSecours" data-testid="code-secours">
            {code}
          </p>
          <div class="modalActions">
            <button ref={bouton} type="button" class="bouton principal" onClick={fermer}>
              {t('J\'ai noté le code')}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
