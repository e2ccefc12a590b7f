// The lot shown as QR codes, one at a time, for the phone to scan in order.
import { useState } from 'preact/hooks';
import { Dialogue } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';
import type { CodeQr } from './types';

const ID_TITRE = 'titre-dialogue-qr';

export function DialogueQr({ codes, fermer }: { codes: CodeQr[]; fermer(): void }) {
  const [position, setPosition] = useState(0);
  const dernier = position >= codes.length - 1;
  const etape = t('Code {1} sur {2}', { 1: position + 1, 2: codes.length });
  const code = codes[position];
  return (
    <Dialogue
      idTitre={ID_TITRE}
      titre={<span data-testid="qr-etape">{etape}</span>}
      surtitre={t('KELVO RELAIS')}
      classe="dialogueQr"
      fond="aucune"
      boutonFermer={false}
      fermer={fermer}
    >
      <div class="modalCorps">
        <div class="codeQr">
          {code && (
            <img
              src={`data:image/svg+xml;charset=utf-8,${encodeURIComponent(code.svg)}`}
              alt={etape}
              data-testid="qr-image"
            />
          )}
        </div>
        <p class="aideQr">{t('Sur le téléphone : KELVO Relais → Recevoir un lot → scannez chaque code dans l\'ordre.')}</p>
        <div class="modalActions">
          <button
            type="button"
            class="bouton"
            disabled={position === 0}
            onClick={() => setPosition((p) => Math.max(0, p - 1))}
          >
            {t('Précédent')}
          </button>
          {dernier ? (
            <button type="button" class="bouton principal" onClick={fermer}>
              {t('Terminé')}
            </button>
          ) : (
            <button type="button" class="bouton principal" onClick={() => setPosition((p) => p + 1)}>
              {t('Suivant')}
            </button>
          )}
        </div>
      </div>
    </Dialogue>
  );
}
