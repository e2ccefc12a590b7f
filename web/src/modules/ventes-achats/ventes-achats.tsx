// The "Ventes & achats" screen: the sales register first, the quotes and orders second, as two
// tabs. Cancelling buttons show only to a role holding the permission to cancel.
import { useState } from 'preact/hooks';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { DocumentsCommerciaux } from './documents-commerciaux';
import { RegistreVentes } from './registre-ventes';

type Onglet = 'ventes' | 'documents';

const ONGLETS: readonly { id: Onglet; libelle: string }[] = [
  { id: 'ventes', libelle: 'Ventes et factures' },
  { id: 'documents', libelle: 'Devis et bons de commande' },
];

export function VentesAchats({ coquille, afficherMessage }: ProprietesEcran) {
  const [onglet, setOnglet] = useState<Onglet>('ventes');
  const peutAnnuler = coquille.peut.annuler;
  return (
    <div class="ventesAchats">
      <div class="ongletsVentes" role="tablist">
        {ONGLETS.map((o) => (
          <button
            key={o.id}
            type="button"
            role="tab"
            aria-selected={o.id === onglet}
            class={o.id === onglet ? 'bouton' : 'bouton secondaire'}
            onClick={() => setOnglet(o.id)}
          >
            {t(o.libelle)}
          </button>
        ))}
      </div>
      {onglet === 'ventes' ? (
        <RegistreVentes peutAnnuler={peutAnnuler} afficherMessage={afficherMessage} />
      ) : (
        <DocumentsCommerciaux peutAnnuler={peutAnnuler} afficherMessage={afficherMessage} />
      )}
    </div>
  );
}
