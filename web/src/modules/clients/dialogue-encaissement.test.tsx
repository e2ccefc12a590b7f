import { afterEach, describe, expect, it, vi } from 'vitest';
import { boutonNomme, cliquer, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import { DialogueEncaissement } from './dialogue-encaissement';
import type { LigneClient } from './types';

const ouvertures = vi.hoisted(() => [] as unknown[][]);
vi.mock('../../impression/ouvrir-document', () => ({
  ouvrirDocument: async (...args: unknown[]) => {
    ouvertures.push(args);
  },
}));

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  ouvertures.length = 0;
  vi.unstubAllGlobals();
});

const ligne: LigneClient = {
  client: { id: 'c1', code: 'CLI-0001', nom: 'Awa', telephone: '', adresse: '', plafond: 0, note: '', creeLe: '' },
  du: 10000,
  echeance: '2025-03-08',
  joursRetard: 0,
  enRetard: false,
};

/** The server: the payment is stored (or refused), the receipt built (or refused). */
function serveur({ paiement = 200, recu = 200 }: { paiement?: number; recu?: number } = {}) {
  return serveurSimule((adresse) => {
    if (adresse === '/api/actions/enregistrerEncaissement') {
      return paiement === 200
        ? reponseJson(200, { encaissement: { id: 'e7', numero: 'ENC-2025-000007', montant: 2500 } })
        : reponseJson(paiement, { erreur: 'Mode de paiement inconnu.' });
    }
    if (adresse === '/api/documents/recuEncaissement') {
      return recu === 200
        ? reponseJson(200, { html: '<!doctype html><p>reçu</p>', reference: 'ENC-2025-000007', kind: 'Reçu' })
        : reponseJson(recu, { erreur: 'Paiement introuvable.' });
    }
    return reponseJson(404, { erreur: 'inconnu' });
  });
}

async function ouvrir() {
  const enregistres: [string, number][] = [];
  const fermer = vi.fn();
  monte = await monter(
    <DialogueEncaissement ligne={ligne} fermer={fermer} apresEnregistrement={(n, m) => enregistres.push([n, m])} />,
  );
  const montant = monte.racine.querySelector('[data-testid="montant-encaisse"]') as HTMLInputElement;
  await saisir(montant, '2500');
  await cliquer(boutonNomme(monte.racine, 'Enregistrer le paiement'));
  await laisserFinir();
  return { enregistres, fermer };
}

function corpsDe(simule: ReturnType<typeof serveur>, fin: string): unknown[] {
  return simule.mock.calls.filter(([a]) => String(a).endsWith(fin)).map(([, init]) => JSON.parse(String((init as RequestInit).body)));
}

describe('the payment dialog once the payment is stored', () => {
  it('says so, offers the receipt of that payment and opens it', async () => {
    const simule = serveur();
    const { enregistres, fermer } = await ouvrir();
    expect(enregistres).toEqual([['ENC-2025-000007', 2500]]);
    expect(monte!.racine.querySelector('[data-testid="montant-encaisse"]')).toBeNull();
    expect(monte!.racine.querySelector('[role="status"]')!.textContent).toBe('Paiement ENC-2025-000007 enregistré : 2\u202f500 FCFA');
    const bouton = boutonNomme(monte!.racine, 'Imprimer le reçu');
    expect(document.activeElement).toBe(bouton);

    await cliquer(bouton);
    await laisserFinir();
    expect(corpsDe(simule, '/recuEncaissement')).toEqual([{ encaissementId: 'e7' }]);
    expect(ouvertures).toEqual([['<!doctype html><p>reçu</p>', 'ENC-2025-000007', 'Reçu']]);
    expect(corpsDe(simule, '/enregistrerEncaissement')).toHaveLength(1);

    await cliquer(boutonNomme(monte!.racine, 'Fermer'));
    expect(fermer).toHaveBeenCalledTimes(1);
  });

  it('shows a refused receipt in the dialog, which stays open to try again', async () => {
    serveur({ recu: 400 });
    await ouvrir();
    await cliquer(boutonNomme(monte!.racine, 'Imprimer le reçu'));
    await laisserFinir();
    expect(monte!.racine.querySelector('[role="alert"]')!.textContent).toBe('Paiement introuvable.');
    expect(ouvertures).toEqual([]);
    expect(boutonNomme(monte!.racine, 'Imprimer le reçu').disabled).toBe(false);
  });

  it('keeps the form with the refusal when the payment is not stored, and offers no receipt', async () => {
    serveur({ paiement: 400 });
    const { enregistres } = await ouvrir();
    expect(enregistres).toEqual([]);
    expect(monte!.racine.querySelector('[role="alert"]')!.textContent).toBe('Mode de paiement inconnu.');
    expect(monte!.racine.querySelector('[data-testid="montant-encaisse"]')).not.toBeNull();
    expect([...monte!.racine.querySelectorAll('button')].map((b) => b.textContent)).not.toContain('Imprimer le reçu');
    expect(boutonNomme(monte!.racine, 'Enregistrer le paiement').disabled).toBe(false);
  });
});
