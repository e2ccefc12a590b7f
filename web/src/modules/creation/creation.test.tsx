import { afterEach, describe, expect, it } from 'vitest';
import { cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import type { ProprietesEcran } from '../types';
import { Creation } from './creation';
import { EncadreSource, type SourceFiche } from './encadre-source';
import type { DonneesCreation, EtapeDemarche } from './types';

let monte: Monte | undefined;
afterEach(() => {
  monte?.demonter();
  monte = undefined;
});

const source = (perimee: boolean): SourceFiche => ({
  pays: 'Niger',
  date: '2026-11-29',
  source: 'Actes uniformes OHADA',
  relecteur: 'En attente de relecture par un professionnel',
  perimee,
});
const professionnels = [
  { nom: 'Notaire', raison: 'Statuts de société, dépôt du capital, achat de terrain ou de local.' },
  { nom: 'Avocat', raison: 'Contrats, litiges avec un client, un fournisseur ou un salarié.' },
];

const etape = (id: string, modifs: Partial<EtapeDemarche> = {}): EtapeDemarche => ({
  id,
  titre: `Étape ${id}`,
  pieces: [],
  quoi: 'Quoi',
  ou: 'Où',
  conseil: 'Conseil',
  typeCoffre: '',
  statut: 'a-faire',
  date: '',
  note: '',
  ...modifs,
});

function ecran(etapes: EtapeDemarche[]): DonneesCreation {
  const faites = etapes.filter((e) => e.statut === 'fait').length;
  return {
    choixForme: { personnes: 1, protegerBiens: false, petiteActivite: true, entreprisesMembres: false, producteursMembres: false },
    formeChoisie: '',
    conseil: { id: 'entreprenant', nom: 'Entreprenant', raison: 'Petite activité individuelle : statut simple, formalités légères' },
    formeActuelle: 'entreprenant',
    societe: false,
    formes: [],
    sourceFormes: source(false),
    etapes,
    progression: { faites, total: etapes.length, pourcentage: Math.round((faites / etapes.length) * 100) },
    sourceEtapes: source(false),
    professionnels,
  };
}

async function afficher(repondre: (action: string, corps: Record<string, unknown>) => Response | Promise<Response>) {
  const envoyes: string[] = [];
  serveurSimule((adresse, init) => {
    if (adresse === '/api/ecrans/creation') return reponseJson(200, ecran([etape('rccm'), etape('nif')]));
    const action = adresse.replace('/api/actions/', '');
    envoyes.push(action);
    return repondre(action, JSON.parse(String(init?.body)) as Record<string, unknown>);
  });
  const coquille = donneesCoquille();
  const proprietes: ProprietesEcran = {
    module: coquille.modules[1]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: () => undefined,
    configurerEntreprise: () => undefined,
  };
  monte = await monter(<Creation {...proprietes} />);
  await laisserFinir();
  return { racine: monte.racine, envoyes };
}

const etat = (racine: ParentNode, id: string) =>
  racine.querySelector<HTMLSelectElement>(`[data-testid="demarche-${id}"] select`)!;

describe('the company creation screen', () => {
  it('sends quick changes one after the other and shows the answer to the last', async () => {
    let liberer: (r: Response) => void = () => undefined;
    const corps: Record<string, unknown>[] = [];
    const { racine, envoyes } = await afficher((_action, c) => {
      corps.push(c);
      if (corps.length === 1) return new Promise<Response>((r) => (liberer = r));
      return reponseJson(200, ecran([etape('rccm', { statut: 'fait', date: '2027-03-14' }), etape('nif', { statut: 'en-cours' })]));
    });
    await saisir(etat(racine, 'rccm'), 'fait');
    await saisir(etat(racine, 'nif'), 'en-cours');
    await laisserFinir();
    // The second change waits for the first answer.
    expect(envoyes).toEqual(['majDemarche']);
    liberer(reponseJson(200, ecran([etape('rccm', { statut: 'fait', date: '2027-03-14' }), etape('nif')])));
    await laisserFinir();
    await laisserFinir();
    expect(corps).toEqual([
      { etapeId: 'rccm', statut: 'fait' },
      { etapeId: 'nif', statut: 'en-cours' },
    ]);
    expect(etat(racine, 'nif').value).toBe('en-cours');
    expect(racine.querySelector('[data-testid="demarche-nif"]')!.className).toBe('en-cours');
    expect(racine.querySelector('[data-testid="progression-demarches"]')!.textContent).toBe('1 étape(s) faite(s) sur 2');
  });

  it('shows a refusal and keeps the screen as the server last sent it', async () => {
    const { racine } = await afficher(() => reponseJson(400, { erreur: "L'enregistrement a échoué : espace de stockage indisponible." }));
    await saisir(etat(racine, 'rccm'), 'fait');
    await laisserFinir();
    expect(racine.querySelector('[role="alert"]')!.textContent).toBe(
      "L'enregistrement a échoué : espace de stockage indisponible.",
    );
    expect(racine.querySelector('[data-testid="progression-demarches"]')!.textContent).toBe('0 étape(s) faite(s) sur 2');
    expect(etat(racine, 'rccm').value).toBe('a-faire');
  });
});

describe('the sheet-source box', () => {
  it('warns only for an old sheet and lists the professionals in a dialog the backdrop closes', async () => {
    for (const perimee of [false, true]) {
      monte = await monter(<EncadreSource source={source(perimee)} professionnels={professionnels} />);
      const boite = monte.racine.querySelector('.encadreSource')!;
      expect(boite.classList.contains('perimee')).toBe(perimee);
      expect(boite.textContent!.includes('Cette fiche a plus de 12 mois : elle peut être dépassée.')).toBe(perimee);
      expect(boite.querySelector('.ligneSource')!.textContent).toBe(
        'Pays : Niger · Mise à jour : 29/11/2026 · Source : Actes uniformes OHADA · Relecture : En attente de relecture par un professionnel',
      );
      monte.demonter();
    }
    monte = await monter(<EncadreSource source={source(false)} professionnels={professionnels} />);
    await cliquer([...monte.racine.querySelectorAll('button')].find((b) => b.textContent === 'Parler à un professionnel')!);
    const dialogue = document.querySelector('[role="dialog"]')!;
    expect([...dialogue.querySelectorAll('li')].map((li) => [li.querySelector('strong')!.textContent, li.querySelector('span')!.textContent])).toEqual(
      professionnels.map((p) => [p.nom, p.raison]),
    );
    expect(dialogue.querySelector('.surtitre')!.textContent).toBe('CONSEIL');
    // A click inside the dialog leaves it open; one on the backdrop closes it.
    await cliquer(dialogue.querySelector('li'));
    expect(document.querySelector('[role="dialog"]')).not.toBeNull();
    await cliquer(document.querySelector('.modalBackdrop'));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });
});
