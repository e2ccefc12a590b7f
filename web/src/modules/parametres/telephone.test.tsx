import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { boutonNomme, cliquer, laisserFinir, monter, reponseJson, serveurSimule, type Monte } from '../../essais/outils';
import { formaterMontant } from '../../i18n/formats';
import { SectionTelephone, type ApercuTelephone } from './telephone';

type Routeur = (adresse: string, corps: Record<string, unknown>) => Response | Promise<Response>;

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  delete window.__KELVO_HOTE__;
  vi.unstubAllGlobals();
});

const APERCU: ApercuTelephone = {
  source: 'Boutique mobile',
  cree: '2026-03-19T18:00:00.000Z',
  ventes: 2,
  totalVentes: 11000,
  paiements: 1,
  operations: 3,
  achats: 1,
  stocksDepart: 0,
  annulations: 0,
  ignorees: 0,
  dejaImportees: 0,
  intentions: 7,
  nouveauxArticles: [],
  clients: [],
};

async function afficher(routeur: Routeur) {
  const appels: { adresse: string; corps: Record<string, unknown> }[] = [];
  serveurSimule((adresse, init) => {
    const corps = init?.body ? (JSON.parse(String(init.body)) as Record<string, unknown>) : {};
    appels.push({ adresse, corps });
    return routeur(adresse, corps);
  });
  monte = await monter(<SectionTelephone />);
  const racine = monte.racine;
  return {
    racine,
    appels,
    statut: () => racine.querySelector('[role="status"]')!,
    apercu: () => racine.querySelector('[data-testid="apercu-telephone"]'),
  };
}

async function choisir(racine: ParentNode, texte: string) {
  const champ = racine.querySelector<HTMLInputElement>('[data-testid="fichier-telephone"]')!;
  const fichier = new File([texte], 'ventes.json', { type: 'application/json' });
  Object.defineProperty(champ, 'files', { value: [fichier], configurable: true });
  await act(async () => {
    champ.dispatchEvent(new Event('change', { bubbles: true }));
  });
  for (let tour = 0; tour < 10; tour += 1) await laisserFinir();
}

describe('the catalogue for the phone', () => {
  it.each([
    {
      nom: 'the host saves it',
      invoke: async () => '/home/awa/Downloads/KelvoDubri-Telephone-catalogue-2026-03-20.json',
      texte:
        "Fichier prêt : /home/awa/Downloads/KelvoDubri-Telephone-catalogue-2026-03-20.json. Envoyez-le au téléphone (WhatsApp, Bluetooth ou câble), puis ouvrez-le dans l'application : 3 article(s), 1 client(s).",
      classe: 'succes',
    },
    {
      nom: 'the host refuses',
      invoke: async () => Promise.reject(new Error('Dossier Telechargements introuvable')),
      texte: 'Dossier Telechargements introuvable',
      classe: 'erreur',
    },
  ])('$nom: its answer shows in the status line', async ({ invoke, texte, classe }) => {
    const hote = vi.fn(invoke);
    window.__KELVO_HOTE__ = { invoke: hote };
    const vue = await afficher(() =>
      reponseJson(200, { nom: 'KelvoDubri-Telephone-catalogue-2026-03-20.json', contenu: '{"v":1}', articles: 3, clients: 1 }),
    );
    await cliquer(vue.racine.querySelector('[data-testid="envoyer-telephone"]'));
    // The bridge's code is loaded on first use: wait for the answer to come through.
    await vi.waitFor(async () => {
      await laisserFinir();
      expect(vue.statut().textContent).not.toBe('');
    });
    expect(hote).toHaveBeenCalledWith('save_relais_lot', {
      filename: 'KelvoDubri-Telephone-catalogue-2026-03-20.json',
      content: '{"v":1}',
    });
    expect(vue.statut().textContent).toBe(texte);
    expect(vue.statut().className).toBe(`statutProtection ${classe}`);
  });
});

describe('the preview of a phone file', () => {
  it.each([
    {
      nom: 'without new articles nor operations seen before',
      apercu: APERCU,
      lignes: [
        `2 vente(s) pour ${formaterMontant(11000)}`,
        '1 paiement(s) de clients, 3 dépense(s) ou retrait(s), 1 achat(s) de marchandise',
      ],
      importable: true,
    },
    {
      nom: 'with new articles and operations already imported, nothing left to import',
      apercu: { ...APERCU, ventes: 0, totalVentes: 0, paiements: 0, operations: 0, achats: 0, intentions: 0, dejaImportees: 4, nouveauxArticles: ['Huile', 'Sel fin'] },
      lignes: [
        `0 vente(s) pour ${formaterMontant(0)}`,
        '0 paiement(s) de clients, 0 dépense(s) ou retrait(s), 0 achat(s) de marchandise',
        'Nouveaux articles : Huile, Sel fin',
        '4 opération(s) déjà importée(s) : ignorée(s)',
      ],
      importable: false,
    },
  ])('$nom', async ({ apercu, lignes, importable }) => {
    const vue = await afficher(() => reponseJson(200, apercu));
    await choisir(vue.racine, '{"texte du":"téléphone"}');
    expect(vue.appels).toEqual([{ adresse: '/api/calculs/apercuImportTelephone', corps: { texte: '{"texte du":"téléphone"}' } }]);
    const bloc = vue.apercu()!;
    expect(bloc.querySelector('.titreApercu')!.textContent).toMatch(/^Fichier du téléphone « Boutique mobile » du \d{2}\/\d{2}\/2026 \d{2}:\d{2}$/);
    expect([...bloc.querySelectorAll('li')].map((li) => li.textContent)).toEqual(lignes);
    expect(boutonNomme(bloc, "Importer dans l'ordinateur").disabled).toBe(!importable);
    await cliquer(boutonNomme(bloc, 'Annuler'));
    expect(vue.apercu()).toBeNull();
  });

  it('shows a refused file in the error style and no preview', async () => {
    const vue = await afficher(() => reponseJson(400, { erreur: "Ce fichier n'est pas un fichier d'échange PELTO VUSK." }));
    await choisir(vue.racine, 'pas du JSON');
    expect(vue.apercu()).toBeNull();
    expect(vue.statut().textContent).toBe("Ce fichier n'est pas un fichier d'échange PELTO VUSK.");
    expect(vue.statut().className).toBe('statutProtection erreur');
  });
});

describe('the import', () => {
  it.each([
    { erreurs: [], texte: '5 opération(s) du téléphone importée(s).', classe: 'succes' },
    {
      erreurs: ['v2 : Une vente à crédit doit être rattachée à un client.', 'Annulation non reprise (s0) : à faire à la main.'],
      texte:
        '5 opération(s) du téléphone importée(s). v2 : Une vente à crédit doit être rattachée à un client. · Annulation non reprise (s0) : à faire à la main.',
      classe: 'erreur',
    },
  ])('sends the previewed text and shows "$texte"', async ({ erreurs, texte, classe }) => {
    const vue = await afficher((adresse) =>
      adresse === '/api/actions/importerTelephone' ? reponseJson(200, { importees: 5, erreurs }) : reponseJson(200, APERCU),
    );
    await choisir(vue.racine, '{"ops":[]}');
    await cliquer(boutonNomme(vue.apercu()!, "Importer dans l'ordinateur"));
    for (let tour = 0; tour < 10; tour += 1) await laisserFinir();
    expect(vue.appels.at(-1)).toEqual({ adresse: '/api/actions/importerTelephone', corps: { texte: '{"ops":[]}' } });
    expect(vue.apercu()).toBeNull();
    expect(vue.statut().textContent).toBe(texte);
    expect(vue.statut().className).toBe(`statutProtection ${classe}`);
  });
});
