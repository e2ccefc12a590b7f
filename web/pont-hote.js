// The bridge to the native window's commands. The window injects this script at document
// start and puts its token in place of the placeholder below; an ordinary browser never
// gets it, so the interface knows it runs in the native window when __KELVO_HOTE__ exists.
// The token stays in this closure: page code can call invoke, not read the token.
(() => {
  'use strict';
  const jeton = __JETON_HOTE__;
  const echec = 'La commande a échoué.';

  async function lireReponse(reponse) {
    try {
      return await reponse.json();
    } catch {
      return undefined;
    }
  }

  async function invoke(commande, args) {
    let reponse;
    try {
      reponse = await fetch('/hote/' + encodeURIComponent(String(commande)), {
        method: 'POST',
        credentials: 'same-origin',
        headers: { 'Content-Type': 'application/json', 'X-Kelvo-Hote': jeton },
        body: JSON.stringify(args ?? {}),
      });
    } catch {
      throw new Error(echec);
    }
    const corps = await lireReponse(reponse);
    if (corps === null || typeof corps !== 'object') throw new Error(echec);
    if (typeof corps.erreur === 'string') throw new Error(corps.erreur);
    if (!reponse.ok) throw new Error(echec);
    return corps.resultat;
  }

  window.__KELVO_HOTE__ = Object.freeze({ invoke });
})();
