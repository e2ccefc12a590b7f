// The "Juridique & documents" screen: the vault's papers with their end of validity and state,
// five short legal information sheets, and two letter models printed with the company's details.
import { useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ouvrirFichierCoffre, supprimerFichierCoffre } from '../../coffre/coffre';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir, confirmer } from '../../commun/messages';
import { formaterDate } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { EncadreSource } from '../creation/encadre-source';
import type { Professionnel } from '../creation/encadre-source';
import type { ProprietesEcran } from '../types';
import { DialogueModele } from './dialogue-modele';
import { FormulairePiece } from './formulaire-piece';
import type { DonneesJuridique, Fiche, Modele, Piece } from './types';
import './juridique.css';

type Onglet = 'coffre' | 'fiches' | 'modeles';

function Onglets({ onglet, choisir }: { onglet: Onglet; choisir(o: Onglet): void }) {
  const bouton = (id: Onglet, libelle: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={id === onglet}
      class={id === onglet ? 'bouton' : 'bouton secondaire'}
      onClick={() => choisir(id)}
    >
      {libelle}
    </button>
  );
  return (
    <div class="ongletsJuridique" role="tablist">
      {bouton('coffre', t('Coffre-fort'))}
      {bouton('fiches', t('Fiches pratiques'))}
      {bouton('modeles', t('Modèles de documents'))}
    </div>
  );
}

function BadgeEtat({ piece }: { piece: Piece }) {
  if (piece.etat === 'expire') {
    return <span class="badgeEtat expire">{t('Expiré depuis {1} jour(s)', { 1: -(piece.jours ?? 0) })}</span>;
  }
  if (piece.etat === 'bientot') {
    return <span class="badgeEtat bientot">{t('Expire dans {1} jour(s)', { 1: piece.jours ?? 0 })}</span>;
  }
  if (piece.etat === 'valide') return <span class="badgeEtat valide">{t('Valide')}</span>;
  return <span class="badgeEtat neutre">{t('Sans date de fin')}</span>;
}

const dateOuTiret = (d: string) => (d ? formaterDate(d) : '—');

function OngletCoffre({
  donnees,
  peutRetirer,
  relire,
  afficherMessage,
}: {
  donnees: DonneesJuridique;
  peutRetirer: boolean;
  relire(): void;
  afficherMessage(texte: string): void;
}) {
  // undefined: no form; null: a new paper.
  const [edition, setEdition] = useState<Piece | null | undefined>(undefined);

  const ouvrir = async (p: Piece) => {
    try {
      if (!p.fichier) throw new Error(t('Aucun fichier joint à ce document.'));
      await ouvrirFichierCoffre(p.fichier);
    } catch (e) {
      await avertir(t(messageDe(e)));
    }
  };

  const retirer = async (p: Piece) => {
    if (!(await confirmer(t('Retirer « {1} » du coffre-fort ?', { 1: p.titre })))) return;
    try {
      const r = await executerAction<{ fichier: string | null }>('retirerPieceCoffre', { id: p.id });
      if (r.fichier) {
        try {
          await supprimerFichierCoffre(r.fichier);
        } catch {
          // a file already missing, or that cannot be deleted, leaves the record removed
        }
      }
    } catch (e) {
      await avertir(t(messageDe(e)));
    }
    relire();
  };

  return (
    <section class="panel ongletCoffre">
      <p class="introJuridique">
        {t(
          "Rangez ici les papiers de l'entreprise : registre du commerce, NIF, statuts, bail, assurance… Indiquez la date de fin : PELTO VUSK vous prévient 30 jours avant.",
        )}
      </p>
      <p class="ajoutPiece">
        <button type="button" class="bouton principal" onClick={() => setEdition(null)}>
          + {t('Ajouter un document')}
        </button>
      </p>
      {donnees.pieces.length === 0 ? (
        <p class="coffreVide">{t('Le coffre-fort est vide.')}</p>
      ) : (
        <div class="tableDefilante">
          <table class="tableCoffre">
            <thead>
              <tr>
                <th>{t('Document')}</th>
                <th>{t('Numéro')}</th>
                <th>{t('Délivré le')}</th>
                <th>{t('Fin de validité')}</th>
                <th>{t('État')}</th>
                <th>{t('Actions')}</th>
              </tr>
            </thead>
            <tbody>
              {donnees.pieces.map((p) => (
                <tr key={p.id} data-testid={`doc-${p.titre}`}>
                  <td>
                    <strong>{p.titre}</strong>
                    <small>{t(p.libelleType)}</small>
                  </td>
                  <td>{p.numero}</td>
                  <td>{dateOuTiret(p.delivreLe)}</td>
                  <td>{dateOuTiret(p.expireLe)}</td>
                  <td>
                    <BadgeEtat piece={p} />
                  </td>
                  <td class="actionsPiece">
                    <div>
                      {p.fichier && (
                        <button type="button" class="bouton secondaire" onClick={() => void ouvrir(p)}>
                          {t('Ouvrir')}
                        </button>
                      )}
                      <button type="button" class="bouton secondaire" onClick={() => setEdition(p)}>
                        {t('Modifier')}
                      </button>
                      {peutRetirer && (
                        <button type="button" class="bouton secondaire danger" onClick={() => void retirer(p)}>
                          {t('Retirer')}
                        </button>
                      )}
                    </div>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      <p class="noteCoffre">
        {t(
          'Les fichiers restent sur cet ordinateur, dans le dossier du logiciel. Pensez à garder les originaux papier.',
        )}
      </p>
      {edition !== undefined && (
        <FormulairePiece
          piece={edition}
          types={donnees.types}
          extensions={donnees.extensions}
          fermer={() => setEdition(undefined)}
          apresEnregistrement={() => {
            setEdition(undefined);
            relire();
            afficherMessage(t('Document rangé dans le coffre-fort'));
          }}
        />
      )}
    </section>
  );
}

function OngletFiches({ fiches, professionnels }: { fiches: Fiche[]; professionnels: Professionnel[] }) {
  const [choisie, setChoisie] = useState<Fiche | null>(null);
  if (choisie) {
    return (
      <section class="panel fiche">
        <button type="button" class="bouton secondaire" onClick={() => setChoisie(null)}>
          ← {t('Toutes les fiches')}
        </button>
        <h2>{t(choisie.titre)}</h2>
        {choisie.paragraphes.map((p) => (
          <p key={p}>{t(p)}</p>
        ))}
        <EncadreSource source={choisie.source} professionnels={professionnels} />
      </section>
    );
  }
  return (
    <div class="grilleFiches">
      {fiches.map((f) => (
        <button key={f.id} type="button" class="carteFiche" data-testid={`fiche-${f.id}`} onClick={() => setChoisie(f)}>
          <strong>{t(f.titre)}</strong>
          <span>{t(f.resume)}</span>
          <small>
            {t(f.source.pays)} · {formaterDate(f.source.date)}
          </small>
        </button>
      ))}
    </div>
  );
}

function OngletModeles({ modeles }: { modeles: Modele[] }) {
  const [choisi, setChoisi] = useState<Modele | null>(null);
  return (
    <section class="panel ongletModeles">
      <p class="introJuridique">
        {t(
          'Modèles simples, remplis avec les informations de votre entreprise. Faites-les relire par un professionnel avant de les utiliser.',
        )}
      </p>
      <div class="grilleFiches">
        {modeles.map((m) => (
          <button key={m.id} type="button" class="carteFiche" data-testid={`modele-${m.id}`} onClick={() => setChoisi(m)}>
            <strong>{t(m.titre)}</strong>
            <span>{t(m.description)}</span>
          </button>
        ))}
      </div>
      {choisi && <DialogueModele modele={choisi} fermer={() => setChoisi(null)} />}
    </section>
  );
}

export function Juridique({ coquille, afficherMessage }: ProprietesEcran) {
  const [onglet, setOnglet] = useState<Onglet>('coffre');
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesJuridique>('juridique', undefined, []);
  return (
    <div class="ecranJuridique">
      <Onglets onglet={onglet} choisir={setOnglet} />
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && onglet === 'coffre' && (
        <OngletCoffre
          donnees={donnees}
          peutRetirer={coquille.peut.annuler}
          relire={relire}
          afficherMessage={afficherMessage}
        />
      )}
      {donnees && onglet === 'fiches' && (
        <OngletFiches fiches={donnees.fiches} professionnels={donnees.professionnels} />
      )}
      {donnees && onglet === 'modeles' && <OngletModeles modeles={donnees.modeles} />}
    </div>
  );
}
