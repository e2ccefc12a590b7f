import { afterEach, describe, expect, it } from 'vitest';
import { cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Projet } from './projet';
import type { CalculDemarrage, DonneesProjet } from './types';

let monte: Monte | undefined;
afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

const calculVide: CalculDemarrage = {
  investissements: 0,
  chargesMensuelles: 0,
  reserve: 0,
  besoin: 0,
  ressources: 0,
  manque: 0,
  ventesPourCouvrir: 0,
};

function donnees(): DonneesProjet {
  return {
    questions: [
      { champ: 'lieu', question: 'Où voulez-vous travailler ?', plusieurs: false, choix: [
        { valeur: 'ville', libelle: 'En ville' },
        { valeur: 'village', libelle: 'Au village' },
      ] },
      { champ: 'savoirFaire', question: 'Que savez-vous bien faire ?', plusieurs: true, choix: [
        { valeur: 'cuisine', libelle: 'Cuisine' },
        { valeur: 'couture', libelle: 'Couture' },
      ] },
    ],
    reponses: { lieu: 'ville', savoirFaire: [] },
    reponsesEnregistrees: false,
    idees: [],
    ideeChoisie: '',
    activite: null,
    demarrage: {
      investissements: [{ libelle: 'Stock de départ', montant: 0 }],
      chargesMensuelles: [],
      moisDeReserve: 3,
      ressources: [],
      tauxMarge: 30,
    },
    calcul: calculVide,
  };
}

interface Envoi {
  nom: string;
  corps: Record<string, unknown>;
  repondre(r: Response): void;
}

/** A server whose action answers are given by the test, one by one. */
function serveurEnAttente() {
  const envois: Envoi[] = [];
  serveurSimule((adresse, init) => {
    if (adresse === '/api/ecrans/projet') return reponseJson(200, donnees());
    return new Promise<Response>((repondre) => {
      envois.push({ nom: adresse.replace('/api/actions/', ''), corps: JSON.parse(String(init?.body)), repondre });
    });
  });
  return envois;
}

async function afficher() {
  const coquille = donneesCoquille();
  const proprietes: ProprietesEcran = {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: () => undefined,
    configurerEntreprise: () => undefined,
  };
  monte = await monter(<Projet {...proprietes} />);
  await laisserFinir();
  return monte.racine;
}

const bouton = (racine: HTMLElement, texte: string) =>
  [...racine.querySelectorAll('button')].find((b) => b.textContent?.trim() === texte)!;

describe('the project screen', () => {
  it('toggles the know-how, replaces the other answers and sends them with the ideas button', async () => {
    const envois = serveurEnAttente();
    const racine = await afficher();
    await cliquer(bouton(racine, 'Couture'));
    await cliquer(bouton(racine, 'Cuisine'));
    await cliquer(bouton(racine, 'Couture'));
    await cliquer(bouton(racine, 'Au village'));
    expect(bouton(racine, 'Cuisine').getAttribute('aria-pressed')).toBe('true');
    expect(bouton(racine, 'Couture').className).toBe('bouton secondary');
    expect(bouton(racine, 'En ville').getAttribute('aria-pressed')).toBe('false');
    expect(bouton(racine, 'Au village').className).toBe('bouton choisi');
    expect(racine.querySelector('legend')?.textContent).toBe('1. Où voulez-vous travailler ?');
    // Nothing is saved before the button.
    expect(envois).toEqual([]);
    await cliquer(racine.querySelector('[data-testid="voir-idees"]'));
    expect(envois.map((e) => [e.nom, e.corps])).toEqual([
      ['enregistrerReponsesProjet', { reponses: { lieu: 'village', savoirFaire: ['cuisine'] } }],
    ]);
  });

  it('sends quick amount edits one after the other and shows the latest answer or its refusal', async () => {
    const envois = serveurEnAttente();
    const racine = await afficher();
    await cliquer(bouton(racine, 'Combien pour démarrer ?'));
    const montant = racine.querySelector<HTMLInputElement>('input[aria-label="Stock de départ (FCFA)"]')!;
    await saisir(montant, '1000');
    await saisir(montant, '15000');
    await laisserFinir();
    // The second edit waits for the first answer.
    expect(envois.length).toBe(1);
    expect(envois[0]!.corps).toMatchObject({ demarrage: { investissements: [{ libelle: 'Stock de départ', montant: 1000 }] } });
    envois[0]!.repondre(reponseJson(200, { ...donnees(), calcul: { ...calculVide, besoin: 1000 } }));
    await laisserFinir();
    expect(envois.length).toBe(2);
    expect(envois[1]!.corps).toMatchObject({ demarrage: { investissements: [{ montant: 15000 }] } });
    // The answer to an older edit is not shown over a newer one still under way.
    const besoin = () => racine.querySelector('[data-testid="besoin-demarrage"]')!.textContent!.replace(/\D/g, '');
    expect(besoin()).toBe('0');
    envois[1]!.repondre(reponseJson(200, { ...donnees(), calcul: { ...calculVide, besoin: 15000 } }));
    await laisserFinir();
    expect(besoin()).toBe('15000');

    await saisir(montant, '99');
    await laisserFinir();
    envois[2]!.repondre(reponseJson(400, { erreur: 'Le montant ne peut dépasser 1 000 000 000 000.' }));
    await laisserFinir();
    expect(racine.querySelector('[role="alert"]')?.textContent).toBe('Le montant ne peut dépasser 1 000 000 000 000.');
    expect(montant.value).toBe('99');
    expect(besoin()).toBe('15000');
  });
});
