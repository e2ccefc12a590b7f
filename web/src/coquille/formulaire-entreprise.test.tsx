import { afterEach, describe, expect, it, vi } from 'vitest';
import { FormulaireEntreprise } from './formulaire-entreprise';
import type { Structure } from './types';
import { boutonNomme, champ, cliquer, laisserFinir, monter, saisir, touche, type Monte } from '../essais/outils';

const vide: Structure = { nom: '', type: 'Entreprise individuelle', region: '', commune: '', responsable: '' };
const formes = ['Projet en création', 'Entreprise individuelle', 'SARL'];
let monte: Monte | undefined;

afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

async function ouvrir(valeurs: Structure = vide, enregistrer = vi.fn(async () => {})) {
  const fermer = vi.fn();
  const surChangement = vi.fn();
  monte = await monter(
    <FormulaireEntreprise
      valeurs={valeurs}
      formes={formes}
      surChangement={surChangement}
      fermer={fermer}
      enregistrer={enregistrer}
    />,
  );
  return { racine: monte.racine, fermer, surChangement, enregistrer };
}

describe('company form', () => {
  it('is a modal dialog named by its title', async () => {
    const { racine } = await ouvrir();
    const dialogue = racine.querySelector('.modalBackdrop > .modal[role="dialog"]')!;
    expect(dialogue.getAttribute('aria-modal')).toBe('true');
    const titre = document.getElementById(dialogue.getAttribute('aria-labelledby')!);
    expect(titre?.textContent).toBe('Votre entreprise');
  });

  it('closes on a press on the backdrop but not on a press inside the form', async () => {
    const { racine, fermer } = await ouvrir();
    await cliquer(racine.querySelector('.modal'));
    await cliquer(champ(racine, 'Région'));
    await cliquer(racine.querySelector('.modal h2'));
    expect(fermer).not.toHaveBeenCalled();
    await cliquer(racine.querySelector('.modalBackdrop'));
    expect(fermer).toHaveBeenCalledTimes(1);
  });

  it('closes on Escape, from anywhere in the page', async () => {
    const { fermer, racine } = await ouvrir();
    await touche('Enter');
    expect(fermer).not.toHaveBeenCalled();
    await touche('Escape', champ(racine, 'Commune'));
    expect(fermer).toHaveBeenCalledTimes(1);
  });

  it('stops listening for Escape once closed', async () => {
    const { fermer } = await ouvrir();
    monte!.demonter();
    monte = undefined;
    await touche('Escape');
    expect(fermer).not.toHaveBeenCalled();
  });

  it('closes with "Annuler" and "×" without saving', async () => {
    const { racine, fermer, enregistrer } = await ouvrir();
    await cliquer(boutonNomme(racine, 'Annuler'));
    await cliquer(boutonNomme(racine, 'Fermer'));
    expect(fermer).toHaveBeenCalledTimes(2);
    expect(enregistrer).not.toHaveBeenCalled();
  });

  it('offers the legal forms with their French values and hands every edit over', async () => {
    const { racine, surChangement } = await ouvrir();
    const select = champ(racine, 'Forme / statut') as HTMLSelectElement;
    expect([...select.options].map((o) => o.value)).toEqual(formes);
    expect(select.value).toBe('Entreprise individuelle');
    await saisir(select, 'SARL');
    expect(surChangement).toHaveBeenLastCalledWith({ ...vide, type: 'SARL' });
    await saisir(champ(racine, 'Responsable'), 'Awa Diallo');
    expect(surChangement).toHaveBeenLastCalledWith({ ...vide, responsable: 'Awa Diallo' });
  });

  it('keeps a stored legal form that is not in the list instead of changing it', async () => {
    const { racine } = await ouvrir({ ...vide, type: 'Ancienne forme' });
    const select = champ(racine, 'Forme / statut') as HTMLSelectElement;
    expect(select.value).toBe('Ancienne forme');
  });

  it('refuses to save with an empty name', async () => {
    const { racine, enregistrer } = await ouvrir();
    const nom = champ(racine, 'Nom de l\'entreprise') as HTMLInputElement;
    expect(nom.required).toBe(true);
    await cliquer(boutonNomme(racine, 'Enregistrer'));
    expect(enregistrer).not.toHaveBeenCalled();
  });

  it('saves once even when "Enregistrer" is pressed twice quickly', async () => {
    let terminer: () => void = () => {};
    const enregistrer = vi.fn(() => new Promise<void>((r) => (terminer = r)));
    const { racine } = await ouvrir({ ...vide, nom: 'Boutique Kadi' }, enregistrer);
    await cliquer(boutonNomme(racine, 'Enregistrer'));
    await cliquer(boutonNomme(racine, 'Enregistrer'));
    expect(enregistrer).toHaveBeenCalledTimes(1);
    terminer();
    await laisserFinir();
    expect(boutonNomme(racine, 'Enregistrer').disabled).toBe(false);
  });

  it('stays usable after a refused write, without any message', async () => {
    const enregistrer = vi.fn(async () => {
      throw new Error('L\'enregistrement a échoué : espace de stockage indisponible.');
    });
    const { racine, fermer } = await ouvrir({ ...vide, nom: 'Boutique Kadi' }, enregistrer);
    const avant = racine.textContent;
    await cliquer(boutonNomme(racine, 'Enregistrer'));
    await laisserFinir();
    expect(enregistrer).toHaveBeenCalledTimes(1);
    expect(fermer).not.toHaveBeenCalled();
    expect(racine.textContent).toBe(avant);
    expect(boutonNomme(racine, 'Enregistrer').disabled).toBe(false);
  });
});
