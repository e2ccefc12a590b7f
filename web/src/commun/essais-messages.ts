// Helpers for the tests of screens that show the program's message boxes: the box shown, its
// text, and an answer to it. The tree under test mounts <ZoneMessages /> next to the screen.
import { cliquer, laisserFinir } from '../essais/outils';

/** The message or confirmation box shown, or null. */
export function boiteMessage(): HTMLElement | null {
  return document.querySelector<HTMLElement>('.boiteMessage[role="alertdialog"]');
}

/** The text of the box shown, or null when there is none. */
export function texteBoiteMessage(): string | null {
  const boite = boiteMessage();
  if (!boite) return null;
  return document.getElementById(boite.getAttribute('aria-describedby') ?? '')?.textContent ?? null;
}

/** Lets the screen go on until a box is shown (a few rounds at most); answers its text. */
export async function attendreBoiteMessage(): Promise<string | null> {
  for (let i = 0; i < 20 && !boiteMessage(); i += 1) await laisserFinir();
  return texteBoiteMessage();
}

/** Presses the box's button named `libelle` ("OK", "Annuler") and lets the screen go on. */
export async function repondreBoiteMessage(libelle: string): Promise<void> {
  const bouton = [...(boiteMessage()?.querySelectorAll('button') ?? [])].find((b) => b.textContent === libelle);
  if (!bouton) throw new Error(`bouton introuvable dans la boîte : ${libelle}`);
  await cliquer(bouton);
  await laisserFinir();
}
