// Recognises the native window: it injects its bridge object before the page's scripts run.

export interface PontHote {
  invoke(commande: string, argumentsCommande?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __KELVO_HOTE__?: PontHote;
  }
}

/** True exactly when the host bridge exists; read anew on every call, never remembered. */
export function hostPresent(): boolean {
  return typeof window !== 'undefined' && window.__KELVO_HOTE__ != null;
}
