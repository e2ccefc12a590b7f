import { afterEach, describe, expect, it, vi } from 'vitest';
import { ErreurApi, executerAction, lireEcran } from './api';
import { reponseJson, serveurSimule } from './essais/outils';

afterEach(() => vi.unstubAllGlobals());

describe('lireEcran', () => {
  it('asks the screen by relative URL with the session cookie and answers its JSON', async () => {
    const fetch = serveurSimule(() => reponseJson(200, { produit: 'PELTO VUSK' }));
    await expect(lireEcran('coquille')).resolves.toEqual({ produit: 'PELTO VUSK' });
    const [adresse, init] = fetch.mock.calls[0]!;
    expect(adresse).toBe('/api/ecrans/coquille');
    expect(init?.credentials).toBe('same-origin');
    expect(init?.method ?? 'GET').toBe('GET');
  });

  it('escapes the screen name into one path segment', async () => {
    const fetch = serveurSimule(() => reponseJson(200, {}));
    await lireEcran('a/b?c');
    expect(fetch.mock.calls[0]![0]).toBe('/api/ecrans/a%2Fb%3Fc');
  });
});

describe('executerAction', () => {
  it('posts the named arguments as JSON', async () => {
    const fetch = serveurSimule(() => reponseJson(200, { structure: { nom: 'Kadi' } }));
    await expect(executerAction('enregistrerStructure', { structure: { nom: 'Kadi' } })).resolves.toEqual({
      structure: { nom: 'Kadi' },
    });
    const [adresse, init] = fetch.mock.calls[0]!;
    expect(adresse).toBe('/api/actions/enregistrerStructure');
    expect(init?.method).toBe('POST');
    expect(new Headers(init?.headers).get('Content-Type')).toBe('application/json');
    expect(JSON.parse(String(init?.body))).toEqual({ structure: { nom: 'Kadi' } });
  });

  it.each([400, 401, 403, 404, 500])('turns a %i refusal into an Error carrying the server sentence', async (statut) => {
    const phrase = 'L\'enregistrement a échoué : espace de stockage indisponible.';
    serveurSimule(() => reponseJson(statut, { erreur: phrase }));
    const erreur = await executerAction('enregistrerStructure', {}).catch((e: unknown) => e);
    expect(erreur).toBeInstanceOf(ErreurApi);
    expect((erreur as ErreurApi).message).toBe(phrase);
    expect((erreur as ErreurApi).statut).toBe(statut);
  });

  it('refuses with a French sentence of its own when the refusal has no readable body', async () => {
    serveurSimule(() => new Response('<html>proxy</html>', { status: 502 }));
    await expect(lireEcran('coquille')).rejects.toThrow('Le serveur a refusé la demande (code 502).');
  });

  it('does not take a success without a JSON object for an answer', async () => {
    serveurSimule(() => new Response('null', { status: 200 }));
    await expect(lireEcran('coquille')).rejects.toThrow('Réponse du serveur illisible.');
  });

  it('reports an unreachable server in French', async () => {
    serveurSimule(() => {
      throw new TypeError('Failed to fetch');
    });
    await expect(lireEcran('coquille')).rejects.toThrow('Le serveur local de PELTO VUSK ne répond pas.');
  });
});
