import { afterEach, describe, expect, it } from 'vitest';
import { attendreBoiteMessage, boiteMessage, repondreBoiteMessage } from '../../commun/essais-messages';
import { ZoneMessages } from '../../commun/messages';
import { boutonNomme, champ, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Banque } from './banque';
import type { DonneesBanque, PretEcran } from './types';

let monte: Monte | undefined;
const messages: string[] = [];

afterEach(async () => {
  if (boiteMessage()) await repondreBoiteMessage('OK');
  monte?.demonter();
  monte = undefined;
  messages.length = 0;
});

const pret = (id: string, preteur: string, payees: number, nombre = 12): PretEcran => ({
  id,
  numero: `PRT-2026-00000${id}`,
  preteur,
  compteId: 'banque',
  nomCompte: 'Banque',
  montant: 1_200_000,
  tauxAnnuel: 12.5,
  dureeMois: nombre,
  annule: false,
  restantDu: 1_200_000 - payees * 100_000,
  coutTotal: 25_000,
  nombreEcheances: nombre,
  nombrePayees: payees,
  prochaine:
    payees < nombre
      ? { n: payees + 1, date: '2026-04-05', capital: 100_000, interets: 0, total: 100_000, restant: 1_200_000 - (payees + 1) * 100_000 }
      : null,
});

const donnees = (prets: PretEcran[]): DonneesBanque => ({
  aujourdhui: '2026-01-05',
  premiereEcheance: '2026-02-05',
  capitalRestantDu: prets.reduce((s, p) => s + p.restantDu, 0),
  pretsEnCours: prets.filter((p) => p.prochaine).length,
  prets,
  comptes: [
    { id: 'caisse', nom: 'Caisse', type: 'caisse' },
    { id: 'ecobank', nom: 'Ecobank', type: 'banque' },
  ],
  compteParDefaut: 'ecobank',
});

const proprietes = (): ProprietesEcran => {
  const coquille = donneesCoquille();
  return {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: (texte) => {
      messages.push(texte);
    },
    configurerEntreprise: () => undefined,
  };
};

type Reponse = Response | Promise<Response>;

async function ouvrir(lues: DonneesBanque, autres: (adresse: string, corps: unknown) => Reponse = () => reponseJson(200, {})) {
  const simule = serveurSimule((adresse, init) => {
    if (adresse.startsWith('/api/ecrans/banque')) return reponseJson(200, lues);
    return autres(adresse, init?.body ? JSON.parse(String(init.body)) : undefined);
  });
  monte = await monter(
    <>
      <Banque {...proprietes()} />
      <ZoneMessages />
    </>,
  );
  await laisserFinir();
  return simule;
}

function corps(simule: Awaited<ReturnType<typeof ouvrir>>, fin: string): unknown[] {
  return simule.mock.calls
    .filter(([adresse]) => String(adresse).endsWith(fin))
    .map(([, init]) => JSON.parse(String((init as RequestInit).body)));
}

/** The text as read, the narrow spaces of the number formats as plain ones. */
const texte = (e: Element | null) => (e?.textContent ?? '').replace(/[\u202f\u00a0]/g, ' ');
const ligne = (preteur: string) => monte!.racine.querySelector(`[data-testid="restant-${preteur}"]`) as HTMLElement;
const dialogue = () => monte!.racine.querySelector('[role="dialog"]') as HTMLElement;

describe('loans table', () => {
  it('shows the next instalment with its rank, or the repaid badge without a pay button', async () => {
    await ouvrir(donnees([pret('1', 'BOA', 2), pret('2', 'Ecobank', 3, 3)]));
    expect(texte(monte!.racine.querySelector('[data-testid="restant-du"]'))).toBe('1 900 000 FCFA');
    expect(monte!.racine.querySelector('[data-testid="prets-en-cours"]')!.textContent).toBe('1');
    const boa = ligne('BOA');
    expect(boa.textContent).toContain('(n° 3 sur 12)');
    expect(texte(boa)).toContain('05/04/2026 · 100 000 FCFA');
    expect(texte(boa.querySelector('td'))).toBe('PRT-2026-00000112,5 % · 12 mois');
    expect([...boa.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Échéancier', "Payer l'échéance"]);
    const ecobank = ligne('Ecobank');
    expect(ecobank.querySelector('.badgePret')!.textContent).toBe('Remboursé');
    expect([...ecobank.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Échéancier']);
  });

  it('says when there is no loan', async () => {
    await ouvrir(donnees([]));
    expect(monte!.racine.querySelector('.videBanque')!.textContent).toBe('Aucun prêt enregistré.');
    expect(monte!.racine.querySelector('table')).toBeNull();
  });

  it('pays the loan by its id only, toasts, and shows a refusal in a message box', async () => {
    let refuser = false;
    const simule = await ouvrir(donnees([pret('1', 'BOA', 0)]), () =>
      refuser ? reponseJson(400, { erreur: 'Toutes les échéances sont déjà payées.' }) : reponseJson(200, { operation: {} }),
    );
    await cliquer(boutonNomme(ligne('BOA'), "Payer l'échéance"));
    await laisserFinir();
    expect(corps(simule, '/api/actions/payerEcheance')).toEqual([{ pretId: '1' }]);
    expect(messages).toEqual(['Échéance payée']);
    refuser = true;
    await cliquer(boutonNomme(ligne('BOA'), "Payer l'échéance"));
    expect(await attendreBoiteMessage()).toBe('Toutes les échéances sont déjà payées.');
    // One payment at a time: the button stays off until the box is closed.
    expect(boutonNomme(ligne('BOA'), "Payer l'échéance").disabled).toBe(true);
    await repondreBoiteMessage('OK');
    expect(boutonNomme(ligne('BOA'), "Payer l'échéance").disabled).toBe(false);
    expect(messages).toEqual(['Échéance payée']);
  });
});

describe('new loan dialog', () => {
  it('opens with its defaults and sends the terms as numbers with the check box', async () => {
    const simule = await ouvrir(donnees([]), (adresse) =>
      adresse.endsWith('/enregistrerPret')
        ? reponseJson(200, { pret: { numero: 'PRT-2026-000004' } })
        : reponseJson(200, { apercu: null, message: null }),
    );
    await cliquer(boutonNomme(monte!.racine, '+ Nouveau prêt'));
    const d = dialogue();
    expect(d.querySelector('.surtitre')!.textContent).toBe('PRÊT');
    expect(champ(d, "Taux d'intérêt annuel (%)").value).toBe('0');
    expect(champ(d, 'Durée (mois)').value).toBe('12');
    expect(champ(d, 'Première échéance').value).toBe('2026-02-05');
    expect(champ(d, 'Remboursement').value).toBe('annuites');
    expect(champ(d, 'Frais de dossier (FCFA)').value).toBe('0');
    expect(champ(d, 'Compte qui reçoit et rembourse').value).toBe('ecobank');
    expect((d.querySelector('input[type="checkbox"]') as HTMLInputElement).checked).toBe(true);

    await saisir(champ(d, 'Banque ou prêteur'), 'BOA Niger');
    await saisir(champ(d, 'Montant emprunté (FCFA)'), '1000000');
    await saisir(champ(d, "Taux d'intérêt annuel (%)"), '');
    await saisir(champ(d, 'Remboursement'), 'capital-constant');
    await cliquer(d.querySelector('input[type="checkbox"]'));
    await cliquer(boutonNomme(d, 'Enregistrer le prêt'));
    await laisserFinir();
    expect(corps(simule, '/api/actions/enregistrerPret')).toEqual([
      {
        montant: 1_000_000,
        tauxAnnuel: 0,
        dureeMois: 12,
        premiereEcheance: '2026-02-05',
        methode: 'capital-constant',
        frais: 0,
        preteur: 'BOA Niger',
        compteId: 'ecobank',
        note: '',
        argentRecu: false,
      },
    ]);
    expect(messages).toEqual(['Prêt PRT-2026-000004 enregistré']);
    expect(dialogue()).toBeNull();
  });

  it('keeps a refusal in the dialog', async () => {
    await ouvrir(donnees([]), (adresse) =>
      adresse.endsWith('/enregistrerPret')
        ? reponseJson(400, { erreur: 'Indiquez la banque ou le prêteur.' })
        : reponseJson(200, { apercu: null, message: null }),
    );
    await cliquer(boutonNomme(monte!.racine, '+ Nouveau prêt'));
    // Blanks fill the field the browser requires; the server alone says they are no lender.
    await saisir(champ(dialogue(), 'Banque ou prêteur'), '   ');
    await saisir(champ(dialogue(), 'Montant emprunté (FCFA)'), '500000');
    await cliquer(boutonNomme(dialogue(), 'Enregistrer le prêt'));
    await laisserFinir();
    expect(dialogue().querySelector('[role="alert"]')!.textContent).toBe('Indiquez la banque ou le prêteur.');
    expect(messages).toEqual([]);
  });

  it('asks the preview only once amount, duration and date are filled, and shows only the latest answer', async () => {
    const attentes: { corps: unknown; repondre(r: Response): void }[] = [];
    const simule = await ouvrir(donnees([]), (adresse, corpsRecu) =>
      adresse.endsWith('/api/calculs/echeancier')
        ? new Promise<Response>((repondre) => attentes.push({ corps: corpsRecu, repondre }))
        : reponseJson(404, {}),
    );
    await cliquer(boutonNomme(monte!.racine, '+ Nouveau prêt'));
    const d = dialogue();
    await laisserFinir();
    expect(corps(simule, '/api/calculs/echeancier')).toEqual([]);
    await saisir(champ(d, 'Montant emprunté (FCFA)'), '1000');
    await saisir(champ(d, 'Montant emprunté (FCFA)'), '1000000');
    expect(attentes.map((a) => (a.corps as { montant: number }).montant)).toEqual([1000, 1_000_000]);
    const apercu = (e: number) => reponseJson(200, { apercu: { echeance: e, interets: 66_187, cout: 91_187 }, message: null });
    attentes[1]!.repondre(apercu(88_849));
    await laisserFinir();
    attentes[0]!.repondre(apercu(89));
    await laisserFinir();
    expect(texte(d.querySelector('[data-testid="apercu-pret"]'))).toBe(
      'Échéance : 88 849 FCFA par mois · Total des intérêts : 66 187 FCFA · Coût total du crédit : 91 187 FCFA',
    );
    // What is wrong with the terms shows in place of the figures; emptied, the line goes.
    await saisir(champ(d, 'Durée (mois)'), '400');
    attentes[2]!.repondre(reponseJson(200, { apercu: null, message: 'La durée doit être comprise entre 1 et 360 mois.' }));
    await laisserFinir();
    expect(d.querySelector('[data-testid="apercu-pret"]')!.textContent).toBe('La durée doit être comprise entre 1 et 360 mois.');
    await saisir(champ(d, 'Durée (mois)'), '');
    await laisserFinir();
    expect(d.querySelector('[data-testid="apercu-pret"]')).toBeNull();
    expect(attentes.length).toBe(3);
  });
});

describe('schedule dialog', () => {
  it('titles the loan, marks the paid rows and exports under the name the server gives', async () => {
    const simule = await ouvrir(donnees([pret('1', 'BOA', 1)]), (adresse) => {
      if (adresse.endsWith('/api/calculs/echeancierPret')) {
        return reponseJson(200, {
          id: '1',
          numero: 'PRT-2026-000001',
          preteur: 'BOA',
          nomFichier: 'echeancier-prt-2026-000001.csv',
          lignes: [1, 2, 3].map((n) => ({ n, date: `2026-0${n + 1}-05`, capital: 100, interets: 5, total: 105, restant: 300 - 100 * n, payee: n <= 2 })),
        });
      }
      return reponseJson(200, { nomFichier: 'echeancier-prt-2026-000001.csv', contenu: 'x' });
    });
    await cliquer(boutonNomme(ligne('BOA'), 'Échéancier'));
    await laisserFinir();
    const d = dialogue();
    expect(d.querySelector('.surtitre')!.textContent).toBe('ÉCHÉANCIER');
    expect(d.querySelector('h2')!.textContent).toBe('PRT-2026-000001 · BOA');
    expect(corps(simule, '/api/calculs/echeancierPret')).toEqual([{ pretId: '1' }]);
    const rangees = [...d.querySelectorAll('tbody tr')];
    expect(rangees.map((r) => r.querySelector('.badgePret')?.textContent ?? '')).toEqual(['Payée', 'Payée', '']);
    expect(rangees[0]!.querySelector('td:nth-child(2)')!.textContent).toBe('05/02/2026');
    await cliquer(boutonNomme(d, 'Exporter (CSV)'));
    await laisserFinir();
    expect(corps(simule, '/api/documents/echeancierCsv')).toEqual([{ pretId: '1' }]);
    expect(messages).toEqual(['CSV enregistré : Téléchargements du navigateur / echeancier-prt-2026-000001.csv']);
  });
});
