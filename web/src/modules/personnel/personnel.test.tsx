import { afterEach, describe, expect, it } from 'vitest';
import { repondreBoiteMessage, boiteMessage } from '../../commun/essais-messages';
import { ZoneMessages } from '../../commun/messages';
import { boutonNomme, champ, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Personnel } from './personnel';
import type { DonneesPersonnel, Employe, Marque } from './types';

let monte: Monte | undefined;

afterEach(async () => {
  if (boiteMessage()) await repondreBoiteMessage('OK');
  monte?.demonter();
  monte = undefined;
});

const employe = (id: string, nom: string, typePaie: Employe['typePaie'], actif = true): Employe => ({
  id,
  code: `EMP-000${id}`,
  nom,
  poste: '',
  telephone: '',
  typePaie,
  montantBase: 1000,
  uniteTache: '',
  dateEntree: '2026-01-05',
  numeroCnss: '',
  actif,
  note: '',
  resteAvance: 0,
});

const donnees = (employes: Employe[]): DonneesPersonnel => ({
  mois: '2026-11',
  moisCourant: '2026-11',
  aujourdhui: '2026-11-18',
  employes,
  jours: [1, 2, 3].map((jour) => ({ jour, date: `2026-11-0${jour}`, dimanche: jour === 1 })),
  grille: employes
    .filter((e) => e.actif)
    .map((e) => ({ employeId: e.id, nom: e.nom, jours: {}, compte: { presents: 0, absents: 0, demis: 0, saisis: 0, total: 0 } })),
  cycle: { '': 'present', present: 'absent', absent: 'demi', demi: '' },
  avances: [],
  nombreAvances: 0,
  taches: [],
  ongletTaches: employes.some((e) => e.actif && e.typePaie === 'tache'),
  comptes: [{ id: 'caisse', nom: 'Caisse', type: 'caisse' }],
  compteParDefaut: 'caisse',
});

const proprietes = (): ProprietesEcran => {
  const coquille = donneesCoquille();
  return {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: () => undefined,
    configurerEntreprise: () => undefined,
  };
};

async function ouvrir(lire: () => DonneesPersonnel, autres: (adresse: string, corps: unknown) => Response | Promise<Response>) {
  const simule = serveurSimule((adresse, init) => {
    if (adresse.startsWith('/api/ecrans/personnel')) return reponseJson(200, lire());
    return autres(adresse, init?.body ? JSON.parse(String(init.body)) : undefined);
  });
  monte = await monter(
    <>
      <Personnel {...proprietes()} />
      <ZoneMessages />
    </>,
  );
  await laisserFinir();
  return simule;
}

/** Lets the requests and redraws settle until `condition` holds (a few rounds at most). */
async function attendre(condition: () => boolean) {
  for (let i = 0; i < 20 && !condition(); i += 1) {
    await laisserFinir();
    if (!condition()) await new Promise((r) => setTimeout(r, 20));
  }
}

/** The button whose visible text, its "+ " mark left aside, is `texte`. */
const bouton = (racine: ParentNode, texte: string) =>
  [...racine.querySelectorAll('button')].find((b) => b.textContent?.replace(/^\+\s*/, '').trim() === texte) as HTMLButtonElement;

const onglet = (nom: string) => [...monte!.racine.querySelectorAll('[role="tab"]')].find((b) => b.textContent === nom) as HTMLElement | undefined;

describe('attendance grid', () => {
  it('sends quick clicks in order, each once the one before is answered, and shows the totals the server gives', async () => {
    const recus: { marque: Marque }[] = [];
    const enAttente: (() => void)[] = [];
    const totaux = [1, 0, 0.5, 0];
    await ouvrir(
      () => donnees([employe('1', 'Awa', 'mensuel')]),
      (adresse, corps) =>
        new Promise<Response>((repondre) => {
          expect(adresse).toBe('/api/actions/noterPresence');
          const total = totaux[recus.length];
          recus.push(corps as { marque: Marque });
          enAttente.push(() => repondre(reponseJson(200, { compte: { presents: 0, absents: 0, demis: 0, saisis: 0, total } })));
        }),
    );
    await cliquer(onglet('Présences')!);
    const cellule = () => monte!.racine.querySelector('[data-testid="presence-Awa-02"]') as HTMLButtonElement;
    for (let i = 0; i < 4; i += 1) await cliquer(cellule());
    await laisserFinir();
    // The page shows every click at once; the server has heard of the first only.
    expect(cellule().textContent).toBe('');
    expect(recus.length).toBe(1);
    for (let i = 0; i < 4; i += 1) {
      enAttente[i]!();
      await laisserFinir();
    }
    expect(recus).toEqual(
      ['present', 'absent', 'demi', ''].map((marque) => ({ employeId: '1', jour: '2026-11-02', marque })),
    );
    expect(monte!.racine.querySelector('[data-testid="total-presence-Awa"]')!.textContent).toBe('0 j');
  });

  it('shows a refused mark in a message box and reads the month again', async () => {
    let lectures = 0;
    await ouvrir(
      () => {
        lectures += 1;
        return donnees([employe('1', 'Awa', 'mensuel')]);
      },
      () => reponseJson(400, { erreur: "L'enregistrement a échoué : espace de stockage indisponible." }),
    );
    await cliquer(onglet('Présences')!);
    await cliquer(monte!.racine.querySelector('[data-testid="presence-Awa-03"]'));
    await laisserFinir();
    expect(boiteMessage()?.textContent).toContain("L'enregistrement a échoué : espace de stockage indisponible.");
    await repondreBoiteMessage('OK');
    await attendre(() => lectures === 2);
    expect(lectures).toBe(2);
    // The mark clicked goes with the month read again, which does not have it.
    const cellule = () => monte!.racine.querySelector('[data-testid="presence-Awa-03"]')!.textContent;
    await attendre(() => cellule() === '');
    expect(cellule()).toBe('');
  });
});

describe('tabs', () => {
  it('shows the task tab while an active employee is paid by the task, and leaves it when the last one goes', async () => {
    let employes = [employe('1', 'Awa', 'mensuel'), employe('2', 'Issa', 'tache')];
    await ouvrir(
      () => donnees(employes),
      () => reponseJson(200, { employe: {} }),
    );
    expect([...monte!.racine.querySelectorAll('[role="tab"]')].map((b) => b.textContent)).toEqual(['Employés', 'Présences', 'Avances', 'Travail à la tâche']);
    await cliquer(onglet('Travail à la tâche')!);
    expect(monte!.racine.querySelector('.formulaireTache')).not.toBeNull();
    // Issa made inactive elsewhere: the next read takes the tab away and shows the employees.
    employes = [employes[0]!, employe('2', 'Issa', 'tache', false)];
    await cliquer(onglet('Employés')!);
    await cliquer(boutonNomme(monte!.racine, 'Modifier'));
    await cliquer(boutonNomme(monte!.racine.querySelector('[role="dialog"]')!, 'Enregistrer'));
    await attendre(() => onglet('Travail à la tâche') === undefined);
    expect(onglet('Travail à la tâche')).toBeUndefined();
    expect(monte!.racine.querySelector('tr.inactif')?.textContent).toContain('Issa');
  });
});

describe('advance dialog', () => {
  it('sends the instalment only when repaid by instalments, and keeps a refusal in the dialog', async () => {
    const envoyes: unknown[] = [];
    await ouvrir(
      () => donnees([employe('1', 'Awa', 'mensuel')]),
      (_adresse, corps) => {
        envoyes.push(corps);
        return reponseJson(400, { erreur: 'Choisissez le compte.' });
      },
    );
    await cliquer(onglet('Avances')!);
    await cliquer(bouton(monte!.racine, 'Donner une avance'));
    const dialogue = monte!.racine.querySelector('[role="dialog"]') as HTMLElement;
    await saisir(champ(dialogue, 'Montant (FCFA)'), '5000');
    await cliquer(boutonNomme(dialogue, "Enregistrer l'avance"));
    await laisserFinir();
    await saisir(champ(dialogue, 'Remboursement'), 'tranches');
    await saisir(champ(dialogue, 'Retenue à chaque paie (FCFA)'), '1000');
    await cliquer(boutonNomme(dialogue, "Enregistrer l'avance"));
    await laisserFinir();
    expect(envoyes).toEqual([
      { avance: { employeId: '1', montant: 5000, mode: 'totalite', compteId: 'caisse', note: '' } },
      { avance: { employeId: '1', montant: 5000, mode: 'tranches', tranche: 1000, compteId: 'caisse', note: '' } },
    ]);
    expect(dialogue.querySelector('[role="alert"]')?.textContent).toBe('Choisissez le compte.');
  });
});
