// The browser's way to hand a file to the user when no desktop host is there: a download.

/** Time the object address stays valid, long enough for a slow browser to start the download. */
export const DUREE_ADRESSE_TELECHARGEMENT_MS = 30_000;

/**
 * Downloads the content under the name `nom` through a hidden link. The link is removed at once,
 * the object address released after 30 s. A browser that blocks downloads gives no error.
 */
export function telechargerFichier(nom: string, contenu: Blob): void {
  const adresse = URL.createObjectURL(contenu);
  const lien = document.createElement('a');
  lien.href = adresse;
  lien.download = nom;
  lien.hidden = true;
  document.body.appendChild(lien);
  try {
    lien.click();
  } finally {
    lien.remove();
    setTimeout(() => URL.revokeObjectURL(adresse), DUREE_ADRESSE_TELECHARGEMENT_MS);
  }
}
