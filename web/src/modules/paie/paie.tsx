// The "Paie simplifiée" screen: the warning on the scale and the scale itself, the month and the
// account salaries are paid with, the month's rows and its four figures. The pay of every row is
// computed by the server, again whenever a bonus, a box or the scale changes; paying sends only
// who, which month, the bonus, the box, the account and the scale as shown.
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer, demanderDocument, executerAction, messageDe } from '../../api';
import { ChoixMois } from '../../commun/choix-mois';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { formaterMontant } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import type { ProprietesEcran } from '../types';
import { DialogueAnnulation } from './dialogue-annulation';
import { FiguresPaie } from './figures-paie';
import { baremeEnvoye, baremeSaisi, PanneauBareme } from './panneau-bareme';
import { TablePaie } from './table-paie';
import type { BaremeSaisi, DonneesPaie, LignePaie, PageImprimable } from './types';

function nombreOuRien(texte: string | undefined): number | null {
  if (texte === undefined || texte.trim() === '') return null;
  const x = Number(texte);
  return Number.isFinite(x) ? x : null;
}

export function Paie({ coquille, afficherMessage }: ProprietesEcran) {
  const [mois, setMois] = useState('');
  const [primes, setPrimes] = useState<Record<string, string>>({});
  const [retenir, setRetenir] = useState<Record<string, boolean>>({});
  const [saisi, setSaisi] = useState<BaremeSaisi | null>(null);
  const [voirBareme, setVoirBareme] = useState(false);
  const [compteId, setCompteId] = useState('');
  const [lignes, setLignes] = useState<LignePaie[] | null>(null);
  const [erreurBareme, setErreurBareme] = useState<string | null>(null);
  const [enCours, setEnCours] = useState<string | null>(null);
  const [annulation, setAnnulation] = useState<LignePaie | null>(null);
  const { donnees, echecLecture, relire } = useLectureEcran<DonneesPaie>('paie', mois ? { mois } : undefined, [mois]);
  const dernierCalcul = useRef(0);

  const moisAffiche = mois || donnees?.mois || '';
  const compte = compteId || donnees?.compteParDefaut || '';
  const bareme = saisi ? baremeEnvoye(saisi) : null;

  const primesEnvoyees = () => {
    const envoyees: Record<string, number> = {};
    for (const [id, texte] of Object.entries(primes)) {
      const x = nombreOuRien(texte);
      if (x !== null) envoyees[id] = x;
    }
    return envoyees;
  };

  // The rows follow every edit; only the answer to the latest computation is shown.
  useEffect(() => {
    // A month just chosen is still being read: the rows wait for it.
    if (!donnees || (mois !== '' && donnees.mois !== mois)) return;
    const numero = ++dernierCalcul.current;
    if (saisi === null && Object.keys(primes).length === 0 && Object.keys(retenir).length === 0) {
      setLignes(donnees.lignes);
      setErreurBareme(null);
      return;
    }
    calculer<{ lignes: LignePaie[] }>('paie', {
      mois: donnees.mois,
      primes: primesEnvoyees(),
      retenirAbsences: retenir,
      bareme,
    }).then(
      (r) => {
        if (numero !== dernierCalcul.current) return;
        setLignes(r.lignes);
        setErreurBareme(null);
      },
      (e: unknown) => {
        if (numero === dernierCalcul.current) setErreurBareme(t(messageDe(e)));
      },
    );
  }, [donnees, mois, primes, retenir, saisi]);

  const changerMois = (m: string) => {
    setPrimes({});
    setRetenir({});
    setLignes(null);
    setMois(m);
  };

  const demande = (l: LignePaie) => ({
    employeId: l.employeId,
    mois: moisAffiche,
    primes: nombreOuRien(primes[l.employeId]),
    retenirAbsences: retenir[l.employeId] ?? false,
    bareme,
  });

  const imprimer = async (nom: string, corps: Record<string, unknown>) => {
    try {
      const page = await demanderDocument<PageImprimable>(nom, corps);
      await ouvrirDocument(page.html, page.reference, page.kind);
    } catch (e) {
      await avertir(t(messageDe(e)));
    }
  };

  const payer = async (l: LignePaie) => {
    setEnCours(l.employeId);
    try {
      const r = await executerAction<{ bulletin: { net: number }; nom: string }>('payerSalaire', {
        ...demande(l),
        compteId: compte,
      });
      const { [l.employeId]: _p, ...autresPrimes } = primes;
      const { [l.employeId]: _r, ...autresRetenir } = retenir;
      setPrimes(autresPrimes);
      setRetenir(autresRetenir);
      afficherMessage(t('Salaire de {1} payé : {2}', { 1: r.nom, 2: formaterMontant(r.bulletin.net) }));
      relire();
    } catch (e) {
      await avertir(t(messageDe(e)));
    } finally {
      setEnCours(null);
    }
  };

  const enregistrerBareme = async () => {
    if (!donnees) return;
    setEnCours('bareme');
    try {
      // Saved even untouched: the scale is then dated today.
      await executerAction('enregistrerBareme', { bareme: baremeEnvoye(saisi ?? baremeSaisi(donnees.bareme)) });
      setSaisi(null);
      afficherMessage(t('Barème enregistré'));
      relire();
    } catch (e) {
      setErreurBareme(t(messageDe(e)));
    } finally {
      setEnCours(null);
    }
  };

  return (
    <div class="paie">
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && (
        <section class="avertissementPaie" role="note">
          <p>
            {t(
              "Paie simplifiée et indicative : le barème ({1}) n'est pas encore validé par un professionnel. Vérifiez les taux avec la CNSS, les impôts ou votre comptable.",
              { 1: t(donnees.bareme.pays) },
            )}
          </p>
          <button type="button" class="bouton secondaire" aria-expanded={voirBareme} onClick={() => setVoirBareme(!voirBareme)}>
            {t('Voir le barème')}
          </button>
        </section>
      )}
      {donnees && voirBareme && (
        <PanneauBareme
          bareme={donnees.bareme}
          saisi={saisi ?? baremeSaisi(donnees.bareme)}
          changer={setSaisi}
          erreur={erreurBareme}
          enCours={enCours === 'bareme'}
          enregistrer={() => void enregistrerBareme()}
        />
      )}
      {donnees && (
        <section class="panel">
          <div class="barrePaie">
            <ChoixMois mois={moisAffiche} changer={changerMois} />
            <span class="espaceur" />
            <label class="champEnLigne">
              <span>{t('Salaires payés avec')}</span>
              <select value={compte} onChange={(e) => setCompteId(e.currentTarget.value)}>
                {donnees.comptes.map((c) => (
                  <option key={c.id} value={c.id}>
                    {nomAffiche(c.nom)}
                  </option>
                ))}
              </select>
            </label>
          </div>
          {!voirBareme && erreurBareme !== null && (
            <p class="erreurBareme" role="alert">
              {erreurBareme}
            </p>
          )}
          {lignes && lignes.length === 0 && <p class="vide">{t('Ajoutez d\'abord vos employés dans le module Personnel.')}</p>}
          {lignes && lignes.length > 0 && (
            <TablePaie
              lignes={lignes}
              primes={primes}
              retenir={retenir}
              changerPrimes={(id, texte) => setPrimes({ ...primes, [id]: texte })}
              changerRetenir={(id, oui) => setRetenir({ ...retenir, [id]: oui })}
              peutAnnuler={coquille.peut.annuler}
              enCours={enCours}
              payer={(l) => void payer(l)}
              apercu={(l) => void imprimer('apercuBulletin', demande(l))}
              bulletin={(l) => void imprimer('bulletin', { id: l.bulletinId, bareme })}
              annuler={setAnnulation}
            />
          )}
        </section>
      )}
      {donnees && <FiguresPaie totaux={donnees.totaux} />}
      {annulation && (
        <DialogueAnnulation
          ligne={annulation}
          fermer={() => setAnnulation(null)}
          apresAnnulation={() => {
            setAnnulation(null);
            relire();
          }}
        />
      )}
    </div>
  );
}
