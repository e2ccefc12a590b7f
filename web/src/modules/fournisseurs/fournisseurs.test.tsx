import { afterEach, describe, expect, it } from 'vitest';
import { boutonNomme, champ, cliquer, donneesCoquille, laisserFinir, monter, reponseJson, saisir, serveurSimule, type Monte } from '../../essais/outils';
import { ligneVide } from '../../commun/editeur-lignes';
import type { ProprietesEcran } from '../types';
import { Fournisseurs } from './fournisseurs';
import type { Achat, DonneesFournisseurs, Fournisseur, PaiementFournisseur } from './types';
import { lignesRetenues, montantApresMode, requeteAchat } from './valeurs';

let monte: Monte | undefined;
const messages: string[] = [];

afterEach(() => {
  monte?.demonter();
  monte = undefined;
  messages.length = 0;
});

const fournisseur = (id: string, nom: string, du: number): Fournisseur => ({
  id,
  code: `FOU-000${id}`,
  nom,
  telephone: '',
  adresse: '',
  note: '',
  creeLe: '2025-03-01T08:00:00.000Z',
  du,
  echeance: du > 0 ? '2025-04-13' : null,
});

const achat = (id: string, numero: string, annule: boolean): Achat => ({
  id,
  numero,
  date: '2025-03-14T09:26:53.589Z',
  fournisseurId: '1',
  magasinId: 'principal',
  lignes: [{ articleId: 'a', libelle: 'Riz', quantite: 10, prixUnitaire: 1000 }],
  frais: 0,
  total: 10000,
  paye: 0,
  mode: 'Crédit',
  echeance: '2025-04-13',
  note: '',
  annule,
  fournisseur: 'Sahel',
  articles: '10 × Riz',
});

const paiement = (numero: string): PaiementFournisseur => ({
  id: numero,
  numero,
  date: '2025-03-15T10:00:00.000Z',
  fournisseurId: '1',
  montant: 4000,
  mode: 'Mobile money',
  note: '',
  fournisseur: 'Sahel',
});

const page = (nombreLignes: number, numero = 0) => ({
  page: numero,
  pages: Math.max(1, Math.ceil(nombreLignes / 25)),
  parPage: 25,
  nombreLignes,
});

const donnees = (modifs: Partial<DonneesFournisseurs> = {}): DonneesFournisseurs => ({
  statistiques: { dettes: 6000, achatsMois: 10000, fournisseurs: 2 },
  fournisseurs: [fournisseur('1', 'Sahel', 6000), fournisseur('2', 'Kano', 0)],
  fournisseurId: null,
  achats: [achat('x', 'ACH-2025-000002', false), achat('y', 'ACH-2025-000001', true)],
  pageAchats: page(2),
  totauxAchats: { nombre: 2, total: 10000, paye: 0 },
  paiements: [paiement('PAF-2025-000001')],
  pagePaiements: page(1),
  totauxPaiements: { nombre: 1, montant: 4000 },
  magasins: [{ id: 'principal', code: 'MAG-01', nom: 'Magasin principal' }],
  articles: [
    { id: 'a', code: 'ART-0001', nom: 'Riz', type: 'article', prixVente: 1200, prixAchat: 1000 },
    { id: 's', code: 'ART-0002', nom: 'Coupe', type: 'service', prixVente: 500, prixAchat: 0 },
  ],
  ...modifs,
});

function proprietes(annuler = true): ProprietesEcran {
  const coquille = donneesCoquille({ peut: { annuler, voirMarges: true, voirSalaires: true, superviser: true } });
  return {
    module: coquille.modules[0]!,
    coquille,
    entreprise: coquille.structure,
    ouvrirModule: () => undefined,
    afficherMessage: (texte) => {
      messages.push(texte);
    },
    configurerEntreprise: () => undefined,
  };
}

function corpsDe(simule: ReturnType<typeof serveurSimule>, fin: string): Record<string, unknown>[] {
  return simule.mock.calls
    .filter(([adresse]) => String(adresse).endsWith(fin))
    .map(([, init]) => JSON.parse(String((init as RequestInit).body)) as Record<string, unknown>);
}

describe('purchase form values', () => {
  it('keeps only lines with an article and reads empty fields as the server expects', () => {
    const lignes = [
      { ...ligneVide(), quantite: 5, prixUnitaire: 99 },
      { articleId: 'a', libelle: 'Riz', quantite: 10, prixUnitaire: 1000.4, remise: 0 },
    ];
    expect(lignesRetenues(lignes)).toEqual([{ articleId: 'a', libelle: 'Riz', quantite: 10, prixUnitaire: 1000.4 }]);
    expect(requeteAchat(lignes, '', 'Espèces', '')).toMatchObject({ frais: 0, mode: 'Espèces', paye: null });
    expect(requeteAchat(lignes, '250', 'Crédit', '0')).toMatchObject({ frais: 250, paye: 0 });
    expect(requeteAchat(lignes, 'x', 'Banque', ' ')).toMatchObject({ frais: 0, paye: null });
    expect(montantApresMode('Crédit')).toBe('0');
    expect(montantApresMode('Mobile money')).toBe('');
  });
});

describe('suppliers screen', () => {
  it('shows debts, the alert figure, and the actions each row allows', async () => {
    serveurSimule(() => reponseJson(200, donnees()));
    monte = await monter(<Fournisseurs {...proprietes()} />);
    await laisserFinir();
    const r = monte.racine;
    expect(r.querySelector('[data-testid="dettes-fournisseurs"]')?.parentElement?.className).toContain('alerte');
    expect(r.querySelector('[data-testid="dette-Sahel"]')?.textContent).toMatch(/^6\s000 FCFA$/);
    expect(r.querySelector('[data-testid="dette-Kano"]')?.textContent).toBe('—');
    const lignes = [...r.querySelectorAll('.tableFournisseurs tbody tr')].map((tr) =>
      [...tr.querySelectorAll('button')].map((b) => b.textContent),
    );
    expect(lignes).toEqual([['Payer', 'Modifier'], ['Modifier']]);
    const annulee = r.querySelector('[data-testid="achat-ACH-2025-000001"]')!;
    expect(annulee.className).toBe('ligneAnnulee');
    expect(annulee.querySelector('.danger')).toBeNull();
    expect(r.querySelector('[data-testid="achat-ACH-2025-000002"] .bouton.danger')?.textContent).toBe('Annuler');
    expect(boutonNomme(r, 'Nouvel achat').disabled).toBe(false);
  });

  it('hides cancelling without the permission and buying without a supplier', async () => {
    serveurSimule(() =>
      reponseJson(200, donnees({ fournisseurs: [], statistiques: { dettes: 0, achatsMois: 0, fournisseurs: 0 } })),
    );
    monte = await monter(<Fournisseurs {...proprietes(false)} />);
    await laisserFinir();
    const r = monte.racine;
    expect(r.textContent).toContain("Aucun fournisseur pour l'instant.");
    expect(boutonNomme(r, 'Nouvel achat').disabled).toBe(true);
    expect(r.querySelector('.bouton.danger')).toBeNull();
    expect(r.querySelector('[data-testid="dettes-fournisseurs"]')?.parentElement?.className).not.toContain('alerte');
  });

  it('asks the reason before cancelling; an empty answer sends nothing', async () => {
    const simule = serveurSimule((adresse) => {
      if (adresse === '/api/actions/annulerAchat') return reponseJson(200, { achat: null });
      return reponseJson(200, donnees());
    });
    monte = await monter(<Fournisseurs {...proprietes()} />);
    await laisserFinir();
    const annuler = () => cliquer(monte!.racine.querySelector('.bouton.danger'));
    const motif = () => document.querySelector<HTMLInputElement>('.dialogueMotif input')!;

    await annuler();
    await cliquer(boutonNomme(document.body, 'Valider'));
    await laisserFinir();
    expect(document.querySelector('.dialogueMotif')).toBeNull();
    expect(corpsDe(simule, '/api/actions/annulerAchat')).toEqual([]);

    await annuler();
    await saisir(motif(), '  Livraison refusée ');
    await cliquer(boutonNomme(document.body, 'Valider'));
    await laisserFinir();
    expect(corpsDe(simule, '/api/actions/annulerAchat')).toEqual([{ achatId: 'x', motif: 'Livraison refusée' }]);
    expect(document.querySelector('.dialogueMotif')).toBeNull();
  });

  it('pages both lists on the server and narrows them to one supplier', async () => {
    const lues: URLSearchParams[] = [];
    serveurSimule((adresse) => {
      const demande = new URL(adresse, 'http://x').searchParams;
      lues.push(demande);
      const pageAchats = Number(demande.get('pageAchats'));
      return reponseJson(
        200,
        donnees({
          fournisseurId: demande.get('fournisseurId') || null,
          pageAchats: page(60, pageAchats),
          totauxAchats: { nombre: 60, total: 600000, paye: 25000 },
          pagePaiements: page(30, Number(demande.get('pagePaiements'))),
          totauxPaiements: { nombre: 30, montant: 120000 },
        }),
      );
    });
    monte = await monter(<Fournisseurs {...proprietes()} />);
    await laisserFinir();
    const r = monte.racine;
    const navAchats = r.querySelector('nav[aria-label="Achats"]')!;
    const navPaiements = r.querySelector('nav[aria-label="Paiements aux fournisseurs"]')!;
    expect(navAchats.textContent).toContain('Page 1 sur 3');
    expect(boutonNomme(navAchats, 'Page précédente').disabled).toBe(true);
    expect(r.querySelector('[data-testid="totaux-achats"]')?.textContent).toMatch(
      /^60 achat\(s\) · total 600\s000 FCFA · payé à l'achat 25\s000 FCFA$/,
    );
    expect(r.querySelector('[data-testid="totaux-paiements"]')?.textContent).toMatch(
      /^30 paiement\(s\) · total 120\s000 FCFA$/,
    );
    expect(r.querySelector('[data-testid="paiement-PAF-2025-000001"]')?.textContent).toContain('Mobile money');

    await cliquer(boutonNomme(navAchats, 'Page suivante'));
    await laisserFinir();
    await cliquer(boutonNomme(r.querySelector('nav[aria-label="Achats"]')!, 'Page suivante'));
    await laisserFinir();
    expect(r.querySelector('nav[aria-label="Achats"]')?.textContent).toContain('Page 3 sur 3');
    expect(boutonNomme(r.querySelector('nav[aria-label="Achats"]')!, 'Page suivante').disabled).toBe(true);
    await cliquer(boutonNomme(navPaiements, 'Page suivante'));
    await laisserFinir();
    expect([...lues].map((d) => [d.get('pageAchats'), d.get('pagePaiements'), d.get('fournisseurId')])).toEqual([
      ['0', '0', ''],
      ['1', '0', ''],
      ['2', '0', ''],
      ['2', '1', ''],
    ]);

    // Choosing a supplier shows its detail from the first pages.
    await saisir(champ(r, 'Fournisseur'), '2');
    await laisserFinir();
    expect(lues.at(-1)?.toString()).toBe('pageAchats=0&pagePaiements=0&fournisseurId=2');
    expect((champ(r, 'Fournisseur') as HTMLSelectElement).value).toBe('2');
  });

  it('the purchase form shows the server total and sends only lines with an article', async () => {
    const simule = serveurSimule((adresse, init) => {
      if (adresse === '/api/calculs/totalAchat') {
        const corps = JSON.parse(String(init?.body)) as { paye: number | null };
        const paye = corps.paye ?? 21000;
        return reponseJson(200, { total: 21000, paye, dette: 21000 - paye });
      }
      if (adresse === '/api/calculs/montantsLignes') {
        const corps = JSON.parse(String(init?.body)) as { lignes: unknown[] };
        return reponseJson(200, { montants: corps.lignes.map(() => 0), somme: 0 });
      }
      if (adresse === '/api/actions/enregistrerAchat') return reponseJson(200, achat('z', 'ACH-2025-000003', false));
      return reponseJson(200, donnees());
    });
    monte = await monter(<Fournisseurs {...proprietes()} />);
    await laisserFinir();
    await cliquer(boutonNomme(monte.racine, 'Nouvel achat'));
    await laisserFinir();
    const dialogue = document.querySelector('.formulaireAchat')!;
    const enregistrer = boutonNomme(dialogue, "Enregistrer l'achat");
    expect(enregistrer.disabled).toBe(true);
    expect(dialogue.querySelector('select[aria-label="Article"]')?.textContent).not.toContain('Coupe');
    expect(() => champ(dialogue, 'Magasin')).toThrow();

    const paye = champ(dialogue, 'Montant payé maintenant (FCFA)') as HTMLInputElement;
    await saisir(champ(dialogue, 'Mode de paiement'), 'Crédit');
    expect(paye.value).toBe('0');
    await saisir(champ(dialogue, 'Mode de paiement'), 'Banque');
    expect(paye.value).toBe('');
    await saisir(champ(dialogue, 'Mode de paiement'), 'Crédit');
    await saisir(dialogue.querySelector('select[aria-label="Article"]') as HTMLSelectElement, 'a');
    await laisserFinir();
    expect(dialogue.querySelector('[data-testid="total-achat"]')?.textContent).toMatch(
      /^21\s000 FCFA · Dette fournisseur 21\s000 FCFA$/,
    );
    await saisir(paye, '21000');
    await laisserFinir();
    expect(dialogue.querySelector('[data-testid="total-achat"]')?.textContent).toMatch(/^21\s000 FCFA$/);

    await cliquer(boutonNomme(dialogue, '+ Ligne'));
    await cliquer(enregistrer);
    await laisserFinir();
    expect(corpsDe(simule, '/api/actions/enregistrerAchat')).toEqual([
      {
        lignes: [{ articleId: 'a', libelle: 'Riz', quantite: 1, prixUnitaire: 1000 }],
        frais: 0,
        mode: 'Crédit',
        paye: 21000,
        fournisseurId: '1',
        magasinId: 'principal',
      },
    ]);
    expect(messages).toEqual(['Achat ACH-2025-000003 enregistré : le stock est mis à jour']);
    expect(document.querySelector('.formulaireAchat')).toBeNull();
  });
});
