// For the tests of this folder: object addresses and download clicks as jsdom lacks them.
import { vi } from 'vitest';

export interface Clic {
  nom: string;
  adresse: string;
  dansLaPage: boolean;
  cache: boolean;
}

export interface Navigateur {
  /** Each content given an object address, in order. */
  contenus: Blob[];
  /** Addresses released so far. */
  liberees: string[];
  clics: Clic[];
  retirer(): void;
}

export function simulerNavigateur(): Navigateur {
  const etat: Navigateur = {
    contenus: [],
    liberees: [],
    clics: [],
    retirer() {
      delete (URL as { createObjectURL?: unknown }).createObjectURL;
      delete (URL as { revokeObjectURL?: unknown }).revokeObjectURL;
    },
  };
  Object.assign(URL, {
    createObjectURL: (contenu: Blob) => {
      etat.contenus.push(contenu);
      return `blob:essai/${etat.contenus.length}`;
    },
    revokeObjectURL: (adresse: string) => {
      etat.liberees.push(adresse);
    },
  });
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    etat.clics.push({
      nom: this.download,
      adresse: this.getAttribute('href') ?? '',
      dansLaPage: this.isConnected,
      cache: this.hidden,
    });
  });
  return etat;
}

export async function octets(contenu: Blob): Promise<number[]> {
  return [...new Uint8Array(await contenu.arrayBuffer())];
}
