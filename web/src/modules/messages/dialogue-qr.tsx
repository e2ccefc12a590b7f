// The lot shown as QR codes, one at a time, for the phone to scan in order. The server draws
// each code as it is shown (a lot for every client runs to hundreds of codes); a code already
// drawn is kept for a step back.
import { useEffect, useState } from 'preact/hooks';
import { calculer, messageDe } from '../../api';
import { Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';

const ID_TITRE = 'titre-dialogue-qr';

export function DialogueQr({ codes, fermer }: { codes: string[]; fermer(): void }) {
  const [position, setPosition] = useState(0);
  const [dessins, setDessins] = useState<ReadonlyMap<number, string>>(new Map());
  const [erreur, setErreur] = useState<string | null>(null);
  const dernier = position >= codes.length - 1;
  const etape = t('Code {1} sur {2}', { 1: position + 1, 2: codes.length });
  const svg = dessins.get(position);

  useEffect(() => {
    if (dessins.has(position) || codes[position] === undefined) return;
    const voulue = position;
    calculer<{ svg: string }>('codeQr', { texte: codes[voulue] }).then(
      (r) => {
        setDessins((d) => new Map(d).set(voulue, r.svg));
        setErreur(null);
      },
      (e: unknown) => setErreur(t(messageDe(e))),
    );
  }, [position]);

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
          {svg !== undefined && (
            <img src={`data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`} alt={etape} data-testid="qr-image" />
          )}
        </div>
        <LigneErreur erreur={erreur} />
        <p class="aideQr">{t('Sur le téléphone : KELVO Relais → Recevoir un lot → scannez chaque code dans l\'ordre.')}</p>
        <div class="modalActions">
          <button type="button" class="bouton" disabled={position === 0} onClick={() => setPosition((p) => Math.max(0, p - 1))}>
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
