import { afterEach, describe, expect, it, vi } from 'vitest';
import { act } from 'preact/test-utils';
import { Application, EVENEMENT_UTILISATEURS } from './application';
import { EVENEMENT_DONNEES } from './evenements';
import type { DonneesCoquille, Structure } from './types';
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
} from '../essais/outils';

const sauvegarde = vi.hoisted(() => ({ appels: 0, echoue: false }));
vi.mock('../hote/sauvegarde-auto', () => ({
  demarrerSauvegardeAuto: async () => {
    sauvegarde.appels += 1;
    if (sauvegarde.echoue) throw new Error('disque plein');
    return true;
  },
}));

let monte: Monte | undefined;
afterEach(() => {
  monte?.demonter();
  monte = undefined;
  vi.unstubAllGlobals();
  sauvegarde.appels = 0;
  sauvegarde.echoue = false;
});

/** A server that answers the shell screen with `donnees` and stores the profile it is sent. */
function serveur(donnees: DonneesCoquille, { refuserEcriture = false } = {}) {
  let etat = donnees;
  const fetch = serveurSimule((adresse, init) => {
    if (adresse === '/api/ecrans/coquille') return reponseJson(200, etat);
    if (adresse === '/api/actions/enregistrerStructure') {
      if (refuserEcriture) {
        return reponseJson(400, { erreur: 'L\'enregistrement a échoué : espace de stockage indisponible.' });
      }
      const { structure } = JSON.parse(String(init?.body)) as { structure: Structure };
      etat = { ...etat, structure };
      return reponseJson(200, { structure });
    }
    return reponseJson(404, { erreur: 'Inconnu.' });
  });
  return { fetch, changer: (d: DonneesCoquille) => (etat = d) };
}

async function demarrer(donnees = donneesCoquille(), options = {}) {
  const s = serveur(donnees, options);
  monte = await monter(<Application />);
  await laisserFinir();
  return { racine: monte.racine, ...s };
}

const q = (racine: ParentNode, selecteur: string) => racine.querySelector(selecteur);
const titre = (racine: ParentNode) => q(racine, '.topbar h1')?.textContent;

describe('start-up', () => {
  it('shows the splash while the shell data is read, then the dashboard', async () => {
    let repondre: (r: Response) => void = () => {};
    serveurSimule(() => new Promise<Response>((r) => (repondre = r)));
    monte = await monter(<Application />);
    const splash = q(monte.racine, '.splash[role="status"]');
    expect(splash?.getAttribute('aria-label')).toBe('Chargement de PELTO VUSK');
    expect(splash?.textContent).toContain('Chargement…');
    expect(q(monte.racine, '.shell')).toBeNull();
    expect(sauvegarde.appels).toBe(0);
    repondre(reponseJson(200, donneesCoquille()));
    await laisserFinir();
    expect(q(monte.racine, '.splash')).toBeNull();
    expect(titre(monte.racine)).toBe('Tableau de bord');
    expect(sauvegarde.appels).toBe(1);
  });

  it('reaches the working layout even when the daily backup fails', async () => {
    sauvegarde.echoue = true;
    const { racine } = await demarrer();
    expect(sauvegarde.appels).toBe(1);
    expect(q(racine, '.shell')).not.toBeNull();
  });

  it('shows the server sentence when the start-up request is refused, and retries', async () => {
    let refuser = true;
    serveurSimule(() =>
      refuser ? reponseJson(401, { erreur: 'Session absente.' }) : reponseJson(200, donneesCoquille()),
    );
    monte = await monter(<Application />);
    await laisserFinir();
    expect(q(monte.racine, '[role="alert"]')?.textContent).toBe('Démarrage impossible : Session absente.');
    refuser = false;
    await cliquer(boutonNomme(monte.racine, 'Réessayer'));
    await laisserFinir();
    expect(titre(monte.racine)).toBe('Tableau de bord');
  });

  it('shows only the sign-in place when sign-in is required', async () => {
    const { racine } = await demarrer(donneesCoquille({ connexionRequise: true, proprietaireAvecPin: true }));
    expect(q(racine, '.shell')).toBeNull();
    expect(q(racine, '.sidebar')).toBeNull();
  });
});

describe('sidebar and navigation', () => {
  it('groups the modules the role may open by space, and drops a space with none', async () => {
    const { racine } = await demarrer();
    const nav = q(racine, 'nav[aria-label="Modules PELTO VUSK"]')!;
    const groupes = [...nav.querySelectorAll('.navEntree')].map((g) => ({
      titre: q(g, '.navGroupe')?.textContent,
      modules: [...g.querySelectorAll('[data-module]')].map((b) => b.getAttribute('data-module')),
      accent: (g as HTMLElement).style.getPropertyValue('--accent-vif'),
    }));
    expect(groupes).toEqual([
      { titre: 'PILOTAGE', modules: ['dashboard', 'alertes'], accent: '#0180cb' },
      { titre: 'VENDRE', modules: ['caisse'], accent: '#047036' },
      { titre: 'ADMINISTRATION', modules: ['parametres'], accent: '#8e4711' },
    ]);
  });

  it('opens a module: active button, top bar, accent of its space and its "coming" panel', async () => {
    // Every module of the catalogue has its screen now: one the interface has no screen for (a
    // newer server's) still opens its "coming" panel.
    const aVenir = {
      id: 'module-futur',
      label: 'Gestion des tontines',
      description: 'Cotisations du groupe',
      route: '/module-futur',
      icon: '📂',
      espace: 'PILOTAGE',
      etape: 5,
      ouvrable: true,
    };
    const { racine } = await demarrer(donneesCoquille({ modules: [...donneesCoquille().modules, aVenir] }));
    await cliquer(q(racine, '[data-module="module-futur"]'));
    expect(q(racine, '[data-module="module-futur"]')?.classList.contains('active')).toBe(true);
    expect(q(racine, '[data-module="dashboard"]')?.classList.contains('active')).toBe(false);
    expect(titre(racine)).toBe('Gestion des tontines');
    expect(q(racine, '.topbar')?.textContent).toContain('PELTO VUSK · PILOTAGE');
    expect(q(racine, '.topbarDescription')?.textContent).toBe('Cotisations du groupe');
    const shell = q(racine, '.shell') as HTMLElement;
    expect(shell.style.getPropertyValue('--accent')).toBe('#016aa8');
    const panneau = q(racine, '[data-testid="module-a-venir"]');
    expect(panneau?.classList.contains('panel')).toBe(true);
    expect(panneau?.textContent).toContain('Gestion des tontines');
    expect(panneau?.textContent).toContain('📂');
  });

  it('gives every space a card on the dashboard, even one where the role may open nothing', async () => {
    const { racine } = await demarrer();
    const cartes = [...racine.querySelectorAll('.grilleModules .carteEspace')];
    expect(cartes.map((c) => q(c, 'h3')?.textContent)).toEqual(['PILOTAGE', 'VENDRE', 'STOCKER', 'ADMINISTRATION']);
    expect(cartes[2]!.querySelectorAll('.moduleOuvert')).toHaveLength(0);
    expect([...cartes[0]!.querySelectorAll('.moduleOuvert')].map((b) => b.textContent)).toEqual([
      '⌂ Tableau de bord',
      '🔔 Alertes & échéances',
    ]);
    await cliquer(boutonNomme(cartes[1]!, '🧾 Caisse rapide'));
    expect(titre(racine)).toBe('Caisse rapide');
  });

  it('shows the forbidden panel when the open module is no longer allowed', async () => {
    const { racine, changer } = await demarrer();
    await cliquer(q(racine, '[data-module="caisse"]'));
    changer(
      donneesCoquille({ modules: donneesCoquille().modules.map((m) => (m.id === 'caisse' ? { ...m, ouvrable: false } : m)) }),
    );
    window.dispatchEvent(new Event(EVENEMENT_UTILISATEURS));
    await laisserFinir();
    expect(titre(racine)).toBe('Caisse rapide');
    const panneau = q(racine, '.panel.placeholder[data-testid="module-interdit"]');
    expect(panneau?.textContent).toBe(
      '🔐 Caisse rapideVotre rôle ne donne pas accès à ce module. Demandez au propriétaire si vous en avez besoin.',
    );
    expect(q(racine, '[data-testid="module-a-venir"]')).toBeNull();
  });

  it('keeps the answer of the latest reload when an older one arrives late', async () => {
    const { racine } = await demarrer();
    const attentes: ((d: DonneesCoquille) => void)[] = [];
    serveurSimule(() => new Promise<Response>((r) => attentes.push((d) => r(reponseJson(200, d)))));
    window.dispatchEvent(new Event(EVENEMENT_UTILISATEURS));
    window.dispatchEvent(new Event(EVENEMENT_UTILISATEURS));
    await laisserFinir();
    expect(attentes).toHaveLength(2);
    attentes[1]!(donneesCoquille({ alertes: 2 }));
    await laisserFinir();
    attentes[0]!(donneesCoquille({ alertes: 9 }));
    await laisserFinir();
    expect(q(racine, '.navBadge')?.textContent).toBe('2');
  });

  it('counts the alerts again on a change of screen and after a write, keeping the count when that fails', async () => {
    let compte: Response | (() => Response) = () => reponseJson(200, { alertes: 4 });
    serveurSimule((adresse) => {
      if (adresse === '/api/ecrans/coquille') return reponseJson(200, donneesCoquille({ alertes: 1 }));
      if (adresse === '/api/ecrans/badgeAlertes') return typeof compte === 'function' ? compte() : compte;
      return reponseJson(200, {});
    });
    monte = await monter(<Application />);
    await laisserFinir();
    const badge = () => q(monte!.racine, '[data-module="alertes"] .navBadge')?.textContent ?? null;
    expect(badge()).toBe('1');
    await cliquer(q(monte.racine, '[data-module="alertes"]'));
    await laisserFinir();
    expect(badge()).toBe('4');
    compte = () => reponseJson(200, { alertes: 0 });
    window.dispatchEvent(new Event(EVENEMENT_DONNEES));
    await laisserFinir();
    expect(badge()).toBeNull();
    compte = () => reponseJson(200, { alertes: 2 });
    window.dispatchEvent(new Event(EVENEMENT_DONNEES));
    await laisserFinir();
    expect(badge()).toBe('2');
    compte = () => reponseJson(500, { erreur: 'Erreur interne.' });
    window.dispatchEvent(new Event(EVENEMENT_DONNEES));
    await laisserFinir();
    expect(badge()).toBe('2');
  });

  it('shows the alert badge only above zero, with its accessible name', async () => {
    const sans = await demarrer();
    expect(q(sans.racine, '.navBadge')).toBeNull();
    monte!.demonter();
    const avec = await demarrer(donneesCoquille({ alertes: 3 }));
    const badge = q(avec.racine, '[data-module="alertes"] .navBadge');
    expect(badge?.textContent).toBe('3');
    expect(badge?.getAttribute('aria-label')).toBe('3 alerte(s) à suivre');
  });

  it('has no lock button and no user block when nobody can sign in', async () => {
    const { racine } = await demarrer();
    expect(q(racine, '[data-testid="utilisateur-courant"]')).toBeNull();
    expect([...racine.querySelectorAll('button')].some((b) => b.textContent === 'Verrouiller')).toBe(false);
    expect(q(racine, '.sidebarFooter')?.textContent).toBe('v1.1.0');
  });

  it('shows the signed-in user with the lock button, and redraws when the users change', async () => {
    const { racine, changer } = await demarrer();
    changer(
      donneesCoquille({
        utilisateur: { id: 'u1', prenom: 'Awa', nom: 'Diallo', identifiant: 'awa', role: 'Vendeur' },
        proprietaireAvecPin: true,
        modules: donneesCoquille().modules.map((m) => (m.id === 'caisse' ? { ...m, ouvrable: false } : m)),
      }),
    );
    window.dispatchEvent(new Event(EVENEMENT_UTILISATEURS));
    await laisserFinir();
    const bloc = q(racine, '.utilisateurCourant[data-testid="utilisateur-courant"]');
    expect(bloc?.textContent).toContain('Awa Diallo');
    expect(bloc?.textContent).toContain('Vendeur');
    expect(boutonNomme(bloc!, 'Verrouiller')).toBeTruthy();
    expect(q(racine, '[data-module="caisse"]')).toBeNull();
  });
});

describe('company profile', () => {
  it('saves the profile: sidebar, top bar and dashboard follow, the form closes, the toast confirms', async () => {
    const { racine, fetch } = await demarrer();
    expect(q(racine, '.sidebar')?.textContent).toContain('À configurer');
    await cliquer(boutonNomme(racine, 'Configurer mon entreprise'));
    await saisir(champ(racine, 'Nom de l\'entreprise'), 'Boutique Kadi');
    await saisir(champ(racine, 'Forme / statut'), 'SARL');
    await saisir(champ(racine, 'Région'), 'Tillabéri');
    await saisir(champ(racine, 'Commune'), 'Téra');
    await saisir(champ(racine, 'Responsable'), 'Kadi Moussa');
    await cliquer(boutonNomme(racine, 'Enregistrer'));
    await laisserFinir();
    const envoi = fetch.mock.calls.find(([a]) => a === '/api/actions/enregistrerStructure')!;
    expect(JSON.parse(String(envoi[1]?.body))).toEqual({
      structure: { nom: 'Boutique Kadi', type: 'SARL', region: 'Tillabéri', commune: 'Téra', responsable: 'Kadi Moussa' },
    });
    expect(q(racine, '.modal')).toBeNull();
    expect(q(racine, '.espaceEntreprise strong')?.textContent).toBe('Boutique Kadi');
    expect(q(racine, '.topbarDescription')?.textContent).toBe('Boutique Kadi · En un coup d\'œil');
    expect(q(racine, '.bienvenue')).toBeNull();
    const toast = q(racine, '.toast[role="status"]');
    expect(toast?.textContent).toBe('✓ Entreprise enregistrée');
  });

  it('keeps a refused write open with the typed values and shows nothing', async () => {
    const { racine } = await demarrer(donneesCoquille(), { refuserEcriture: true });
    await cliquer(boutonNomme(racine, 'Configurer mon entreprise'));
    await saisir(champ(racine, 'Nom de l\'entreprise'), 'Boutique Kadi');
    await cliquer(boutonNomme(racine, 'Enregistrer'));
    await laisserFinir();
    expect(q(racine, '.modal')).not.toBeNull();
    expect((champ(racine, 'Nom de l\'entreprise') as HTMLInputElement).value).toBe('Boutique Kadi');
    expect(q(racine, '.toast')).toBeNull();
    expect(q(racine, '.espaceEntreprise strong')?.textContent).toBe('À configurer');
  });

  it('keeps the edited values in memory after "Annuler", without saving them', async () => {
    const { racine, fetch } = await demarrer();
    await cliquer(boutonNomme(racine, 'Configurer mon entreprise'));
    await saisir(champ(racine, 'Commune'), 'Dosso');
    await cliquer(boutonNomme(racine, 'Annuler'));
    expect(q(racine, '.modal')).toBeNull();
    await cliquer(boutonNomme(racine, 'Configurer mon entreprise'));
    expect((champ(racine, 'Commune') as HTMLInputElement).value).toBe('Dosso');
    expect(fetch.mock.calls.some(([a]) => String(a).startsWith('/api/actions/'))).toBe(false);
  });

  it('closes the form on Escape', async () => {
    const { racine } = await demarrer();
    await cliquer(boutonNomme(racine, 'Configurer mon entreprise'));
    expect(q(racine, '.modal')).not.toBeNull();
    await touche('Escape');
    expect(q(racine, '.modal')).toBeNull();
  });

  it('shows the profile in the settings tiles, "Non renseigné" when empty', async () => {
    const { racine } = await demarrer(
      donneesCoquille({ structure: { nom: 'Kadi', type: 'SARL', region: '', commune: 'Téra', responsable: '' } }),
    );
    await cliquer(q(racine, '[data-module="parametres"]'));
    const tuiles = Object.fromEntries(
      [...racine.querySelectorAll('.tuile')].map((t) => [q(t, 'dt')?.textContent, q(t, 'dd')?.textContent]),
    );
    expect(tuiles).toMatchObject({
      'Nom de l\'entreprise': 'Kadi',
      'Forme / statut': 'SARL',
      Région: 'Non renseigné',
      Commune: 'Téra',
      'Responsable principal': 'Non renseigné',
      Application: 'PELTO VUSKv1.1.0',
    });
    await cliquer(boutonNomme(racine, 'Modifier mon entreprise'));
    expect((champ(racine, 'Nom de l\'entreprise') as HTMLInputElement).value).toBe('Kadi');
  });
});

describe('sign-in and lock', () => {
  const awa = { id: 'u1', prenom: 'Awa', nom: 'Diallo', identifiant: 'awa', role: 'Propriétaire' };
  const signee = () => donneesCoquille({ utilisateur: awa, proprietaireAvecPin: true });
  const verrouillee = () => donneesCoquille({ proprietaireAvecPin: true, connexionRequise: true });

  /** A server whose session is signed in or not; the lock and the sign-in switch it. */
  function serveurSession(depart: 'signee' | 'verrouillee') {
    let etat = depart;
    const fetch = serveurSimule((adresse) => {
      if (adresse === '/api/ecrans/coquille') return reponseJson(200, etat === 'signee' ? signee() : verrouillee());
      if (adresse === '/api/ecrans/connexion') return reponseJson(200, { titre: 'Kadi', utilisateurs: [awa] });
      if (adresse === '/api/actions/verrouiller') {
        etat = 'verrouillee';
        return reponseJson(200, { ok: true });
      }
      if (adresse === '/api/actions/connexion') {
        etat = 'signee';
        return reponseJson(200, { utilisateur: awa });
      }
      return reponseJson(404, { erreur: 'Inconnu.' });
    });
    const appels = (a: string) => fetch.mock.calls.filter(([x]) => x === a).length;
    return { fetch, appels };
  }

  async function demarrerSession(depart: 'signee' | 'verrouillee') {
    const s = serveurSession(depart);
    monte = await monter(<Application />);
    await laisserFinir();
    await laisserFinir();
    return { racine: monte.racine, ...s };
  }

  async function seConnecter(racine: HTMLElement) {
    await saisir(champ(racine, 'Code PIN de Awa'), '1234');
    await cliquer(boutonNomme(racine, 'Entrer'));
    await laisserFinir();
    await laisserFinir();
  }

  it('signs in from the sign-in screen and opens the dashboard with the user in the footer', async () => {
    const { racine } = await demarrerSession('verrouillee');
    expect(q(racine, '.connexion h1')?.textContent).toBe('Kadi');
    await seConnecter(racine);
    expect(titre(racine)).toBe('Tableau de bord');
    expect(q(racine, '[data-testid="utilisateur-courant"] strong')?.textContent).toBe('Awa Diallo');
  });

  it('"Verrouiller" forgets the user on the server, shows the sign-in screen, then reopens the dashboard', async () => {
    const { racine, appels } = await demarrerSession('signee');
    await cliquer(q(racine, '[data-module="caisse"]'));
    expect(titre(racine)).toBe('Caisse rapide');
    await cliquer(boutonNomme(q(racine, '[data-testid="utilisateur-courant"]')!, 'Verrouiller'));
    await laisserFinir();
    await laisserFinir();
    expect(appels('/api/actions/verrouiller')).toBe(1);
    expect(q(racine, '.shell')).toBeNull();
    expect(q(racine, '.connexion')).not.toBeNull();
    await seConnecter(racine);
    expect(titre(racine)).toBe('Tableau de bord');
  });

  it('offers only "Verrouiller" when nobody is signed in but an owner has a PIN', async () => {
    serveurSimule(() => reponseJson(200, donneesCoquille({ proprietaireAvecPin: true })));
    monte = await monter(<Application />);
    await laisserFinir();
    const pied = q(monte.racine, '.sidebarFooter')!;
    expect(q(pied, '[data-testid="utilisateur-courant"]')).toBeNull();
    expect(boutonNomme(pied, 'Verrouiller')).toBeTruthy();
  });

  it('shows no user block while sign-in is not active, even with a user in the answer', async () => {
    serveurSimule(() => reponseJson(200, donneesCoquille({ utilisateur: awa, proprietaireAvecPin: false })));
    monte = await monter(<Application />);
    await laisserFinir();
    expect(q(monte.racine, '.sidebarFooter')?.textContent).toBe('v1.1.0');
  });

  it('locks by itself after the delay, and stops watching while the sign-in screen shows', async () => {
    vi.useFakeTimers();
    try {
      const { racine, appels } = await demarrerSession('signee');
      await act(async () => {
        vi.advanceTimersByTime(15 * 60_000);
      });
      expect(appels('/api/actions/verrouiller')).toBe(0);
      await act(async () => {
        vi.advanceTimersByTime(20_000);
      });
      await laisserFinir();
      await laisserFinir();
      expect(appels('/api/actions/verrouiller')).toBe(1);
      expect(q(racine, '.connexion')).not.toBeNull();
      await act(async () => {
        vi.advanceTimersByTime(60 * 60_000);
      });
      expect(appels('/api/actions/verrouiller')).toBe(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it('never locks by itself without an owner with a PIN', async () => {
    vi.useFakeTimers();
    try {
      const fetch = serveurSimule(() => reponseJson(200, donneesCoquille()));
      monte = await monter(<Application />);
      await laisserFinir();
      await act(async () => {
        vi.advanceTimersByTime(60 * 60_000);
      });
      expect(fetch.mock.calls.some(([a]) => a === '/api/actions/verrouiller')).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });
});
