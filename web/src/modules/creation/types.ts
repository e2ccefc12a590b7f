// The company creation screen as the server sends it; every figure and choice is decided there.
import type { Professionnel, SourceFiche } from './encadre-source';

export interface ChoixForme {
  personnes: number;
  protegerBiens: boolean;
  petiteActivite: boolean;
  entreprisesMembres: boolean;
  producteursMembres: boolean;
}

export interface FormeJuridique {
  id: string;
  nom: string;
  pourQui: string;
  personnes: string;
  capital: string;
  responsabilite: string;
  formalites: string;
}

export type StatutDemarche = 'a-faire' | 'en-cours' | 'fait';

export interface EtapeDemarche {
  id: string;
  titre: string;
  pieces: string[];
  quoi: string;
  ou: string;
  conseil: string;
  /** the vault's document type the step produces, "" for none */
  typeCoffre: string;
  statut: StatutDemarche;
  date: string;
  note: string;
}

export interface DonneesCreation {
  choixForme: ChoixForme;
  formeChoisie: string;
  conseil: { id: string; nom: string; raison: string };
  formeActuelle: string;
  societe: boolean;
  formes: FormeJuridique[];
  sourceFormes: SourceFiche;
  etapes: EtapeDemarche[];
  progression: { faites: number; total: number; pourcentage: number };
  sourceEtapes: SourceFiche;
  professionnels: Professionnel[];
}
