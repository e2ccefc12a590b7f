import { afterEach, describe, expect, it, vi } from 'vitest';
import { cliquer, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import { installerLangue, NIGER } from '../../i18n/traduire';
import type { PreferencesCoquille } from '../../i18n/types';
import { PreferencesGenerales } from './preferences-generales';

const coquille: PreferencesCoquille = {
  langue: 'en',
  langues: [
    { code: 'fr', nom: 'Français' },
    { code: 'en', nom: 'English' },
    { code: 'ha', nom: 'Hausa' },
  ],
  pays: { code: 'BJ', nom: 'Bénin', drapeau: '🇧🇯', monnaie: 'FCFA', zone: 'tropical' },
  listePays: [
    { code: 'NE', nom: 'Niger', drapeau: '🇳🇪', monnaie: 'FCFA' },
    { code: 'NG', nom: 'Nigeria', drapeau: '🇳🇬', monnaie: '₦' },
    { code: 'BJ', nom: 'Bénin', drapeau: '🇧🇯', monnaie: 'FCFA' },
  ],
};

let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  installerLangue('fr', NIGER);
});

async function afficher(reponse: () => Response | Promise<Response> = () => reponseJson(200, {})) {
  const serveur = serveurSimule(() => reponse());
  const recharger = vi.fn();
  monte = await monter(<PreferencesGenerales coquille={coquille} recharger={recharger} />);
  const racine = monte.racine;
  const boutons = [...racine.querySelectorAll<HTMLButtonElement>('.choixLangue button')];
  return { racine, serveur, recharger, boutons, liste: racine.querySelector<HTMLSelectElement>('select.choixPays')! };
}

function corps(appel: unknown[]): unknown {
  return JSON.parse(String((appel[1] as RequestInit).body));
}

describe('language buttons', () => {
  it('form a named group with the current language pressed', async () => {
    const { racine, boutons } = await afficher();
    const groupe = racine.querySelector('.choixLangue')!;
    expect(groupe.getAttribute('role')).toBe('group');
    expect(groupe.getAttribute('aria-label')).toBe("Langue de l'interface");
    expect(boutons.map((b) => b.textContent)).toEqual(['Français', 'English', 'Hausa']);
    expect(boutons.map((b) => b.className)).toEqual(['secondary', 'actif', 'secondary']);
    expect(boutons.map((b) => b.getAttribute('aria-pressed'))).toEqual(['false', 'true', 'false']);
    // each name is kept as it is written in its own language
    expect(boutons.every((b) => b.hasAttribute('data-sans-traduction'))).toBe(true);
  });

  it('store another language, then reload the page', async () => {
    const { serveur, recharger, boutons } = await afficher();
    await cliquer(boutons[2]);
    await laisserFinir();
    expect(serveur).toHaveBeenCalledTimes(1);
    expect(serveur.mock.calls[0][0]).toBe('/api/actions/choisirLangue');
    expect((serveur.mock.calls[0][1] as RequestInit).method).toBe('POST');
    expect(corps(serveur.mock.calls[0])).toEqual({ code: 'ha' });
    expect(recharger).toHaveBeenCalledTimes(1);
  });

  it('do nothing for the current language', async () => {
    const { serveur, recharger, boutons } = await afficher();
    await cliquer(boutons[1]);
    await laisserFinir();
    expect(serveur).not.toHaveBeenCalled();
    expect(recharger).not.toHaveBeenCalled();
  });

  it.each([
    ['refused', () => reponseJson(400, { erreur: 'Refusé' })],
    ['unreachable', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('reload even when the server is %s', async (_cas, reponse) => {
    const { recharger, boutons } = await afficher(reponse as () => Response);
    await cliquer(boutons[0]);
    await laisserFinir();
    expect(recharger).toHaveBeenCalledTimes(1);
  });
});

describe('country list', () => {
  it('is labelled, shows flag, translated name and currency, valued by code', async () => {
    installerLangue('en', NIGER, new Map([['Bénin', 'Benin'], ["Pays d'activité", 'Country of operation']]));
    const { racine, liste } = await afficher();
    const label = racine.querySelector(`label[for="${liste.id}"]`);
    expect(label?.textContent).toBe('Country of operation');
    const options = [...liste.options];
    expect(options.map((o) => o.value)).toEqual(['NE', 'NG', 'BJ']);
    expect(options.map((o) => o.textContent)).toEqual(['🇳🇪 Niger · FCFA', '🇳🇬 Nigeria · ₦', '🇧🇯 Benin · FCFA']);
    expect(liste.value).toBe('BJ');
    const note = document.getElementById(liste.getAttribute('aria-describedby')!);
    expect(note?.textContent).toBe(
      'Change la monnaie affichée, la météo par défaut et les régions. Les montants déjà saisis ne sont pas convertis.',
    );
  });

  it('stores the chosen country, then reloads the page', async () => {
    const { serveur, recharger, liste } = await afficher();
    await saisir(liste, 'NG');
    await laisserFinir();
    expect(serveur.mock.calls.map((c) => c[0])).toEqual(['/api/actions/choisirPays']);
    expect(corps(serveur.mock.calls[0])).toEqual({ code: 'NG' });
    expect(recharger).toHaveBeenCalledTimes(1);
  });

  it('sends one choice only while it is being stored', async () => {
    let repondre: (r: Response) => void = () => {};
    const { serveur, recharger, boutons, liste } = await afficher(() => new Promise<Response>((r) => (repondre = r)));
    await cliquer(boutons[0]);
    await saisir(liste, 'NG');
    await cliquer(boutons[2]);
    expect(serveur).toHaveBeenCalledTimes(1);
    repondre(reponseJson(200, {}));
    await laisserFinir();
    expect(recharger).toHaveBeenCalledTimes(1);
  });
});
