// The owner's recovery code, shown once right after sign-in was activated. Only its button
// closes it: a stray key or click must not hide a code that is never shown again.
import { useLayoutEffect, useRef } from 'preact/hooks';
import { Dialogue } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';

// Escape and the backdrop leave the code on screen.
const resterOuvert = () => undefined;

export function DialogueCodeSecours({ code, fermer }: { code: string; fermer(): void }) {
  const bouton = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => {
    bouton.current?.focus();
  }, []);
  return (
    <Dialogue
      idTitre="titre-code-secours"
      titre={t('Notez ce code maintenant')}
      surtitre={t('CODE DE SECOURS')}
      classe="dialogueCodeSecours"
      role="alertdialog"
      idDescription="texte-code-secours"
      fond="aucune"
      boutonFermer={false}
      fermer={resterOuvert}
    >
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
    </Dialogue>
  );
}
