// The only way the interface talks to the local server: relative URLs, the session cookie
// (same origin), JSON in and out. A refusal becomes an Error carrying the server's sentence.
import { EVENEMENT_DONNEES } from './coquille/evenements';
import { t } from './i18n/traduire';

export class ErreurApi extends Error {
  constructor(
    message: string,
    readonly statut: number,
    /** the whole refusal body, for the members a screen needs besides the sentence */
    readonly corps: Readonly<Record<string, unknown>> = {},
  ) {
    super(message);
    this.name = 'ErreurApi';
  }
}

async function lireReponse<T>(reponse: Response): Promise<T> {
  let corps: unknown = null;
  try {
    corps = await reponse.json();
  } catch {
    // an empty or non-JSON body: handled below by status
  }
  if (!reponse.ok) {
    const phrase =
      corps && typeof corps === 'object' && typeof (corps as { erreur?: unknown }).erreur === 'string'
        ? (corps as { erreur: string }).erreur
        : t('Le serveur a refusé la demande (code {1}).', { 1: reponse.status });
    const membres = corps && typeof corps === 'object' ? (corps as Record<string, unknown>) : {};
    throw new ErreurApi(phrase, reponse.status, membres);
  }
  if (corps === null || typeof corps !== 'object') {
    throw new ErreurApi(t('Réponse du serveur illisible.'), reponse.status);
  }
  return corps as T;
}

async function envoyer<T>(adresse: string, init: RequestInit): Promise<T> {
  let reponse: Response;
  try {
    reponse = await fetch(adresse, { credentials: 'same-origin', ...init });
  } catch {
    throw new ErreurApi(t('Le serveur local de PELTO VUSK ne répond pas.'), 0);
  }
  return lireReponse<T>(reponse);
}

/** What one screen needs to draw: GET /api/ecrans/<nom>, with optional query parameters. */
/** The sentence to show for a failure: the message of an Error (a refusal's sentence), else its text. */
export function messageDe(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function lireEcran<T>(nom: string, parametres?: Readonly<Record<string, string>>): Promise<T> {
  const requete = parametres ? new URLSearchParams(parametres).toString() : '';
  return envoyer<T>(`/api/ecrans/${encodeURIComponent(nom)}${requete ? `?${requete}` : ''}`, {
    headers: { Accept: 'application/json' },
  });
}

/** Runs a rule that writes: POST /api/actions/<nom> with named arguments. */
export async function executerAction<T>(nom: string, argumentsAction: Record<string, unknown>): Promise<T> {
  const reponse = await envoyer<T>(`/api/actions/${encodeURIComponent(nom)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify(argumentsAction),
  });
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(EVENEMENT_DONNEES));
  return reponse;
}

/** A pure computation for a live preview or a check: POST /api/calculs/<nom>. */
export function calculer<T>(nom: string, argumentsCalcul: Record<string, unknown>): Promise<T> {
  return envoyer<T>(`/api/calculs/${encodeURIComponent(nom)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify(argumentsCalcul),
  });
}

/** A document the program builds (a page, a CSV, a backup file): POST /api/documents/<nom>. */
export function demanderDocument<T>(nom: string, argumentsDocument: Record<string, unknown>): Promise<T> {
  return envoyer<T>(`/api/documents/${encodeURIComponent(nom)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify(argumentsDocument),
  });
}
