// The clients screen: what clients owe (figures and the list the server searched, filtered and
// ordered), the client form, payments, write-offs and the detail with the account statement.
// Every balance comes from the server and is read again after each save.
import { useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { parametresTri, type EtatTri } from '../../commun/tri';
import { avertir } from '../../commun/messages';
import { formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { DialogueDetail } from './dialogue-detail';
import { DialogueEncaissement } from './dialogue-encaissement';
import { DialoguePerte } from './dialogue-perte';
import { FormulaireClient } from './formulaire-client';
import { TableClients } from './table-clients';
import type { DonneesClients, Filtre, LigneClient, StatistiquesClients, ValeursClient } from './types';
import { argumentsClient, VALEURS_NOUVEAU_CLIENT, valeursDe } from './valeurs';

type Ouvert =
  | { sorte: 'encaisser'; ligne: LigneClient }
  | { sorte: 'perte'; ligne: LigneClient }
  | { sorte: 'detail'; ligne: LigneClient };

export function Clients({ coquille, afficherMessage }: ProprietesEcran) {
  const [recherche, setRecherche] = useState('');
  const [filtre, setFiltre] = useState<Filtre>('tous');
  const [formulaire, setFormulaire] = useState<ValeursClient | null>(null);
  const [erreurFormulaire, setErreurFormulaire] = useState<string | null>(null);
  const [ouvert, setOuvert] = useState<Ouvert | null>(null);
  const [tri, setTri] = useState<EtatTri>(null);

  const { donnees, echecLecture, relire } = useLectureEcran<DonneesClients>(
    'clients',
    { recherche, filtre, ...parametresTri(tri) },
    [recherche, filtre, tri?.cle, tri?.sens],
  );

  const ouvrirFormulaire = (valeurs: ValeursClient) => {
    setErreurFormulaire(null);
    setFormulaire(valeurs);
  };

  const enregistrer = async (valeurs: ValeursClient) => {
    try {
      await executerAction('enregistrerClient', argumentsClient(valeurs));
      setFormulaire(null);
      relire();
      afficherMessage(t('Client enregistré'));
    } catch (e) {
      setErreurFormulaire(t(messageDe(e)));
    }
  };

  const passerEnPerte = async (ligne: LigneClient, motif: string) => {
    setOuvert(null);
    try {
      await executerAction('enregistrerCreancePerdue', { clientId: ligne.client.id, motif });
      relire();
      afficherMessage(t('Créance perdue enregistrée'));
    } catch (e) {
      await avertir(t(messageDe(e)));
    }
  };

  return (
    <div class="clients">
      <section class="panel">
        {donnees && <Statistiques stats={donnees.statistiques} />}

        <div class="barreClients">
          <input
            type="search"
            class="champRecherche"
            aria-label={t('Chercher un client')}
            placeholder={t('Chercher un client')}
            value={recherche}
            onInput={(e) => setRecherche(e.currentTarget.value)}
          />
          <select aria-label={t('Filtre')} value={filtre} onChange={(e) => setFiltre(e.currentTarget.value as Filtre)}>
            <option value="tous">{t('Tous les clients')}</option>
            <option value="credit">{t('Avec crédit')}</option>
            <option value="retard">{t('En retard')}</option>
          </select>
          <span class="espaceur" />
          <button type="button" class="bouton principal" onClick={() => ouvrirFormulaire(VALEURS_NOUVEAU_CLIENT)}>
            {t('+ Nouveau client')}
          </button>
        </div>

        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}

        {donnees && (
          <TableClients
            lignes={donnees.clients}
            peutAnnuler={coquille.peut.annuler}
            tri={tri}
            trier={setTri}
            encaisser={(ligne) => setOuvert({ sorte: 'encaisser', ligne })}
            detail={(ligne) => setOuvert({ sorte: 'detail', ligne })}
            modifier={(ligne) => ouvrirFormulaire(valeursDe(ligne.client))}
            perte={(ligne) => setOuvert({ sorte: 'perte', ligne })}
          />
        )}
      </section>

      {formulaire && (
        <FormulaireClient
          valeurs={formulaire}
          erreur={erreurFormulaire}
          surChangement={setFormulaire}
          enregistrer={enregistrer}
          fermer={() => setFormulaire(null)}
        />
      )}
      {ouvert?.sorte === 'encaisser' && (
        <DialogueEncaissement
          ligne={ouvert.ligne}
          fermer={() => setOuvert(null)}
          apresEnregistrement={(numero, montant) => {
            relire();
            afficherMessage(t('Paiement {1} enregistré : {2}', { 1: numero, 2: formaterMontant(montant) }));
          }}
        />
      )}
      {ouvert?.sorte === 'perte' && (
        <DialoguePerte
          ligne={ouvert.ligne}
          fermer={() => setOuvert(null)}
          repondre={(motif) => passerEnPerte(ouvert.ligne, motif)}
        />
      )}
      {ouvert?.sorte === 'detail' && <DialogueDetail client={ouvert.ligne.client} fermer={() => setOuvert(null)} />}
    </div>
  );
}

function Statistiques({ stats }: { stats: StatistiquesClients }) {
  return (
    <div class="statsClients">
      <div class="statClient">
        <span class="etiquetteStat">{t('Total à recevoir')}</span>
        <strong data-testid="total-a-recevoir">{formaterMontant(stats.totalARecevoir)}</strong>
      </div>
      <div class="statClient alerte">
        <span class="etiquetteStat">{t('En retard')}</span>
        <strong data-testid="en-retard">{formaterMontant(stats.enRetard)}</strong>
        <small>{t('{1} client(s)', { 1: formaterNombre(stats.clientsEnRetard) })}</small>
      </div>
      <div class="statClient">
        <span class="etiquetteStat">{t('Clients')}</span>
        <strong data-testid="nombre-clients">{formaterNombre(stats.clients)}</strong>
      </div>
    </div>
  );
}
