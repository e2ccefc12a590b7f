import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { boutonNomme, cliquer, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import { formaterNombre } from '../../i18n/formats';
import { ATTENTE_RECHARGEMENT_MS, SectionProtection } from './section-protection';

const MAINTENANT = Date.parse('2024-06-10T12:00:00.000Z');
const JOUR = 86_400_000;

interface Etat {
  derniere: string | null;
  enregistrements: number;
  autoActive: boolean;
  entrees: number;
}

type Routeur = (adresse: string, corps: Record<string, unknown>) => Response | Promise<Response>;

let monte: Monte | undefined;
const recharger = vi.fn();

beforeEach(() => {
  URL.createObjectURL = vi.fn(() => 'blob:essai');
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => undefined);
});

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  recharger.mockReset();
  delete window.__KELVO_HOTE__;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

/** Mounts the section against a server that answers its screen with `etat` and the rest with `routeur`. */
async function afficher(etat: Partial<Etat> = {}, routeur: Routeur = () => reponseJson(404, { erreur: 'Inconnu.' })) {
  let courant: Etat = { derniere: null, enregistrements: 0, autoActive: true, entrees: 0, ...etat };
  const appels: { adresse: string; corps: Record<string, unknown> }[] = [];
  serveurSimule((adresse, init) => {
    const corps = init?.body ? (JSON.parse(String(init.body)) as Record<string, unknown>) : {};
    appels.push({ adresse, corps });
    if (adresse === '/api/ecrans/sauvegardes') return reponseJson(200, courant);
    return routeur(adresse, corps);
  });
  monte = await monter(<SectionProtection recharger={recharger} maintenant={() => MAINTENANT} />);
  await laisserFinir();
  const racine = monte.racine;
  return {
    racine,
    appels,
    changerEtat: (e: Partial<Etat>) => (courant = { ...courant, ...e }),
    statut: () => racine.querySelector('[role="status"]')!,
    champMotDePasse: () => racine.querySelector<HTMLInputElement>('[data-testid="mdp-sauvegarde"]')!,
    choix: () => racine.querySelector<HTMLInputElement>('[data-testid="fichier-restauration"]')!,
  };
}

/** Lets the chained requests of an operation settle, however many they are. */
async function attendreQue(condition: () => boolean) {
  for (let tour = 0; tour < 40 && !condition(); tour += 1) await laisserFinir();
}

async function choisir(champ: HTMLInputElement, fichier: File) {
  Object.defineProperty(champ, 'files', { value: [fichier], configurable: true });
  await act(async () => {
    champ.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await laisserFinir();
}

const lecture = {
  sauvegarde: { produit: { id: 'dubri', nom: 'PELTO VUSK', version: '1.0.3' }, creeLe: '2024-05-31T14:25:01.123Z' },
  tables: 4,
  enregistrements: 1234,
};

describe('the cards', () => {
  it.each([
    ['no backup', null, true],
    ['one a day old', new Date(MAINTENANT - JOUR).toISOString(), false],
    ['one just under 8 whole days old', new Date(MAINTENANT - 8 * JOUR + 60_000).toISOString(), false],
    ['one 8 whole days old', new Date(MAINTENANT - 8 * JOUR).toISOString(), true],
  ])('last backup: %s', async (_cas, derniere, orange) => {
    const { racine } = await afficher({ derniere, enregistrements: 1234 });
    const valeur = racine.querySelector('[data-testid="derniere-sauvegarde"]')!;
    expect(valeur.classList.contains('ancienne')).toBe(orange);
    if (derniere) {
      expect(valeur.textContent).toBe(
        new Intl.DateTimeFormat('fr-FR', { dateStyle: 'long', timeStyle: 'short' }).format(new Date(derniere)),
      );
    } else {
      expect(valeur.textContent).toBe('Aucune sauvegarde');
    }
    expect(racine.querySelector('[data-testid="donnees-actuelles"]')!.textContent).toBe(
      `${formaterNombre(1234)} enregistrement(s)`,
    );
  });

  it('the automatic backup box follows the switch and writes oui or non', async () => {
    const { racine, appels } = await afficher({ autoActive: false }, (adresse, corps) =>
      adresse === '/api/actions/choisirSauvegardeAuto' ? reponseJson(200, { autoActive: corps.active }) : reponseJson(404, {}),
    );
    const boite = racine.querySelector<HTMLInputElement>('input[type="checkbox"]')!;
    expect(boite.checked).toBe(false);
    expect(boite.closest('label')!.textContent).toContain('Sauvegarde automatique');
    expect(racine.querySelector(`#${boite.getAttribute('aria-describedby')}`)!.textContent).toBe(
      'une par jour au démarrage, 14 jours conservés',
    );
    await cliquer(boite);
    await laisserFinir();
    expect(appels.at(-1)).toEqual({ adresse: '/api/actions/choisirSauvegardeAuto', corps: { active: true } });
    expect(boite.checked).toBe(true);
    await cliquer(boite);
    await laisserFinir();
    expect(appels.at(-1)!.corps).toEqual({ active: false });
    expect(boite.checked).toBe(false);
  });
});

describe('saving', () => {
  const fichier = {
    motif: 'manuelle',
    contenu: '{"format":"rondex-sauvegarde"}',
    horodatage: '2024-06-10-130000',
    nomFichier: 'sauvegarde-dubri-2024-06-10-130000.json',
    creeLe: '2024-06-10T12:00:00.000Z',
    enregistrements: 1234,
  };

  it('the password field is masked, never filled from saved passwords, and named', async () => {
    const { champMotDePasse, racine } = await afficher();
    const champ = champMotDePasse();
    expect(champ.type).toBe('password');
    expect(champ.getAttribute('autocomplete')).toBe('new-password');
    expect(champ.getAttribute('aria-label')).toBe('Mot de passe de la sauvegarde (facultatif)');
    expect(champ.placeholder).toBe('Mot de passe (facultatif)');
    expect(boutonNomme(racine, '💾 Sauvegarder maintenant')).toBeTruthy();
    await saisir(champ, 'x');
    expect(boutonNomme(racine, '🔒 Sauvegarder avec mot de passe')).toBeTruthy();
    await saisir(champ, '');
    expect(boutonNomme(racine, '💾 Sauvegarder maintenant')).toBeTruthy();
    const choix = racine.querySelector<HTMLInputElement>('[data-testid="fichier-restauration"]')!;
    expect(choix.type).toBe('file');
    expect(choix.hidden).toBe(true);
    expect(choix.accept).toBe('.json,application/json');
    expect(choix.getAttribute('aria-label')).toBeTruthy();
  });

  it('a password under 8 characters is refused before anything is asked of the program', async () => {
    const { racine, appels, champMotDePasse, statut } = await afficher();
    await saisir(champMotDePasse(), '1234567');
    await cliquer(boutonNomme(racine, '🔒 Sauvegarder avec mot de passe'));
    await laisserFinir();
    expect(statut().textContent).toBe('Le mot de passe doit contenir au moins 8 caractères.');
    expect(statut().className).toContain('erreur');
    expect(appels.map((a) => a.adresse)).toEqual(['/api/ecrans/sauvegardes']);
  });

  it('success names the count and the path, and refreshes the last-backup card', async () => {
    const vue = await afficher({ enregistrements: 1234, entrees: 3 }, (adresse) => {
      if (adresse === '/api/documents/sauvegarde') return reponseJson(200, fichier);
      if (adresse === '/api/actions/noterSauvegarde') {
        vue.changerEtat({ derniere: fichier.creeLe });
        return reponseJson(200, {});
      }
      return reponseJson(404, {});
    });
    await saisir(vue.champMotDePasse(), '12345678');
    await cliquer(boutonNomme(vue.racine, '🔒 Sauvegarder avec mot de passe'));
    await attendreQue(() => vue.statut().textContent !== '' && vue.appels.length >= 4);
    expect(vue.appels[1]).toEqual({ adresse: '/api/documents/sauvegarde', corps: { motif: 'manuelle', motDePasse: '12345678' } });
    expect(vue.statut().textContent).toBe(
      `Sauvegarde terminée : ${formaterNombre(1234)} enregistrement(s) dans « Téléchargements du navigateur / ${fichier.nomFichier} ».`,
    );
    expect(vue.statut().className).toContain('succes');
    const carte = vue.racine.querySelector('[data-testid="derniere-sauvegarde"]')!;
    expect(carte.textContent).not.toBe('Aucune sauvegarde');
    expect(carte.classList.contains('ancienne')).toBe(false);
  });

  it('failure shows the reason, and the writing buttons are disabled while it runs', async () => {
    let repondre!: (r: Response) => void;
    const { racine, statut } = await afficher({}, (adresse) =>
      adresse === '/api/documents/sauvegarde' ? new Promise<Response>((r) => (repondre = r)) : reponseJson(404, {}),
    );
    await cliquer(boutonNomme(racine, '💾 Sauvegarder maintenant'));
    await laisserFinir();
    expect(boutonNomme(racine, '⏳ Sauvegarde en cours…').disabled).toBe(true);
    expect(boutonNomme(racine, '♻️ Restaurer une sauvegarde…').disabled).toBe(true);
    expect(boutonNomme(racine, '📂 Ouvrir le dossier des sauvegardes').disabled).toBe(false);
    expect(racine.querySelector('.protection')!.getAttribute('aria-busy')).toBe('true');
    repondre(reponseJson(400, { erreur: 'L\'enregistrement a échoué : espace de stockage indisponible.' }));
    await laisserFinir();
    expect(statut().textContent).toBe('Sauvegarde impossible : L\'enregistrement a échoué : espace de stockage indisponible.');
    expect(boutonNomme(racine, '💾 Sauvegarder maintenant').disabled).toBe(false);
  });

  it('the folder button shows a host refusal as the status line', async () => {
    // The bridge module is loaded ahead, so that its lazy import is only a cache lookup here.
    await import('../../hote/pont');
    window.__KELVO_HOTE__ = {
      invoke: async () => {
        throw new Error('Ouverture du dossier impossible : No such file or directory');
      },
    };
    const { racine, statut } = await afficher();
    await cliquer(boutonNomme(racine, '📂 Ouvrir le dossier des sauvegardes'));
    await attendreQue(() => statut().textContent !== '');
    expect(statut().textContent).toBe('Ouverture du dossier impossible : No such file or directory');
  });
});

describe('restoring', () => {
  const choisi = () => new File(['{"format":"rondex-sauvegarde"}'], 'sauvegarde.json', { type: 'application/json' });

  it('a valid file opens the confirmation; Annuler closes it without restoring', async () => {
    const { racine, appels, choix } = await afficher({ enregistrements: 56, entrees: 2 }, (adresse) =>
      adresse === '/api/calculs/lireSauvegarde' ? reponseJson(200, lecture) : reponseJson(404, {}),
    );
    await choisir(choix(), choisi());
    expect(choix().value).toBe('');
    expect(appels.at(-1)).toEqual({ adresse: '/api/calculs/lireSauvegarde', corps: { contenu: '{"format":"rondex-sauvegarde"}' } });
    const panneau = racine.querySelector('.confirmationRestauration')!;
    expect(panneau.querySelector('h3')!.textContent).toBe('Restaurer cette sauvegarde ?');
    const lignes = [...panneau.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling!.textContent]);
    expect(lignes).toEqual([
      ['Logiciel :', 'PELTO VUSK (version 1.0.3)'],
      ['Créée le :', new Intl.DateTimeFormat('fr-FR', { dateStyle: 'long', timeStyle: 'short' }).format(new Date(lecture.sauvegarde.creeLe))],
      ['Contenu :', `${formaterNombre(1234)} enregistrement(s) dans 4 registre(s)`],
      ["Contrôle d'intégrité :", '✓ fichier complet et non modifié'],
    ]);
    expect(panneau.querySelector('p')!.textContent).toBe(
      "Toutes les données actuelles (56 enregistrement(s)) seront remplacées. Une copie de sécurité de l'état actuel est d'abord enregistrée automatiquement (« avant-restauration »).",
    );
    expect(panneau.querySelector('p strong')!.textContent).toBe('remplacées');
    await cliquer(boutonNomme(racine, 'Annuler'));
    expect(racine.querySelector('.confirmationRestauration')).toBeNull();
    expect(appels.map((a) => a.adresse)).not.toContain('/api/actions/restaurerSauvegarde');
  });

  it('confirming saves the current state, restores, tells so, and reloads 1.5 s later', async () => {
    const { racine, appels, choix, statut } = await afficher({ enregistrements: 0, entrees: 0 }, (adresse) => {
      if (adresse === '/api/calculs/lireSauvegarde') return reponseJson(200, lecture);
      if (adresse === '/api/actions/restaurerSauvegarde') return reponseJson(200, { tables: 4, enregistrements: 1234 });
      return reponseJson(404, {});
    });
    await choisir(choix(), choisi());
    vi.useFakeTimers();
    await cliquer(boutonNomme(racine, 'Remplacer mes données par cette sauvegarde'));
    await attendreQue(() => statut().textContent !== '');
    expect(appels.at(-1)!.adresse).toBe('/api/actions/restaurerSauvegarde');
    expect(statut().textContent).toBe('Restauration terminée. Le logiciel redémarre avec les données de la sauvegarde…');
    expect(racine.querySelector('.confirmationRestauration')).toBeNull();
    expect(boutonNomme(racine, '💾 Sauvegarder maintenant').disabled).toBe(true);
    vi.advanceTimersByTime(ATTENTE_RECHARGEMENT_MS - 1);
    expect(recharger).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(recharger).toHaveBeenCalledTimes(1);
  });

  it('a refused restore shows its sentence, keeps the panel and frees the buttons', async () => {
    const refus = 'Restauration impossible (espace de stockage insuffisant). Les données précédentes ont été remises en place.';
    const { racine, choix, statut } = await afficher({}, (adresse) => {
      if (adresse === '/api/calculs/lireSauvegarde') return reponseJson(200, lecture);
      if (adresse === '/api/actions/restaurerSauvegarde') return reponseJson(400, { erreur: refus });
      return reponseJson(404, {});
    });
    await choisir(choix(), choisi());
    await cliquer(boutonNomme(racine, 'Remplacer mes données par cette sauvegarde'));
    await attendreQue(() => statut().textContent !== '');
    expect(statut().textContent).toBe(refus);
    expect(statut().className).toContain('erreur');
    expect(racine.querySelector('.confirmationRestauration')).not.toBeNull();
    expect(boutonNomme(racine, 'Remplacer mes données par cette sauvegarde').disabled).toBe(false);
    expect(recharger).not.toHaveBeenCalled();
  });

  it('an encrypted file asks for its password; a wrong one keeps the form, the right one opens the panel', async () => {
    const { racine, appels, choix, statut } = await afficher({}, (adresse, corps) => {
      if (adresse !== '/api/calculs/lireSauvegarde') return reponseJson(404, {});
      if (corps.motDePasse === undefined) {
        return reponseJson(400, { erreur: 'Cette sauvegarde est protégée par un mot de passe.', motDePasseRequis: true });
      }
      if (corps.motDePasse !== 'bon-mot-de-passe') {
        return reponseJson(400, { erreur: 'Mot de passe incorrect, ou sauvegarde endommagée.' });
      }
      return reponseJson(200, lecture);
    });
    await choisir(choix(), choisi());
    expect(statut().textContent).toBe('Cette sauvegarde est protégée par un mot de passe.');
    const champ = racine.querySelector<HTMLInputElement>('[data-testid="mdp-lecture"]')!;
    expect(champ.type).toBe('password');
    expect(champ.getAttribute('aria-label')).toBe('Mot de passe de la sauvegarde');
    expect(champ.placeholder).toBe('Mot de passe de la sauvegarde');
    expect(document.activeElement).toBe(champ);

    await saisir(champ, 'faux');
    await cliquer(boutonNomme(racine, 'Ouvrir la sauvegarde'));
    await laisserFinir();
    expect(statut().textContent).toBe('Mot de passe incorrect, ou sauvegarde endommagée.');
    expect(racine.querySelector('[data-testid="mdp-lecture"]')).not.toBeNull();
    expect(racine.querySelector('.confirmationRestauration')).toBeNull();

    await saisir(racine.querySelector<HTMLInputElement>('[data-testid="mdp-lecture"]')!, 'bon-mot-de-passe');
    await cliquer(boutonNomme(racine, 'Ouvrir la sauvegarde'));
    await laisserFinir();
    expect(appels.at(-1)!.corps).toEqual({ contenu: '{"format":"rondex-sauvegarde"}', motDePasse: 'bon-mot-de-passe' });
    expect(racine.querySelector('[data-testid="mdp-lecture"]')).toBeNull();
    expect(racine.querySelector('.confirmationRestauration')).not.toBeNull();
    expect(statut().textContent).toBe('');
  });

  it('any other refusal is the status line alone', async () => {
    const refus = 'Sauvegarde endommagée ou modifiée : le contrôle d\'intégrité a échoué. Rien n\'a été restauré.';
    const { racine, choix, statut } = await afficher({}, () => reponseJson(400, { erreur: refus }));
    await choisir(choix(), choisi());
    expect(statut().textContent).toBe(refus);
    expect(racine.querySelector('[data-testid="mdp-lecture"]')).toBeNull();
    expect(racine.querySelector('.confirmationRestauration')).toBeNull();
  });

  it('a file above 60,000,000 bytes is refused on the spot', async () => {
    const { appels, choix, statut } = await afficher();
    const gros = choisi();
    Object.defineProperty(gros, 'size', { value: 60_000_001 });
    await choisir(choix(), gros);
    expect(statut().textContent).toBe('Fichier trop volumineux.');
    expect(appels.map((a) => a.adresse)).toEqual(['/api/ecrans/sauvegardes']);
  });
});

describe('the closing advice', () => {
  it('names the folder and the weekly copy in bold', async () => {
    const { racine } = await afficher();
    const conseil = racine.querySelector('.conseilProtection')!;
    expect([...conseil.querySelectorAll('strong')].map((s) => s.textContent)).toEqual([
      'Documents › KELVO Sauvegardes',
      'chaque semaine sur une clé USB',
    ]);
    expect(conseil.textContent).toMatch(
      /^Les sauvegardes sont enregistrées dans Documents › KELVO Sauvegardes\. Copiez ce dossier chaque semaine sur une clé USB\./,
    );
    expect(racine.querySelector('.noteProtection')!.textContent).toBe(
      'Avec un mot de passe, la sauvegarde est chiffrée (AES-256) : sans le mot de passe, personne ne peut la lire, même sur une clé USB perdue. Si vous oubliez le mot de passe, la sauvegarde est perdue.',
    );
  });
});
