import { afterEach, describe, expect, it, vi } from 'vitest';
import { Utilisateurs } from './utilisateurs';
import { delaiAEnvoyer } from './section-roles';
import type { DonneesUtilisateurs, FicheUtilisateur } from './types';
import { attendreBoiteMessage, boiteMessage, repondreBoiteMessage } from '../../commun/essais-messages';
import { ZoneMessages } from '../../commun/messages';
import { EVENEMENT_UTILISATEURS } from '../../coquille/evenements';
import type { ProprietesEcran } from '../types';
import {
  boutonNomme,
  champ,
  cliquer,
  donneesCoquille,
  laisserFinir,
  monter,
  reponseJson,
  saisir,
  serveurSimule,
  touche,
  type Monte,
} from '../../essais/outils';

let monte: Monte | undefined;
afterEach(async () => {
  if (boiteMessage()) await repondreBoiteMessage('OK');
  monte?.demonter();
  monte = undefined;
  vi.unstubAllGlobals();
});

const REFUS_DISQUE = 'Sauvegarde locale impossible. Vérifiez l\'espace disponible.';

function fiche(modifs: Partial<FicheUtilisateur>): FicheUtilisateur {
  return {
    id: 'u1',
    nom: 'Diallo',
    prenom: 'Awa',
    identifiant: 'awa',
    fonction: '',
    structure: '',
    role: 'Propriétaire',
    statut: 'Actif',
    createdAt: '2025-01-02T10:00:00.000Z',
    aPin: false,
    ...modifs,
  };
}

const ROLES = [
  { nom: 'Propriétaire', description: 'Peut tout faire : utilisateurs, paramètres, salaires, annulations.' },
  { nom: 'Gérant', description: 'Tout sauf les utilisateurs et les paramètres.' },
  { nom: 'Vendeur', description: 'Caisse, clients, ventes, inventaire.' },
  { nom: 'Comptable', description: 'Finances, comptabilité, impôts.' },
  { nom: 'Consultant', description: 'Consulte les analyses.' },
];

function donnees(modifs: Partial<DonneesUtilisateurs> = {}): DonneesUtilisateurs {
  return {
    utilisateurs: [
      fiche({ aPin: true, fonction: 'Gérante', structure: 'Boutique Téra' }),
      fiche({ id: 'u2', prenom: 'Ali', nom: 'Sani', identifiant: 'ali', role: 'Vendeur', statut: 'Suspendu' }),
    ],
    compteurs: { enregistres: 2, actifs: 1, administrateurs: 1 },
    roles: ROLES,
    gerantVoitSalaires: false,
    verrouillageMinutes: 15,
    connexionActive: true,
    utilisateurCourantId: 'u1',
    ...modifs,
  };
}

type Action = (corps: Record<string, unknown>) => Response;

/** A server answering the screen with `ecran` and each action with its scripted answer. */
function serveur(ecran: () => DonneesUtilisateurs, actions: Record<string, Action> = {}) {
  return serveurSimule((adresse, init) => {
    const url = new URL(adresse, 'http://x');
    if (url.pathname === '/api/ecrans/utilisateurs') return reponseJson(200, ecran());
    const action = actions[url.pathname.replace('/api/actions/', '')];
    if (action) return action(JSON.parse(String(init?.body)) as Record<string, unknown>);
    return reponseJson(404, { erreur: 'Inconnu.' });
  });
}

const proprietes: ProprietesEcran = {
  module: donneesCoquille().modules[0]!,
  coquille: donneesCoquille(),
  entreprise: donneesCoquille().structure,
  ouvrirModule: () => {},
  afficherMessage: () => {},
  configurerEntreprise: () => {},
};

async function ouvrir(ecran: () => DonneesUtilisateurs = () => donnees(), actions: Record<string, Action> = {}) {
  const fetch = serveur(ecran, actions);
  const evenements = vi.fn();
  window.addEventListener(EVENEMENT_UTILISATEURS, evenements);
  monte = await monter(
    <>
      <Utilisateurs {...proprietes} />
      <ZoneMessages />
    </>,
  );
  await laisserFinir();
  const racine = monte.racine;
  const demonter = monte.demonter;
  monte.demonter = () => {
    window.removeEventListener(EVENEMENT_UTILISATEURS, evenements);
    demonter();
  };
  return { racine, fetch, evenements };
}

const q = (racine: ParentNode, selecteur: string) => racine.querySelector(selecteur);
const lectures = (fetch: ReturnType<typeof serveurSimule>) =>
  fetch.mock.calls
    .map(([a]) => new URL(String(a), 'http://x'))
    .filter((u) => u.pathname === '/api/ecrans/utilisateurs')
    .map((u) => Object.fromEntries(u.searchParams));
const envois = (fetch: ReturnType<typeof serveurSimule>, action: string) =>
  fetch.mock.calls
    .filter(([a]) => a === `/api/actions/${action}`)
    .map(([, init]) => JSON.parse(String(init?.body)) as unknown);
const lignes = (racine: ParentNode) =>
  [...racine.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent));
const dialogue = (racine: ParentNode) => q(racine, '[role="dialog"]');
const ligneDe = (racine: ParentNode, identifiant: string) => q(racine, `tr[data-utilisateur="${identifiant}"]`)!;

describe('delaiAEnvoyer', () => {
  it('sends a number of at least one minute, nothing for empty, zero or a negative value', () => {
    expect(delaiAEnvoyer('30')).toBe(30);
    expect(delaiAEnvoyer('1')).toBe(1);
    expect(delaiAEnvoyer('')).toBeNull();
    expect(delaiAEnvoyer('0')).toBeNull();
    expect(delaiAEnvoyer('-5')).toBeNull();
    expect(delaiAEnvoyer('0.5')).toBeNull();
  });
});

describe('users screen: what it shows', () => {
  it('draws the header, the active notice with the delay, the roles and the counters', async () => {
    const { racine } = await ouvrir(() => donnees({ verrouillageMinutes: 7 }));
    const entete = q(racine, '.enteteUtilisateurs')!;
    expect(q(entete, '.surtitre')?.textContent).toBe('ADMINISTRATION · PELTO VUSK');
    expect(q(entete, 'h2')?.textContent).toBe('Utilisateurs & rôles');
    expect(q(entete, 'p')?.textContent).toBe('Gestion administrative des comptes, des fonctions et des rôles.');
    expect(q(racine, '.avisConnexion strong')?.textContent).toBe('Connexion activée.');
    expect(q(racine, '.avisConnexion')?.textContent).toContain(
      'Le logiciel se verrouille seul après 7 minutes sans activité.',
    );
    expect([...racine.querySelectorAll('.listeRoles strong')].map((s) => s.textContent)).toEqual(
      ROLES.map((r) => r.nom),
    );
    const compteurs = Object.fromEntries(
      [...racine.querySelectorAll('.compteur')].map((c) => [q(c, 'dt')?.textContent, q(c, 'dd')?.textContent]),
    );
    expect(compteurs).toEqual({ 'Utilisateurs enregistrés': '2', 'Comptes actifs': '1', 'Profils administrateurs': '1' });
  });

  it('says when sign-in is not active yet', async () => {
    const { racine } = await ouvrir(() => donnees({ connexionActive: false }));
    expect(q(racine, '.avisConnexion')?.textContent).toBe(
      'Connexion pas encore activée. Donnez un code PIN au propriétaire pour l\'activer : ensuite chaque personne se connecte avec son propre code.',
    );
  });

  it('lists the users with "—" for missing job and department and for no PIN', async () => {
    const { racine } = await ouvrir();
    expect([...racine.querySelectorAll('thead th')].map((th) => th.textContent)).toEqual([
      'Utilisateur',
      'Identifiant',
      'Fonction / structure',
      'Rôle',
      'Code PIN',
      'Statut',
      'Actions',
    ]);
    expect(lignes(racine)).toEqual([
      ['Awa Diallo', 'awa', 'GéranteBoutique Téra', 'Propriétaire', '✓', 'Actif', 'ModifierSuspendre'],
      ['Ali Sani', 'ali', '——', 'Vendeur', '—', 'Suspendu', 'ModifierRéactiver'],
    ]);
    expect(q(racine, '.registreNombre')?.textContent).toBe('2 résultat(s)');
  });

  it('shows the empty text when nothing is listed', async () => {
    const { racine } = await ouvrir(() => donnees({ utilisateurs: [] }));
    expect(lignes(racine)).toEqual([
      ['Aucun utilisateur à afficher. Utilisez « Nouvel utilisateur » pour créer la première fiche.'],
    ]);
    expect(q(racine, '.registreNombre')?.textContent).toBe('0 résultat(s)');
  });
});

describe('users screen: search and filter', () => {
  it('asks the server with the search text and the status', async () => {
    const { racine, fetch } = await ouvrir();
    const recherche = q(racine, 'input[type="search"]') as HTMLInputElement;
    expect(recherche.getAttribute('aria-label')).toBe('Rechercher un utilisateur');
    expect(recherche.placeholder).toBe('Rechercher un nom, un identifiant, une structure...');
    const filtre = q(racine, 'select[aria-label="Filtrer par statut"]') as HTMLSelectElement;
    expect([...filtre.options].map((o) => o.textContent)).toEqual(['Tous', 'Actif', 'Suspendu']);
    await saisir(recherche, 'Téra & co');
    await saisir(filtre, 'Suspendu');
    await laisserFinir();
    expect(lectures(fetch)).toEqual([
      { recherche: '', statut: 'Tous' },
      { recherche: 'Téra & co', statut: 'Tous' },
      { recherche: 'Téra & co', statut: 'Suspendu' },
    ]);
  });

  it('draws the answer to the latest search even when an older one arrives later', async () => {
    const { racine } = await ouvrir();
    const attentes: ((d: DonneesUtilisateurs) => void)[] = [];
    serveurSimule(() => new Promise<Response>((r) => attentes.push((d) => r(reponseJson(200, d)))));
    const recherche = q(racine, 'input[type="search"]') as HTMLInputElement;
    await saisir(recherche, 'a');
    await saisir(recherche, 'al');
    await laisserFinir();
    expect(attentes).toHaveLength(2);
    attentes[1]!(donnees({ utilisateurs: [fiche({ id: 'u2', prenom: 'Ali', nom: 'Sani', identifiant: 'ali' })] }));
    await laisserFinir();
    attentes[0]!(donnees());
    await laisserFinir();
    expect(lignes(racine).map((l) => l[1])).toEqual(['ali']);
  });
});

describe('users screen: the form', () => {
  it('opens empty for a new user with "Vendeur", and shows the chosen role\'s description', async () => {
    const { racine } = await ouvrir();
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    const d = dialogue(racine)!;
    expect(q(d, 'h2')?.textContent).toBe('Créer un utilisateur');
    for (const libelle of ['Nom *', 'Prénom *', 'Identifiant *', 'Fonction', 'Structure', 'Confirmer le code PIN']) {
      expect((champ(d, libelle) as HTMLInputElement).value).toBe('');
    }
    const role = champ(d, 'Rôle administratif') as HTMLSelectElement;
    expect(role.value).toBe('Vendeur');
    expect([...role.options].map((o) => o.value)).toEqual(ROLES.map((r) => r.nom));
    expect((champ(d, 'Code PIN (4 à 8 chiffres)') as HTMLInputElement).type).toBe('password');
    expect(q(d, '.descriptionRole')?.textContent).toBe('Caisse, clients, ventes, inventaire.');
    await saisir(role, 'Comptable');
    expect(q(d, '.descriptionRole')?.textContent).toBe('Finances, comptabilité, impôts.');
  });

  it('opens a new user with "Propriétaire" while nobody holds that role', async () => {
    const { racine } = await ouvrir(() =>
      donnees({
        utilisateurs: [fiche({ role: 'Vendeur' })],
        compteurs: { enregistres: 1, actifs: 1, administrateurs: 0 },
        connexionActive: false,
      }),
    );
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    const d = dialogue(racine)!;
    expect((champ(d, 'Rôle administratif') as HTMLSelectElement).value).toBe('Propriétaire');
    expect(q(d, '.descriptionRole')?.textContent).toBe(ROLES[0]!.description);
  });

  it('sends a new user without id, with both PIN fields, then closes and tells the shell', async () => {
    const { racine, fetch, evenements } = await ouvrir(() => donnees(), {
      enregistrerUtilisateur: () => reponseJson(200, { utilisateur: fiche({ id: 'u9' }) }),
    });
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    const d = dialogue(racine)!;
    await saisir(champ(d, 'Nom *'), ' Sani ');
    await saisir(champ(d, 'Prénom *'), 'Ali');
    await saisir(champ(d, 'Identifiant *'), 'ali');
    await saisir(champ(d, 'Fonction'), 'Caissier');
    await saisir(champ(d, 'Structure'), 'Téra');
    await saisir(champ(d, 'Code PIN (4 à 8 chiffres)'), '1234');
    await saisir(champ(d, 'Confirmer le code PIN'), '1234');
    const avant = lectures(fetch).length;
    await cliquer(boutonNomme(d, 'Enregistrer'));
    await laisserFinir();
    expect(envois(fetch, 'enregistrerUtilisateur')).toEqual([
      {
        utilisateur: { nom: ' Sani ', prenom: 'Ali', identifiant: 'ali', fonction: 'Caissier', structure: 'Téra', role: 'Vendeur' },
        pin: '1234',
        confirmation: '1234',
      },
    ]);
    expect(dialogue(racine)).toBeNull();
    expect(q(racine, '[data-testid="code-secours"]')).toBeNull();
    expect(lectures(fetch).length).toBe(avant + 1);
    expect(evenements).toHaveBeenCalledTimes(1);
  });

  it('keeps the form open with the server\'s refusal, and a new opening clears it', async () => {
    const { racine, evenements } = await ouvrir(() => donnees(), {
      enregistrerUtilisateur: () => reponseJson(400, { erreur: 'Cet identifiant existe déjà.' }),
    });
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    await saisir(champ(dialogue(racine)!, 'Identifiant *'), 'AWA');
    await cliquer(boutonNomme(dialogue(racine)!, 'Enregistrer'));
    await laisserFinir();
    expect(q(racine, '.erreurFormulaire[role="alert"]')?.textContent).toBe('Cet identifiant existe déjà.');
    expect((champ(dialogue(racine)!, 'Identifiant *') as HTMLInputElement).value).toBe('AWA');
    expect(q(racine, '.erreurStockage')).toBeNull();
    expect(evenements).not.toHaveBeenCalled();
    await cliquer(boutonNomme(dialogue(racine)!, 'Annuler'));
    expect(dialogue(racine)).toBeNull();
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    expect(q(racine, '.erreurFormulaire')).toBeNull();
    expect((champ(dialogue(racine)!, 'Identifiant *') as HTMLInputElement).value).toBe('');
  });

  it('prefills an edit with everything but the PIN and sends the user\'s id', async () => {
    const { racine, fetch } = await ouvrir(() => donnees(), {
      enregistrerUtilisateur: (c) => reponseJson(200, { utilisateur: c.utilisateur }),
    });
    await cliquer(boutonNomme(ligneDe(racine, 'awa'), 'Modifier'));
    const d = dialogue(racine)!;
    expect(q(d, 'h2')?.textContent).toBe('Modifier l\'utilisateur');
    expect((champ(d, 'Nom *') as HTMLInputElement).value).toBe('Diallo');
    expect((champ(d, 'Fonction') as HTMLInputElement).value).toBe('Gérante');
    expect((champ(d, 'Rôle administratif') as HTMLSelectElement).value).toBe('Propriétaire');
    expect((champ(d, 'Nouveau code PIN (laisser vide pour ne pas changer)') as HTMLInputElement).value).toBe('');
    await saisir(champ(d, 'Structure'), 'Dosso');
    await cliquer(boutonNomme(d, 'Enregistrer'));
    await laisserFinir();
    expect(envois(fetch, 'enregistrerUtilisateur')).toEqual([
      {
        utilisateur: {
          id: 'u1',
          nom: 'Diallo',
          prenom: 'Awa',
          identifiant: 'awa',
          fonction: 'Gérante',
          structure: 'Dosso',
          role: 'Propriétaire',
        },
        pin: '',
        confirmation: '',
      },
    ]);
  });

  it('closes the form on Escape without saving', async () => {
    const { racine, fetch } = await ouvrir();
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    await touche('Escape');
    expect(dialogue(racine)).toBeNull();
    expect(envois(fetch, 'enregistrerUtilisateur')).toEqual([]);
  });

  it('shows the recovery code once, until "J\'ai noté le code"', async () => {
    const { racine } = await ouvrir(() => donnees(), {
      enregistrerUtilisateur: () => reponseJson(200, { utilisateur: fiche({ aPin: true }), codeSecours: 'ABCD-EFGH-JKMN' }),
    });
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    await cliquer(boutonNomme(dialogue(racine)!, 'Enregistrer'));
    await laisserFinir();
    const code = q(racine, '[role="alertdialog"]')!;
    expect(q(code, '.surtitre')?.textContent).toBe('CODE DE SECOURS');
    expect(q(code, 'h2')?.textContent).toBe('Notez ce code maintenant');
    expect(code.textContent).toContain('Il ne sera plus jamais affiché : écrivez-le sur papier et gardez-le en lieu sûr.');
    expect(q(code, '[data-testid="code-secours"]')?.textContent).toBe('ABCD-EFGH-JKMN');
    await touche('Escape');
    expect(q(racine, '[data-testid="code-secours"]')).not.toBeNull();
    await cliquer(boutonNomme(code, 'J\'ai noté le code'));
    expect(q(racine, '[data-testid="code-secours"]')).toBeNull();
  });

  it('shows a refused write in red above the counters until the next successful write', async () => {
    let disquePlein = true;
    const { racine, evenements } = await ouvrir(() => donnees(), {
      enregistrerUtilisateur: () =>
        disquePlein ? reponseJson(400, { erreur: REFUS_DISQUE }) : reponseJson(200, { utilisateur: fiche({}) }),
    });
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    await cliquer(boutonNomme(dialogue(racine)!, 'Enregistrer'));
    await laisserFinir();
    const rouge = q(racine, '.erreurStockage[role="alert"]');
    expect(rouge?.textContent).toBe(REFUS_DISQUE);
    expect(rouge?.nextElementSibling?.classList.contains('compteursUtilisateurs')).toBe(true);
    expect(q(racine, '.erreurFormulaire')).toBeNull();
    // The server's memory kept the change, so the list and the shell follow it.
    expect(dialogue(racine)).toBeNull();
    expect(evenements).toHaveBeenCalledTimes(1);
    disquePlein = false;
    await cliquer(boutonNomme(racine, '+ Nouvel utilisateur'));
    await cliquer(boutonNomme(dialogue(racine)!, 'Enregistrer'));
    await laisserFinir();
    expect(q(racine, '.erreurStockage')).toBeNull();
  });
});

describe('users screen: suspending and settings', () => {
  it('switches a status through the server, then reads the list again and tells the shell', async () => {
    let statut = 'Suspendu';
    const { racine, fetch, evenements } = await ouvrir(
      () => donnees({ utilisateurs: [fiche({ id: 'u2', identifiant: 'ali', statut })] }),
      {
        changerStatutUtilisateur: () => {
          statut = 'Actif';
          return reponseJson(200, { utilisateur: fiche({ id: 'u2', statut }) });
        },
      },
    );
    await cliquer(boutonNomme(ligneDe(racine, 'ali'), 'Réactiver'));
    await laisserFinir();
    await laisserFinir();
    expect(envois(fetch, 'changerStatutUtilisateur')).toEqual([{ id: 'u2' }]);
    expect(boutonNomme(ligneDe(racine, 'ali'), 'Suspendre')).toBeTruthy();
    expect(evenements).toHaveBeenCalledTimes(1);
  });

  it('shows a refused status change in a message box and changes nothing', async () => {
    const { racine, evenements } = await ouvrir(() => donnees(), {
      changerStatutUtilisateur: () => reponseJson(400, { erreur: 'Vous ne pouvez pas suspendre votre propre compte.' }),
    });
    await cliquer(boutonNomme(ligneDe(racine, 'awa'), 'Suspendre'));
    expect(await attendreBoiteMessage()).toBe('Vous ne pouvez pas suspendre votre propre compte.');
    expect(evenements).not.toHaveBeenCalled();
    expect(boutonNomme(ligneDe(racine, 'awa'), 'Suspendre')).toBeTruthy();
  });

  it('stores the manager-salaries box at once', async () => {
    const { racine, fetch, evenements } = await ouvrir(() => donnees(), {
      reglerGerantVoitSalaires: (c) => reponseJson(200, { gerantVoitSalaires: c.valeur, verrouillageMinutes: 15 }),
    });
    const boite = champ(racine, 'Le gérant peut voir les salaires') as HTMLInputElement;
    expect(boite.checked).toBe(false);
    await cliquer(boite);
    await laisserFinir();
    expect(envois(fetch, 'reglerGerantVoitSalaires')).toEqual([{ valeur: true }]);
    expect((champ(racine, 'Le gérant peut voir les salaires') as HTMLInputElement).checked).toBe(true);
    expect(evenements).toHaveBeenCalledTimes(1);
  });

  it('puts the box back when the server refuses it', async () => {
    const { racine } = await ouvrir(() => donnees(), {
      reglerGerantVoitSalaires: () => reponseJson(403, { erreur: 'Votre rôle ne permet pas cette action.' }),
    });
    await cliquer(champ(racine, 'Le gérant peut voir les salaires'));
    expect(await attendreBoiteMessage()).toBe('Votre rôle ne permet pas cette action.');
    expect((champ(racine, 'Le gérant peut voir les salaires') as HTMLInputElement).checked).toBe(false);
  });

  it('stores the delay only for a number of at least 1; 0 or empty keep the delay in force', async () => {
    const { racine, fetch } = await ouvrir(() => donnees(), {
      reglerVerrouillage: (c) => reponseJson(200, { gerantVoitSalaires: false, verrouillageMinutes: c.minutes }),
    });
    const delai = q(racine, '#delai-verrouillage') as HTMLInputElement;
    expect(q(racine, 'label[for="delai-verrouillage"]')?.textContent).toBe('Verrouillage automatique après');
    expect(delai.nextElementSibling?.textContent).toBe('minutes');
    expect(delai.value).toBe('15');
    await saisir(delai, '0');
    await saisir(delai, '');
    await laisserFinir();
    expect(envois(fetch, 'reglerVerrouillage')).toEqual([]);
    expect(q(racine, '.avisConnexion')?.textContent).toContain('après 15 minutes');
    await saisir(delai, '30');
    await laisserFinir();
    expect(envois(fetch, 'reglerVerrouillage')).toEqual([{ minutes: 30 }]);
    expect(q(racine, '.avisConnexion')?.textContent).toContain('après 30 minutes');
  });
});
