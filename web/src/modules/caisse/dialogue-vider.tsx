// "Vider le panier ?": emptying the cart drops what the seller rang up, so it asks first. The
// focus starts on keeping the cart, so that an Enter pressed by habit loses nothing.
import { useLayoutEffect, useRef } from 'preact/hooks';
import { Dialogue } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';

interface Proprietes {
  /** how many lines the cart holds */
  nombre: number;
  vider(): void;
  fermer(): void;
}

export function DialogueVider({ nombre, vider, fermer }: Proprietes) {
  const garder = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => garder.current?.focus(), []);
  return (
    <Dialogue
      idTitre="titre-vider-panier"
      surtitre={t('PANIER')}
      titre={t('Vider le panier ?')}
      classe="dialogueCaisse"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <div class="modalCorps">
        <p>{t('Les {1} ligne(s) du panier, la remise, le client et le mode choisis seront effacés. Rien n\'est enregistré.', { 1: nombre })}</p>
        <div class="modalActions">
          <button ref={garder} type="button" class="bouton" onClick={fermer}>
            {t('Garder le panier')}
          </button>
          <button type="button" class="bouton danger" onClick={vider}>
            {t('Vider le panier')}
          </button>
        </div>
      </div>
    </Dialogue>
  );
}
