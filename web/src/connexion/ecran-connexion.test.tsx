import { afterEach, describe, expect, it, vi } from 'vitest';
import { act } from 'preact/test-utils';
import { EcranConnexion, type DonneesConnexion } from './ecran-connexion';
import { chiffresPin } from './formulaire-pin';
import { boutonNomme, champ, cliquer, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../essais/outils';

let monte: Monte | undefined;
afterEach(() => {
  monte?.demonter();
  monte = undefined;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const awa = { id: 'u1', prenom: 'Awa', nom: 'Diallo', identifiant: 'awa', role: 'Propriétaire' };
const ali = { id: 'u2', prenom: 'Ali', nom: 'Sani', identifiant: 'ali', role: 'Vendeur' };

type Reponse = (corps: Record<string, unknown>) => Response;

/** A server with the sign-in screen data and scripted answers to the two sign-in actions. */
function serveur(donnees: DonneesConnexion, { connexion, secours }: { connexion?: Reponse; secours?: Reponse } = {}) {
  return serveurSimule((adresse, init) => {
    const corps = init?.body ? (JSON.parse(String(init.body)) as Record<string, unknown>) : {};
    if (adresse === '/api/ecrans/connexion') return reponseJson(200, donnees);
    if (adresse === '/api/actions/connexion' && connexion) return connexion(corps);
    if (adresse === '/api/actions/connexionSecours' && secours) return secours(corps);
    return reponseJson(404, { erreur: 'Inconnu.' });
  });
}

async function ouvrir(donnees: DonneesConnexion, options?: Parameters<typeof serveur>[1]) {
  const fetch = serveur(donnees, options);
  const surConnecte = vi.fn();
  monte = await monter(<EcranConnexion surConnecte={surConnecte} />);
  await laisserFinir();
  return { racine: monte.racine, fetch, surConnecte };
}

const entrer = (racine: ParentNode) => boutonNomme(racine, 'Entrer');
const message = (racine: ParentNode) => racine.querySelector('.activationError[role="alert"]')?.textContent ?? null;
const pin = (racine: ParentNode) => champ(racine, 'Code PIN de Awa') as HTMLInputElement;

describe('chiffresPin', () => {
  it('keeps digits only, at most 8', () => {
    expect(chiffresPin('12a3 4-5')).toBe('12345');
    expect(chiffresPin('1234567890')).toBe('12345678');
    expect(chiffresPin('abcd')).toBe('');
  });
});

describe('sign-in screen', () => {
  it('shows the business name, the question and one button per person with its role', async () => {
    const { racine } = await ouvrir({ titre: 'Boutique Kadi', utilisateurs: [awa, ali] });
    expect(racine.querySelector('h1')?.textContent).toBe('Boutique Kadi');
    expect(racine.textContent).toContain('Qui êtes-vous ?');
    const boutons = [...racine.querySelectorAll('[data-testid^="connexion-"]')];
    expect(boutons.map((b) => b.getAttribute('data-testid'))).toEqual(['connexion-awa', 'connexion-ali']);
    expect(boutons[1]!.querySelector('strong')?.textContent).toBe('Ali Sani');
    expect(boutons[1]!.querySelector('small')?.textContent).toBe('Vendeur');
  });

  it('falls back to the product name when the business has none', async () => {
    const { racine } = await ouvrir({ titre: '', utilisateurs: [awa] });
    expect(racine.querySelector('h1')?.textContent).toBe('PELTO VUSK');
  });

  it('preselects the only person, but waits for a choice when there are two', async () => {
    const seul = await ouvrir({ titre: 'K', utilisateurs: [awa] });
    expect(pin(seul.racine)).toBeTruthy();
    monte!.demonter();
    const deux = await ouvrir({ titre: 'K', utilisateurs: [awa, ali] });
    expect(deux.racine.querySelector('input[type="password"]')).toBeNull();
    await cliquer(deux.racine.querySelector('[data-testid="connexion-ali"]'));
    expect(champ(deux.racine, 'Code PIN de Ali')).toBeTruthy();
  });

  it('keeps only digits in the masked field, 8 at most, and enables "Entrer" from 4 digits', async () => {
    const { racine } = await ouvrir({ titre: 'K', utilisateurs: [awa] });
    expect(pin(racine).type).toBe('password');
    await saisir(pin(racine), '1a2b3');
    expect(pin(racine).value).toBe('123');
    expect(entrer(racine).disabled).toBe(true);
    await saisir(pin(racine), '1234');
    expect(entrer(racine).disabled).toBe(false);
    await saisir(pin(racine), '123456789');
    expect(pin(racine).value).toBe('12345678');
  });

  it('sends the chosen person and the PIN; a success tells the shell', async () => {
    const { racine, fetch, surConnecte } = await ouvrir(
      { titre: 'K', utilisateurs: [awa, ali] },
      { connexion: () => reponseJson(200, { utilisateur: ali }) },
    );
    await cliquer(racine.querySelector('[data-testid="connexion-ali"]'));
    await saisir(champ(racine, 'Code PIN de Ali'), '4321');
    await cliquer(entrer(racine));
    await laisserFinir();
    const envoi = fetch.mock.calls.find(([a]) => a === '/api/actions/connexion')!;
    expect(JSON.parse(String(envoi[1]?.body))).toEqual({ utilisateurId: 'u2', pin: '4321' });
    expect(surConnecte).toHaveBeenCalledTimes(1);
  });

  it('shows a wrong PIN in the alert line and clears the field; choosing a person clears both', async () => {
    const { racine, surConnecte } = await ouvrir(
      { titre: 'K', utilisateurs: [awa, ali] },
      { connexion: () => reponseJson(400, { erreur: 'Code PIN incorrect.' }) },
    );
    await cliquer(racine.querySelector('[data-testid="connexion-awa"]'));
    await saisir(pin(racine), '0000');
    await cliquer(entrer(racine));
    await laisserFinir();
    expect(message(racine)).toBe('Code PIN incorrect.');
    expect(pin(racine).value).toBe('');
    expect(surConnecte).not.toHaveBeenCalled();
    await saisir(pin(racine), '12');
    await cliquer(racine.querySelector('[data-testid="connexion-ali"]'));
    expect(message(racine)).toBeNull();
    expect((champ(racine, 'Code PIN de Ali') as HTMLInputElement).value).toBe('');
  });

  it('keeps "Entrer" off for the wait the server gives, then removes the message', async () => {
    vi.useFakeTimers();
    const { racine, fetch } = await ouvrir(
      { titre: 'K', utilisateurs: [awa] },
      { connexion: () => reponseJson(400, { erreur: 'Trop d\'essais : attendez 30 secondes.', attente: 30 }) },
    );
    await saisir(pin(racine), '9999');
    await cliquer(entrer(racine));
    await laisserFinir();
    expect(message(racine)).toBe('Trop d\'essais : attendez 30 secondes.');
    await saisir(pin(racine), '1234');
    expect(entrer(racine).disabled).toBe(true);
    // Enter in the field must not get around the disabled button.
    await act(async () => {
      pin(racine).form!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    });
    expect(fetch.mock.calls.filter(([a]) => a === '/api/actions/connexion')).toHaveLength(1);
    await act(async () => {
      vi.advanceTimersByTime(29_999);
    });
    expect(entrer(racine).disabled).toBe(true);
    expect(message(racine)).toBe('Trop d\'essais : attendez 30 secondes.');
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(message(racine)).toBeNull();
    expect(entrer(racine).disabled).toBe(false);
  });

  it('offers the recovery form and back; the code goes as typed, a wrong one is refused', async () => {
    const { racine, fetch, surConnecte } = await ouvrir(
      { titre: 'K', utilisateurs: [awa] },
      {
        secours: (corps) =>
          corps.code === 'abcd efgh jkmn'
            ? reponseJson(200, { utilisateur: awa })
            : reponseJson(400, { erreur: 'Code de secours incorrect.' }),
      },
    );
    await cliquer(boutonNomme(racine, 'Code PIN oublié ? (propriétaire)'));
    expect(racine.querySelector('input[type="password"]')).toBeNull();
    const code = champ(racine, 'Code de secours du propriétaire') as HTMLInputElement;
    expect(code.placeholder).toBe('XXXX-XXXX-XXXX');
    await saisir(code, 'faux');
    await cliquer(entrer(racine));
    await laisserFinir();
    expect(message(racine)).toBe('Code de secours incorrect.');
    expect(surConnecte).not.toHaveBeenCalled();
    await saisir(code, 'abcd efgh jkmn');
    await cliquer(entrer(racine));
    await laisserFinir();
    expect(surConnecte).toHaveBeenCalledTimes(1);
    expect(fetch.mock.calls.filter(([a]) => a === '/api/actions/connexionSecours')).toHaveLength(2);
    await cliquer(boutonNomme(racine, 'Revenir au code PIN'));
    expect(pin(racine)).toBeTruthy();
    expect(racine.textContent).toContain('Code PIN oublié ? (propriétaire)');
  });

  it('shows why the people could not be read', async () => {
    serveurSimule(() => reponseJson(500, { erreur: 'Base illisible.' }));
    monte = await monter(<EcranConnexion surConnecte={() => {}} />);
    await laisserFinir();
    expect(message(monte.racine)).toBe('Base illisible.');
  });
});
