// The customer messages screen: a template and its text, the clients it goes to (ticked until
// the user unticks one), the first message as it will be sent with its SMS count, and the
// preparation of the lot, saved as a file and shown as QR codes for the relay phone. The server
// computes the recipients, the texts and the count each time the form changes.
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer, executerAction, messageDe } from '../../api';
import { LigneErreur } from '../../commun/dialogue';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { enregistrerLotRelais } from '../../hote/lot-relais';
import { formaterDateLongue, formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { DialogueQr } from './dialogue-qr';
import type { DonneesMessages, Langue, LotPrepare, ModeleSms, ResumeLot, VueMessages } from './types';
import './messages.css';

const INTRODUCTION =
  "Préparez les SMS ici, puis envoyez-les avec le téléphone Android de l'entreprise (application KELVO Relais) : il lit les codes QR et envoie avec sa carte SIM. Aucun Internet n'est nécessaire.";

function texteDuModele(modele: ModeleSms | undefined, langue: Langue): string {
  if (!modele) return '';
  return langue === 'ha' ? modele.ha : modele.fr;
}

export function Messages({ afficherMessage }: ProprietesEcran) {
  const { donnees, echecLecture } = useLectureEcran<DonneesMessages>('messages', undefined, []);
  const [modeleId, setModeleId] = useState('relance');
  const [langue, setLangue] = useState<Langue>('fr');
  const [texte, setTexte] = useState<string | null>(null);
  const [decoches, setDecoches] = useState<ReadonlySet<string>>(new Set());
  const [vue, setVue] = useState<VueMessages | null>(null);
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const [codes, setCodes] = useState<string[] | null>(null);
  const [lots, setLots] = useState<ResumeLot[] | null>(null);
  const dernierCalcul = useRef(0);

  const modeles = donnees?.modeles ?? [];
  const modele = modeles.find((m) => m.id === modeleId);
  const texteCourant = texte ?? texteDuModele(modele, langue);
  const affichee: VueMessages | null = vue ?? donnees;
  const listes = affichee?.destinataires ?? [];
  const coches = listes.filter((d) => !decoches.has(d.id)).map((d) => d.id);

  // The server's view of the form as it is now; only the answer to the latest change is kept.
  useEffect(() => {
    if (!donnees) return;
    const numero = ++dernierCalcul.current;
    calculer<VueMessages>('messagesClients', {
      modele: modeleId,
      texte: texteCourant,
      clients: decoches.size === 0 ? null : coches,
    }).then(
      (v) => {
        if (numero !== dernierCalcul.current) return;
        setVue(v);
        setErreur(null);
      },
      (e: unknown) => {
        if (numero === dernierCalcul.current) setErreur(t(messageDe(e)));
      },
    );
  }, [donnees, modeleId, texteCourant, decoches]);

  const choisirModele = (id: string) => {
    setModeleId(id);
    setTexte(null);
    setDecoches(new Set());
  };
  const choisirLangue = (l: Langue) => {
    setLangue(l);
    setTexte(null);
  };
  const basculer = (id: string, coche: boolean) => {
    const suivants = new Set(decoches);
    if (coche) suivants.delete(id);
    else suivants.add(id);
    setDecoches(suivants);
  };

  const nombre = affichee?.nombre ?? 0;
  const preparer = async () => {
    setEnCours(true);
    try {
      const lot = await executerAction<LotPrepare>('preparerLot', {
        modele: modeleId,
        langue,
        texte: texteCourant,
        clients: coches,
      });
      setErreur(null);
      setLots(lot.lots);
      setCodes(lot.codes);
      // The QR codes carry the lot all the same: a file that could not be saved is not an error.
      enregistrerLotRelais(lot.fichier.nom, lot.fichier.contenu).then(
        (ou) => afficherMessage(t('Lot de {1} SMS enregistré : {2}', { 1: lot.lot.nombre, 2: ou })),
        () => undefined,
      );
    } catch (e) {
      setErreur(t(messageDe(e)));
    } finally {
      setEnCours(false);
    }
  };

  const credit = modele?.credit ?? false;
  const lotsAffiches = lots ?? donnees?.lots ?? [];

  return (
    <div class="messagesClients">
      <section class="panel introMessages">
        <p>{t(INTRODUCTION)}</p>
      </section>
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && (
        <div class="grilleMessages">
          <section class="panel formulaireSms">
            <div class="lignesChoix">
              <label class="champ">
                <span>{t('Modèle')}</span>
                <select value={modeleId} onChange={(e) => choisirModele(e.currentTarget.value)}>
                  {modeles.map((m) => (
                    <option key={m.id} value={m.id}>
                      {t(m.titre)}
                    </option>
                  ))}
                </select>
              </label>
              <label class="champ">
                <span>{t('Langue du SMS')}</span>
                <select value={langue} onChange={(e) => choisirLangue(e.currentTarget.value as Langue)}>
                  <option value="fr">{t('Français')}</option>
                  <option value="ha">{t('Hausa')}</option>
                </select>
              </label>
            </div>
            <label class="champ pleineLargeur">
              <span>{t('Texte')}</span>
              <textarea
                rows={3}
                maxLength={2000}
                data-testid="texte-sms"
                value={texteCourant}
                onInput={(e) => setTexte(e.currentTarget.value)}
              />
            </label>
            <p class="aideSms">
              {t('Variables : {entreprise}, {nom}, {montant}, {date}.')}
              {affichee?.compteur && (
                <>
                  {' '}
                  <span data-testid="compteur-sms">
                    {t('{1} caractères · {2} SMS par client', {
                      1: affichee.compteur.caracteres,
                      2: affichee.compteur.sms,
                    })}
                  </span>
                </>
              )}
            </p>
            {affichee?.apercu != null && (
              <p class="apercuSms" data-testid="apercu-sms">
                {affichee.apercu}
              </p>
            )}
            <LigneErreur erreur={erreur} />
            <div class="actionsSms">
              <button
                type="button"
                class="bouton principal"
                data-testid="preparer-sms"
                disabled={nombre === 0 || enCours}
                onClick={preparer}
              >
                {t('Préparer {1} SMS', { 1: nombre })}
              </button>
            </div>
          </section>
          <section class="panel panneauDestinataires">
            <h2>{credit ? t('Clients en retard de paiement') : t('Clients')}</h2>
            {listes.length === 0 ? (
              <p class="videMessages">
                {credit ? t('Aucun client en retard : rien à relancer.') : t('Aucun client enregistré.')}
              </p>
            ) : (
              <div class="tableDefilante">
                <table class="tableDonnees tableDestinataires">
                  <thead>
                    <tr>
                      <th scope="col">
                        <span class="horsEcran">{t('Choisi')}</span>
                      </th>
                      <th scope="col">{t('Client')}</th>
                      <th scope="col">{t('Téléphone')}</th>
                      {credit && (
                        <th scope="col" class="m">
                          {t('Reste dû')}
                        </th>
                      )}
                    </tr>
                  </thead>
                  <tbody>
                    {listes.map((d) => (
                      <tr key={d.id}>
                        <td>
                          <input
                            type="checkbox"
                            aria-label={d.nom}
                            checked={!decoches.has(d.id)}
                            onChange={(e) => basculer(d.id, e.currentTarget.checked)}
                          />
                        </td>
                        <td>{d.nom}</td>
                        <td>
                          {d.telephone ?? (
                            <span class="pastilleEtat etatRouge">{t('numéro manquant ou invalide')}</span>
                          )}
                        </td>
                        {credit && <td class="m">{formaterMontant(d.du)}</td>}
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            )}
          </section>
          {lotsAffiches.length > 0 && (
            <section class="panel panneauLots">
              <h2>{t('Lots déjà préparés')}</h2>
              <ul class="listeLots">
                {lotsAffiches.map((l) => (
                  <li key={l.id}>
                    <span>{formaterDateLongue(l.cree)}</span>
                    <span>{t(l.nature)}</span>
                    <span>{t('{1} SMS', { 1: l.nombre })}</span>
                  </li>
                ))}
              </ul>
            </section>
          )}
        </div>
      )}
      {codes && <DialogueQr codes={codes} fermer={() => setCodes(null)} />}
    </div>
  );
}
