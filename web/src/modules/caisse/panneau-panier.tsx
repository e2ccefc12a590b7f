// The right panel of the register: the cart lines with their controls, which scroll inside the
// panel, and under them what must always stay in view: the client and the credit still possible,
// the payment mode, the discount and the amount received, the total with the change or the
// remainder on credit, the error line and the validation. The panel of the last sale follows the lines. Every figure shown is the server's
// answer for the cart.
import { useState } from 'preact/hooks';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { CalculPanier, ClientCaisse, CreditClient, LignePanier, VenteEnregistree } from './types';

interface Proprietes {
  lignes: LignePanier[];
  calcul: CalculPanier | null;
  moins(index: number): void;
  plus(index: number): void;
  quantite(index: number, texte: string): void;
  retirer(index: number): void;
  /** asks whether to empty the cart */
  vider(): void;
  remise: string;
  setRemise(texte: string): void;
  clients: ClientCaisse[];
  clientId: string;
  setClientId(id: string): void;
  nouveauClient(): void;
  modes: string[];
  mode: string;
  choisirMode(mode: string): void;
  recu: string;
  setRecu(texte: string): void;
  erreur: string | null;
  valider(): void;
  derniereVente: VenteEnregistree | null;
  imprimer(document: 'recu' | 'facture'): void;
}

/** The quantity field keeps what is typed while it has the focus; the cart gets the quantity it gives. */
function ChampQuantite({ quantite, changer }: { quantite: number; changer(texte: string): void }) {
  const [texte, setTexte] = useState<string | null>(null);
  return (
    <input
      type="number"
      class="quantitePanier"
      min="0.001"
      step="any"
      aria-label={t('Quantité')}
      value={texte ?? String(quantite)}
      onInput={(e) => {
        setTexte(e.currentTarget.value);
        changer(e.currentTarget.value);
      }}
      onBlur={() => setTexte(null)}
    />
  );
}

function libelleClient(c: ClientCaisse): string {
  return c.du > 0 ? `${c.nom} · ${t('doit')} ${formaterMontant(c.du)}` : c.nom;
}

function texteCredit(c: CreditClient): string {
  if (c.possible === null) return t('Crédit sans plafond');
  return t('Crédit possible : {1} · plafond {2}', { 1: formaterMontant(c.possible), 2: formaterMontant(c.plafond) });
}

function LignePanierCaisse({ ligne, montant, p, index }: { ligne: LignePanier; montant: number | undefined; p: Proprietes; index: number }) {
  const retirer = t('Retirer {1}', { 1: ligne.libelle });
  return (
    <li class="lignePanier">
      <div class="enteteLigne">
        <strong class="libellePanier">{ligne.libelle}</strong>
        <button type="button" class="retirerLigne" aria-label={retirer} title={retirer} onClick={() => p.retirer(index)}>
          ×
        </button>
      </div>
      <div class="detailLigne">
        <small class="prixPanier">{formaterMontant(ligne.prixUnitaire)}</small>
        <div class="quantitesPanier">
          <button type="button" class="bouton petit" aria-label={t('Moins')} onClick={() => p.moins(index)}>
            −
          </button>
          <ChampQuantite quantite={ligne.quantite} changer={(texte) => p.quantite(index, texte)} />
          <button type="button" class="bouton petit" aria-label={t('Plus')} onClick={() => p.plus(index)}>
            +
          </button>
        </div>
        <span class="montantPanier">{montant !== undefined ? formaterMontant(montant) : ''}</span>
      </div>
    </li>
  );
}

export function PanneauPanier(p: Proprietes) {
  const credit = p.mode === 'Crédit';
  const client = p.clients.find((c) => c.id === p.clientId);
  const calcul = p.calcul;
  const creditClient = p.clientId !== '' ? calcul?.credit : null;
  return (
    <section class="panel panneauPanier">
      <header class="entetePanier">
        <h3>{t('Vente en cours')}</h3>
        {p.lignes.length > 0 && (
          <button type="button" class="bouton petit viderPanier" onClick={p.vider}>
            {t('Vider le panier')}
          </button>
        )}
      </header>

      <div class="defilementPanier">
        {p.lignes.length === 0 ? (
          <p class="videCaisse">{t('Le panier est vide.')}</p>
        ) : (
          <ul class="lignesPanier">
            {p.lignes.map((l, i) => (
              <LignePanierCaisse key={i} ligne={l} montant={calcul?.montants[i]} p={p} index={i} />
            ))}
          </ul>
        )}

        {p.derniereVente && (
          <div class="derniereVente">
            <p>
              <span aria-hidden="true">✓ </span>
              <strong>{p.derniereVente.numero}</strong> · {formaterMontant(p.derniereVente.total)}
            </p>
            <div class="actionsDerniereVente">
              <button type="button" class="bouton" onClick={() => p.imprimer('recu')}>
                {t('Imprimer le reçu')}
              </button>
              <button type="button" class="bouton" onClick={() => p.imprimer('facture')}>
                {t('Facture A4')}
              </button>
            </div>
          </div>
        )}
      </div>

      <div class="piedPanier">
        <div class="choixClient">
          <label class="champ champEnLigne">
            <span>{t('Client')}</span>
            <select data-testid="client" value={p.clientId} onChange={(e) => p.setClientId(e.currentTarget.value)}>
              <option value="">{t('Client comptant (sans nom)')}</option>
              {p.clients.map((c) => (
                <option key={c.id} value={c.id}>
                  {libelleClient(c)}
                </option>
              ))}
            </select>
          </label>
          <button type="button" class="bouton" aria-label={t('Nouveau client')} onClick={p.nouveauClient}>
            +
          </button>
        </div>
        {creditClient && (
          <p class={creditClient.depasse ? 'creditClient depasse' : 'creditClient'} data-testid="credit-possible">
            {texteCredit(creditClient)}
          </p>
        )}

        <div class="modesPaiement" role="group" aria-label={t('Mode de paiement')}>
          {p.modes.map((m) => (
            <button
              key={m}
              type="button"
              class={m === p.mode ? 'bouton modePaiement actif' : 'bouton modePaiement'}
              aria-pressed={m === p.mode}
              onClick={() => p.choisirMode(m)}
            >
              {t(m)}
            </button>
          ))}
        </div>

        <div class="montantsPanier">
          <label class="champ">
            <span>{t('Remise (FCFA)')}</span>
            <input type="number" min="0" step="any" value={p.remise} onInput={(e) => p.setRemise(e.currentTarget.value)} />
          </label>
          <label class="champ champRecu">
            <span>{credit ? t('Déjà payé (FCFA)') : t('Montant reçu (FCFA)')}</span>
            <input
              type="number"
              min="0"
              step="any"
              data-testid="recu"
              placeholder={String(calcul?.total ?? 0)}
              value={p.recu}
              onInput={(e) => p.setRecu(e.currentTarget.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') {
                  e.preventDefault();
                  if (p.lignes.length > 0) p.valider();
                }
              }}
            />
          </label>
        </div>

        <div class="grandTotal">
          <span>{t('Total')}</span>
          <strong data-testid="total">{formaterMontant(calcul?.total ?? 0)}</strong>
        </div>
        {calcul && calcul.rendu > 0 && (
          <p class="rendu">
            {t('À rendre')} <strong>{formaterMontant(calcul.rendu)}</strong>
          </p>
        )}
        {calcul && calcul.reste > 0 && (
          <p class="resteCredit">
            {t('Reste en crédit')} <strong>{formaterMontant(calcul.reste)}</strong>
            {client ? ` (${client.nom})` : ''}
          </p>
        )}
        {p.erreur !== null && (
          <p class="erreurCaisse" role="alert">
            {p.erreur}
          </p>
        )}
        <button type="button" class="bouton principal valider" data-testid="valider" disabled={p.lignes.length === 0} onClick={p.valider}>
          {t('Valider la vente')}
        </button>
      </div>
    </section>
  );
}
