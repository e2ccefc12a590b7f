// The program's own message and confirmation boxes, as the browser tests read and answer them.
// The browser's boxes are never expected: surveillerBoitesNatives lists any that opens.

/** The box shown: an alert dialog named by the product name. */
export const boite = (page) => page.getByRole('alertdialog', { name: 'PELTO VUSK' });

/** Waits for the box, presses its button `bouton` ("OK", "Annuler"), and answers its text. */
export async function repondreBoite(page, bouton) {
  const b = boite(page);
  await b.waitFor();
  const texte = await b.locator('.texteMessage').innerText();
  await b.getByRole('button', { name: bouton, exact: true }).click();
  await b.waitFor({ state: 'detached' });
  return texte;
}

/** The messages of the browser's own boxes opened on the page (each is dismissed at once). */
export function surveillerBoitesNatives(page) {
  const messages = [];
  page.on('dialog', (d) => {
    messages.push(`${d.type()}: ${d.message()}`);
    void d.dismiss();
  });
  return messages;
}
