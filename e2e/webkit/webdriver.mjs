// A small W3C WebDriver client for WebKitGTK: starts Debian's WebKitWebDriver on a free port of
// the loopback, opens a MiniBrowser session through it and speaks to it with plain fetch. Only
// what the tests in this folder use is here: navigation, finding elements by CSS selector or by a
// script, clicks, typing and keys, text, scripts, the window size and screenshots.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

const PILOTE = process.env.KELVO_WEBKITWEBDRIVER ?? 'WebKitWebDriver';
const MINIBROWSER = process.env.KELVO_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// The key under which a WebDriver element reference travels.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
/** Keys as WebDriver codes them. */
export const TOUCHES = { entree: '\uE007', echap: '\uE00C', tab: '\uE004' };
/** How long a wait lasts before it fails: generous, a WebKit start on a loaded machine is slow. */
export const DELAI = Number(process.env.KELVO_WEBKIT_DELAI ?? 15000);

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

function portLibre() {
  return new Promise((resoudre, rejeter) => {
    const serveur = createServer();
    serveur.once('error', rejeter);
    serveur.listen(0, '127.0.0.1', () => {
      const { port } = serveur.address();
      serveur.close(() => resoudre(port));
    });
  });
}

/**
 * Polls until `condition` answers something truthy and answers it; fails after `delai` with the
 * description and the last error seen, so that a failure says what was awaited.
 */
export async function attendre(condition, description, delai = DELAI) {
  const limite = Date.now() + delai;
  let derniere;
  for (;;) {
    try {
      const valeur = await condition();
      if (valeur) return valeur;
    } catch (e) {
      derniere = e;
    }
    if (Date.now() > limite) {
      throw new Error(`délai dépassé (${delai} ms) : ${description}${derniere ? ` — ${derniere.message}` : ''}`);
    }
    await pause(100);
  }
}

/** One WebDriver request; a WebDriver error comes back as a thrown Error naming it. */
async function requete(origine, methode, chemin, corps) {
  const reponse = await fetch(origine + chemin, {
    method: methode,
    headers: corps === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
    body: corps === undefined ? undefined : JSON.stringify(corps),
    signal: AbortSignal.timeout(DELAI * 4),
  });
  const texte = await reponse.text();
  let json;
  try {
    json = JSON.parse(texte);
  } catch {
    throw new Error(`${methode} ${chemin} : ${reponse.status} réponse illisible : ${texte.slice(0, 200)}`);
  }
  const valeur = json.value;
  if (!reponse.ok || (valeur && typeof valeur === 'object' && 'error' in valeur && valeur.error)) {
    const erreur = new Error(`${methode} ${chemin} : ${valeur?.error ?? reponse.status} : ${valeur?.message ?? texte}`);
    erreur.code = valeur?.error;
    throw erreur;
  }
  return valeur;
}

/**
 * Starts WebKitWebDriver on a free port and waits until it says it is ready. Answers
 * { origine, journal(), arreter() }; arreter() kills it, and it is killed too if this process
 * exits first.
 */
export async function demarrerPilote() {
  const port = await portLibre();
  const processus = spawn(PILOTE, [`--port=${port}`, '--host=local'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let journal = '';
  processus.stdout.on('data', (d) => { journal += d; });
  processus.stderr.on('data', (d) => { journal += d; });
  const demarrage = new Promise((_, rejeter) => {
    processus.once('error', (e) => rejeter(new Error(`${PILOTE} ne démarre pas : ${e.message} (paquet webkit2gtk-driver)`)));
    processus.once('exit', (code, signal) => rejeter(new Error(`${PILOTE} s'est arrêté (${code ?? signal}) : ${journal}`)));
  });
  demarrage.catch(() => {});
  const tuer = () => {
    if (processus.exitCode === null && processus.signalCode === null) processus.kill('SIGKILL');
  };
  process.once('exit', tuer);
  const origine = `http://127.0.0.1:${port}`;
  await Promise.race([
    demarrage,
    attendre(async () => (await requete(origine, 'GET', '/status'))?.ready, `${PILOTE} prêt sur le port ${port}`),
  ]);
  return {
    origine,
    journal: () => journal,
    async arreter() {
      process.removeListener('exit', tuer);
      if (processus.exitCode !== null || processus.signalCode !== null) return;
      const fini = new Promise((r) => processus.once('exit', r));
      processus.kill('SIGTERM');
      const arrete = await Promise.race([fini.then(() => true), pause(3000).then(() => false)]);
      if (!arrete) {
        processus.kill('SIGKILL');
        await fini;
      }
    },
  };
}

/** An element found in the page: its WebDriver reference and what can be done with it. */
class Element {
  constructor(session, id) {
    this.session = session;
    this.id = id;
  }

  /** The reference as a script argument. */
  get reference() {
    return { [ELEMENT]: this.id };
  }

  commande(methode, suite, corps) {
    return this.session.commande(methode, `/element/${this.id}${suite}`, corps);
  }

  /** A real click at the element's centre, after WebDriver scrolled it into view. */
  cliquer() {
    return this.commande('POST', '/click', {});
  }

  /** Types the text (WebDriver key codes included) into the element, focusing it first. */
  taper(texte) {
    return this.commande('POST', '/value', { text: texte });
  }

  vider() {
    return this.commande('POST', '/clear', {});
  }

  /** Replaces what the field holds by the text. */
  async remplir(texte) {
    await this.vider();
    await this.taper(String(texte));
  }

  /**
   * The rendered text, as a user sees it (innerText). Not WebDriver's own element text: WebKit's
   * visibility check takes an element that clips its own overflow (a name cut with an ellipsis)
   * for hidden and answers an empty text, though the name is drawn.
   */
  texte() {
    return this.session.executer('return arguments[0].innerText;', this);
  }

  propriete(nom) {
    return this.commande('GET', `/property/${encodeURIComponent(nom)}`);
  }

  attribut(nom) {
    return this.commande('GET', `/attribute/${encodeURIComponent(nom)}`);
  }

  /** The accessible name WebKit computes for the element. */
  nomAccessible() {
    return this.commande('GET', '/computedlabel');
  }

  /** The first element under this one that matches the CSS selector, or null. */
  async trouver(css) {
    const trouves = await this.commande('POST', '/elements', { using: 'css selector', value: css });
    return trouves.length ? new Element(this.session, trouves[0][ELEMENT]) : null;
  }
}

/** A MiniBrowser session opened through the driver. */
export class Session {
  constructor(pilote, id) {
    this.pilote = pilote;
    this.id = id;
  }

  /**
   * Opens MiniBrowser in automation mode. Its own settings and caches go under HOME and
   * XDG_RUNTIME_DIR, which the caller points at a temporary folder.
   */
  static async ouvrir(pilote) {
    const reponse = await requete(pilote.origine, 'POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
        },
      },
    });
    const session = new Session(pilote, reponse.sessionId);
    await session.commande('POST', '/timeouts', { script: DELAI, pageLoad: DELAI * 2, implicit: 0 });
    return session;
  }

  commande(methode, suite, corps) {
    return requete(this.pilote.origine, methode, `/session/${this.id}${suite}`, corps);
  }

  fermer() {
    return this.commande('DELETE', '');
  }

  aller(url) {
    return this.commande('POST', '/url', { url });
  }

  /** Runs the body of a function in the page; element references become Elements. */
  async executer(script, ...args) {
    const valeur = await this.commande('POST', '/execute/sync', {
      script,
      args: args.map((a) => (a instanceof Element ? a.reference : a)),
    });
    return this.elements(valeur);
  }

  elements(valeur) {
    if (Array.isArray(valeur)) return valeur.map((v) => this.elements(v));
    if (valeur && typeof valeur === 'object' && ELEMENT in valeur) return new Element(this, valeur[ELEMENT]);
    return valeur;
  }

  /** Answers the result of a fetch made by the page with its own session cookie. */
  async api(chemin, corps) {
    const { statut, json } = await this.executer(
      `return fetch(arguments[0], arguments[1] === null ? {} : {
         method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(arguments[1]) })
       .then(async (r) => ({ statut: r.status, json: await r.json() }));`,
      chemin,
      corps ?? null,
    );
    if (statut !== 200) throw new Error(`${chemin} : ${statut} ${JSON.stringify(json)}`);
    return json;
  }

  /** The first element that matches the CSS selector, or null. */
  async trouver(css) {
    const trouves = await this.commande('POST', '/elements', { using: 'css selector', value: css });
    return trouves.length ? new Element(this, trouves[0][ELEMENT]) : null;
  }

  async tous(css) {
    const trouves = await this.commande('POST', '/elements', { using: 'css selector', value: css });
    return trouves.map((t) => new Element(this, t[ELEMENT]));
  }

  /** Waits for an element of that selector, whose text holds `texte` when given. */
  attendreElement(css, { texte } = {}) {
    const description = texte === undefined ? css : `${css} contenant « ${texte} »`;
    return attendre(async () => {
      for (const element of await this.tous(css)) {
        if (texte === undefined || (await element.texte()).includes(texte)) return element;
      }
      return null;
    }, description);
  }

  /** Waits until no element matches the selector any more. */
  attendreAbsence(css) {
    return attendre(async () => (await this.tous(css)).length === 0, `plus de ${css}`);
  }

  /**
   * Waits for an element of the selector, under the element matching `dans`, whose accessible
   * name as WebKit computes it is `nom`.
   */
  attendreNomme(selecteur, nom, { dans = 'body' } = {}) {
    return attendre(async () => {
      for (const element of await this.tous(`${dans} :is(${selecteur})`)) {
        if ((await element.nomAccessible()) === nom) return element;
      }
      return null;
    }, `${selecteur} nommé « ${nom} » dans ${dans}`);
  }

  /** A button (or a tab) by its accessible name. */
  attendreBouton(nom, options) {
    return this.attendreNomme('button, [role="button"], [role="tab"]', nom, options);
  }

  /** A form field by its accessible name. */
  attendreChamp(nom, options) {
    return this.attendreNomme('input, select, textarea', nom, options);
  }

  /** The element holding the focus. */
  async actif() {
    return this.elements(await this.commande('GET', '/element/active'));
  }

  /** Presses and releases a key wherever the focus is, as the keyboard would. */
  async touche(code) {
    await this.commande('POST', '/actions', {
      actions: [{ type: 'key', id: 'clavier', actions: [{ type: 'keyDown', value: code }, { type: 'keyUp', value: code }] }],
    });
    await this.commande('DELETE', '/actions');
  }

  /** The handles of the open windows. */
  fenetres() {
    return this.commande('GET', '/window/handles');
  }

  /** Sends the next commands to that window. */
  allerFenetre(handle) {
    return this.commande('POST', '/window', { handle });
  }

  /** Closes the current window; answers the handles of those left. */
  fermerFenetre() {
    return this.commande('DELETE', '/window');
  }

  /** Opens a new window and answers its handle; the commands still go to the current one. */
  async nouvelleFenetre() {
    return (await this.commande('POST', '/window/new', { type: 'window' })).handle;
  }

  titre() {
    return this.commande('GET', '/title');
  }

  /** Sets the size of the page's viewport, whatever room the browser's own bars take. */
  async taillePage(largeur, hauteur) {
    for (let essai = 0; essai < 3; essai++) {
      const [l, h] = await this.executer('return [innerWidth, innerHeight];');
      if (l === largeur && h === hauteur) return this.peinte();
      const fenetre = await this.commande('GET', '/window/rect');
      await this.commande('POST', '/window/rect', {
        width: fenetre.width + largeur - l,
        height: fenetre.height + hauteur - h,
      });
    }
    const [l, h] = await this.executer('return [innerWidth, innerHeight];');
    if (l !== largeur || h !== hauteur) throw new Error(`page de ${l} × ${h} au lieu de ${largeur} × ${hauteur}`);
  }

  /** Resolves once the page has drawn two more frames, so that what changed is on screen. */
  peinte() {
    return this.executer(
      'return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 50))));',
    );
  }

  /**
   * A PNG of the page's viewport, once drawn: right after a resize WebKit may otherwise hand back
   * an older frame, content and window size not matching.
   */
  async capture() {
    await this.peinte();
    return Buffer.from(await this.commande('GET', '/screenshot'), 'base64');
  }
}
