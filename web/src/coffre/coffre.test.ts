import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { reponseJson, serveurSimule } from '../essais/outils';
import {
  decoderBase64,
  DUREE_ADRESSE_DOCUMENT_MS,
  encoderBase64,
  enregistrerFichierCoffre,
  ouvrirFichierCoffre,
  remplacerFichierCoffre,
  supprimerFichierCoffre,
  TAILLE_MAX_FICHIER_COFFRE,
} from './coffre';

/** The reference: the whole content encoded at once, one character per byte. */
function base64EnUneFois(octets: Uint8Array): string {
  let binaire = '';
  for (const o of octets) binaire += String.fromCharCode(o);
  return btoa(binaire);
}

/** A Store kept by the scripted server, as the program keeps vault entries without the host. */
function serveurCoffre({ refuser = false } = {}) {
  const entrees = new Map<string, { type: string; base64: string }>();
  const appels: { adresse: string; corps: Record<string, string> }[] = [];
  serveurSimule((adresse, init) => {
    const corps = JSON.parse(String(init?.body)) as Record<string, string>;
    appels.push({ adresse, corps });
    if (adresse === '/api/actions/enregistrerFichierCoffre') {
      if (refuser) return reponseJson(400, { erreur: 'Fichier trop volumineux pour l\'espace de stockage disponible.' });
      entrees.set(corps.nom!, { type: corps.type!, base64: corps.base64! });
      return reponseJson(200, {});
    }
    if (adresse === '/api/documents/fichierCoffre') {
      const e = entrees.get(corps.nom!);
      return e ? reponseJson(200, { nom: corps.nom, ...e }) : reponseJson(400, { erreur: 'Document introuvable dans le coffre-fort' });
    }
    if (adresse === '/api/actions/supprimerFichierCoffre') {
      entrees.delete(corps.nom!);
      return reponseJson(200, {});
    }
    return reponseJson(404, { erreur: 'Inconnu.' });
  });
  return { entrees, appels };
}

function hote(refus: Record<string, string> = {}) {
  const appels: { commande: string; args: unknown }[] = [];
  window.__KELVO_HOTE__ = {
    invoke: async (commande: string, args?: Record<string, unknown>) => {
      appels.push({ commande, args });
      if (refus[commande]) throw new Error(refus[commande]);
      return null;
    },
  };
  return appels;
}

/** A file of that size whose bytes are never read (the limit must be checked before). */
function fichierDeTaille(taille: number): Blob {
  const f = new Blob(['x']);
  Object.defineProperty(f, 'size', { value: taille });
  return f;
}

beforeEach(() => {
  URL.createObjectURL = vi.fn(() => 'blob:document');
  URL.revokeObjectURL = vi.fn();
});

afterEach(() => {
  delete window.__KELVO_HOTE__;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('encoderBase64', () => {
  it('gives the same text as encoding everything at once, across slice boundaries', () => {
    for (const taille of [0, 1, 2, 3, 32_767, 32_768, 32_769, 100_000]) {
      const octets = new Uint8Array(taille);
      for (let i = 0; i < taille; i += 1) octets[i] = (i * 131 + 7) % 256;
      const attendu = base64EnUneFois(octets);
      expect(encoderBase64(octets)).toBe(attendu);
      expect([...decoderBase64(attendu)]).toEqual([...octets]);
    }
  });

  it('does not exhaust the call stack on a large file', () => {
    const octets = new Uint8Array(4 * 1024 * 1024).fill(200);
    expect(encoderBase64(octets).length).toBe(Math.ceil(octets.length / 3) * 4);
  });
});

describe('enregistrerFichierCoffre', () => {
  it('refuses one byte beyond 20 MiB before reading or sending anything', async () => {
    const { appels } = serveurCoffre();
    const commandes = hote();
    const trop = fichierDeTaille(TAILLE_MAX_FICHIER_COFFRE + 1);
    const lecture = vi.spyOn(trop, 'arrayBuffer');
    await expect(enregistrerFichierCoffre('gros.pdf', trop)).rejects.toThrow('Fichier trop volumineux (20 Mo au plus).');
    expect(lecture).not.toHaveBeenCalled();
    expect(appels).toEqual([]);
    expect(commandes).toEqual([]);
  });

  it('accepts exactly 20 MiB', async () => {
    const commandes = hote();
    const limite = new Blob([new Uint8Array(TAILLE_MAX_FICHIER_COFFRE)]);
    await enregistrerFichierCoffre('limite.pdf', limite);
    expect(commandes).toHaveLength(1);
    expect((commandes[0]!.args as { base64: string }).base64).toHaveLength(27_962_028);
  });

  it('with the host: save_vault_file with the name and Base64, refusals passed on', async () => {
    const commandes = hote();
    await enregistrerFichierCoffre('rccm.pdf', new Blob([new Uint8Array([37, 80, 68, 70, 0, 255])], { type: 'application/pdf' }));
    expect(commandes).toEqual([{ commande: 'save_vault_file', args: { nom: 'rccm.pdf', base64: 'JVBERgD/' } }]);
    hote({ save_vault_file: 'Nom de fichier invalide' });
    await expect(enregistrerFichierCoffre('a b.pdf', new Blob(['x']))).rejects.toThrow('Nom de fichier invalide');
  });

  it('without the host: one Store entry that opens with the same bytes and type, then is deleted', async () => {
    const { entrees } = serveurCoffre();
    const ouvrir = vi.spyOn(window, 'open').mockReturnValue({} as Window);
    const octets = new Uint8Array([0, 1, 2, 250, 251, 252, 10, 13]);
    await enregistrerFichierCoffre('bail.pdf', new Blob([octets], { type: 'application/pdf' }));
    expect(entrees.get('bail.pdf')).toEqual({ type: 'application/pdf', base64: base64EnUneFois(octets) });

    vi.useFakeTimers();
    await ouvrirFichierCoffre('bail.pdf');
    const blob = vi.mocked(URL.createObjectURL).mock.calls[0]![0] as Blob;
    expect(blob.type).toBe('application/pdf');
    expect([...new Uint8Array(await blob.arrayBuffer())]).toEqual([...octets]);
    expect(ouvrir).toHaveBeenCalledWith('blob:document', '_blank');
    vi.advanceTimersByTime(DUREE_ADRESSE_DOCUMENT_MS - 1);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:document');
    vi.useRealTimers();

    await supprimerFichierCoffre('bail.pdf');
    expect(entrees.has('bail.pdf')).toBe(false);
    await expect(ouvrirFichierCoffre('bail.pdf')).rejects.toThrow('Document introuvable dans le coffre-fort');
  });

  it('without the host: an empty file with no media type opens as an empty generic document', async () => {
    serveurCoffre();
    vi.spyOn(window, 'open').mockReturnValue({} as Window);
    await enregistrerFichierCoffre('vide.txt', new Blob([]));
    await ouvrirFichierCoffre('vide.txt');
    const blob = vi.mocked(URL.createObjectURL).mock.calls[0]![0] as Blob;
    expect(blob.type).toBe('application/octet-stream');
    expect(blob.size).toBe(0);
  });

  it('without the host: a blocked tab downloads the file under its name instead', async () => {
    serveurCoffre();
    vi.spyOn(window, 'open').mockReturnValue(null);
    const noms: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      noms.push(this.download);
    });
    await enregistrerFichierCoffre('statuts.docx', new Blob(['s']));
    await ouvrirFichierCoffre('statuts.docx');
    expect(noms).toEqual(['statuts.docx']);
  });

  it('without the host: a Store that refuses the entry fails with the program\'s sentence', async () => {
    const { entrees } = serveurCoffre({ refuser: true });
    await expect(enregistrerFichierCoffre('a.pdf', new Blob(['x']))).rejects.toThrow('espace de stockage');
    expect(entrees.size).toBe(0);
  });
});

describe('ouvrir and supprimer with the host', () => {
  it('call open_vault_file and delete_vault_file by name', async () => {
    const commandes = hote();
    await ouvrirFichierCoffre('a.pdf');
    await supprimerFichierCoffre('a.pdf');
    expect(commandes).toEqual([
      { commande: 'open_vault_file', args: { nom: 'a.pdf' } },
      { commande: 'delete_vault_file', args: { nom: 'a.pdf' } },
    ]);
  });
});

describe('remplacerFichierCoffre', () => {
  it('saves under the new name first, then deletes the old one, ignoring a failed deletion', async () => {
    const commandes = hote({ delete_vault_file: 'Suppression du document : Permission denied' });
    await expect(remplacerFichierCoffre('ancien.pdf', 'nouveau.pdf', new Blob(['n']))).resolves.toBeUndefined();
    expect(commandes.map((c) => c.commande)).toEqual(['save_vault_file', 'delete_vault_file']);
    expect(commandes[1]!.args).toEqual({ nom: 'ancien.pdf' });
  });

  it('keeps the old file when the new one cannot be saved', async () => {
    const commandes = hote({ save_vault_file: 'Fichier illisible' });
    await expect(remplacerFichierCoffre('ancien.pdf', 'nouveau.pdf', new Blob(['n']))).rejects.toThrow('Fichier illisible');
    expect(commandes.map((c) => c.commande)).toEqual(['save_vault_file']);
  });
});
