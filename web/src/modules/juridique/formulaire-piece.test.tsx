import { afterEach, describe, expect, it, vi } from 'vitest';
import { act } from 'preact/test-utils';
import { boutonNomme, champ, cliquer, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import { FormulairePiece } from './formulaire-piece';
import type { Piece, TypeDocument } from './types';

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

const types: TypeDocument[] = [
  { cle: 'rccm', libelle: 'Registre du commerce (RCCM)' },
  { cle: 'bail', libelle: 'Bail du local' },
  { cle: 'autre', libelle: 'Autre document' },
];

const bail: Piece = {
  id: 'p1',
  type: 'bail',
  libelleType: 'Bail du local',
  titre: 'Bail du local',
  numero: 'B-1',
  delivreLe: '',
  expireLe: '2026-12-31',
  note: '',
  fichier: 'DOC-p1-1.pdf',
  etat: 'valide',
  jours: 300,
};

interface Scenario {
  refuserFichier?: boolean;
  refuserSuppression?: boolean;
  fichierRemplace?: string | null;
}

/** The server of the form's three steps, and the requests in their order as "route nom/fichier". */
function serveur({ refuserFichier = false, refuserSuppression = false, fichierRemplace = null }: Scenario) {
  const appels: string[] = [];
  serveurSimule((adresse, init) => {
    const corps = JSON.parse(String(init?.body)) as Record<string, unknown>;
    const route = adresse.replace(/^\/api\/\w+\//, '');
    if (route === 'preparerPieceCoffre') {
      appels.push(`${route} ${String(corps.nomFichier)}`);
      return reponseJson(200, { id: 'p1', fichier: corps.nomFichier ? 'DOC-p1-2.pdf' : null });
    }
    if (route === 'enregistrerFichierCoffre') {
      appels.push(`${route} ${String(corps.nom)}`);
      return refuserFichier ? reponseJson(400, { erreur: 'Fichier illisible' }) : reponseJson(200, {});
    }
    if (route === 'enregistrerPieceCoffre') {
      appels.push(`${route} ${String((corps.saisie as { id?: string }).id)}/${String(corps.fichier)}`);
      return reponseJson(200, { piece: {}, fichierRemplace });
    }
    if (route === 'supprimerFichierCoffre') {
      appels.push(`${route} ${String(corps.nom)}`);
      return refuserSuppression ? reponseJson(400, { erreur: 'Suppression du document : occupé' }) : reponseJson(200, {});
    }
    return reponseJson(404, { erreur: adresse });
  });
  return appels;
}

async function choisirFichier(racine: ParentNode, nom: string) {
  const entree = racine.querySelector<HTMLInputElement>('[data-testid="fichier-document"]')!;
  await act(async () => {
    Object.defineProperty(entree, 'files', { value: [new File(['%PDF'], nom)], configurable: true });
    entree.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

/** Waits until the save is over: the form called back, or its error line shows. */
async function attendreFin(etat: { enregistre: boolean }) {
  await vi.waitFor(async () => {
    await laisserFinir();
    if (!etat.enregistre && !monte!.racine.querySelector('[role="alert"]')) throw new Error('en cours');
  });
}

async function ouvrir(piece: Piece | null) {
  const etat = { enregistre: false };
  monte = await monter(
    <FormulairePiece
      piece={piece}
      types={types}
      extensions={['pdf', 'txt']}
      fermer={() => undefined}
      apresEnregistrement={() => {
        etat.enregistre = true;
      }}
    />,
  );
  return etat;
}

describe('the vault form', () => {
  it('stores the new file before the record and deletes the replaced one only after', async () => {
    const cas: { nom: string; scenario: Scenario; attendus: string[]; enregistre: boolean; erreur: string | null }[] = [
      {
        nom: 'replacement stored',
        scenario: { fichierRemplace: 'DOC-p1-1.pdf' },
        attendus: [
          'preparerPieceCoffre bail.pdf',
          'enregistrerFichierCoffre DOC-p1-2.pdf',
          'enregistrerPieceCoffre p1/DOC-p1-2.pdf',
          'supprimerFichierCoffre DOC-p1-1.pdf',
        ],
        enregistre: true,
        erreur: null,
      },
      {
        nom: 'file refused: the record keeps its old file',
        scenario: { refuserFichier: true, fichierRemplace: 'DOC-p1-1.pdf' },
        attendus: ['preparerPieceCoffre bail.pdf', 'enregistrerFichierCoffre DOC-p1-2.pdf'],
        enregistre: false,
        erreur: 'Fichier illisible',
      },
      {
        nom: 'old file not deleted: the save still succeeds',
        scenario: { refuserSuppression: true, fichierRemplace: 'DOC-p1-1.pdf' },
        attendus: [
          'preparerPieceCoffre bail.pdf',
          'enregistrerFichierCoffre DOC-p1-2.pdf',
          'enregistrerPieceCoffre p1/DOC-p1-2.pdf',
          'supprimerFichierCoffre DOC-p1-1.pdf',
        ],
        enregistre: true,
        erreur: null,
      },
    ];
    for (const c of cas) {
      const appels = serveur(c.scenario);
      const etat = await ouvrir(bail);
      expect(monte!.racine.textContent).toContain('Un fichier est déjà joint.');
      await choisirFichier(monte!.racine, 'bail.pdf');
      expect(monte!.racine.textContent).not.toContain('Un fichier est déjà joint.');
      await cliquer(boutonNomme(monte!.racine, 'Enregistrer'));
      await attendreFin(etat);
      expect(appels, c.nom).toEqual(c.attendus);
      expect(etat.enregistre, c.nom).toBe(c.enregistre);
      expect(monte!.racine.querySelector('[role="alert"]')?.textContent ?? null, c.nom).toBe(c.erreur);
      monte!.demonter();
      monte = undefined;
    }
  });

  it('sends no id for a new paper without a file, and the prepared one with a file', async () => {
    let appels = serveur({});
    let etat = await ouvrir(null);
    await cliquer(boutonNomme(monte!.racine, 'Enregistrer'));
    await attendreFin(etat);
    expect(appels).toEqual(['preparerPieceCoffre null', 'enregistrerPieceCoffre undefined/null']);
    monte!.demonter();

    appels = serveur({});
    etat = await ouvrir(null);
    await choisirFichier(monte!.racine, 'bail.pdf');
    await cliquer(boutonNomme(monte!.racine, 'Enregistrer'));
    await attendreFin(etat);
    expect(appels[2]).toBe('enregistrerPieceCoffre p1/DOC-p1-2.pdf');
  });

  it('lets the title follow the type only while it is empty or a type label', async () => {
    serveur({});
    await ouvrir(null);
    const titre = champ(monte!.racine, 'Titre') as HTMLInputElement;
    const type = champ(monte!.racine, 'Type');
    expect(titre.value).toBe('Registre du commerce (RCCM)');
    await saisir(type, 'bail');
    expect(titre.value).toBe('Bail du local');
    await saisir(titre, '   ');
    await saisir(type, 'autre');
    expect(titre.value).toBe('Autre document');
    await saisir(titre, 'Bail de la boutique');
    await saisir(type, 'bail');
    expect(titre.value).toBe('Bail de la boutique');
  });
});
