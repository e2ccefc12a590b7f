// The new-operation dialog: an expense, a personal withdrawal or contribution, a transfer or an
// other receipt. Only active accounts are offered; the server checks and stores the operation
// (noon of the chosen day, default label) and its refusals stay in the dialog.
import type { JSX } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { executerAction, messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { nomAffiche, t } from '../../i18n/traduire';
import { texteSaisie } from './textes';
import type { CompteFinances, DonneesFinances, TypeSaisi } from './types';

interface Proprietes {
  type: TypeSaisi;
  donnees: DonneesFinances;
  fermer(): void;
  /** called once stored, with the type's label already translated */
  apresEnregistrement(libelleType: string): void;
}

const ID_TITRE = 'titre-nouvelle-operation';

function autreQue(comptes: CompteFinances[], id: string): string {
  return comptes.find((c) => c.id !== id)?.id ?? '';
}

function ChoixCompte(props: { libelle: string; comptes: CompteFinances[]; valeur: string; choisir(id: string): void }) {
  return (
    <label class="champ">
      <span>{t(props.libelle)}</span>
      <select value={props.valeur} onChange={(e) => props.choisir(e.currentTarget.value)}>
        {props.comptes.map((c) => (
          <option key={c.id} value={c.id}>
            {nomAffiche(c.nom)}
          </option>
        ))}
      </select>
    </label>
  );
}

export function DialogueOperation({ type, donnees, fermer, apresEnregistrement }: Proprietes) {
  const texte = texteSaisie(type);
  const actifs = donnees.comptes.filter((c) => c.actif);
  const [montant, setMontant] = useState('');
  const [date, setDate] = useState(donnees.aujourdhui);
  const [categorie, setCategorie] = useState(donnees.categories[0]?.id ?? 'transport');
  const [compteId, setCompteId] = useState(donnees.compteParDefaut);
  const [versCompteId, setVersCompteId] = useState(autreQue(actifs, donnees.compteParDefaut));
  const [libelle, setLibelle] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [enCours, setEnCours] = useState(false);
  const champMontant = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    champMontant.current?.focus();
  }, []);

  const choisirSource = (id: string) => {
    setCompteId(id);
    if (versCompteId === id) setVersCompteId(autreQue(actifs, id));
  };

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    setErreur(null);
    try {
      await executerAction('enregistrerOperationManuelle', {
        type,
        montant: Number(montant),
        date,
        compteId,
        versCompteId: type === 'transfert' ? versCompteId : '',
        categorie: type === 'depense' ? categorie : '',
        libelle,
      });
      apresEnregistrement(t(texte.libelle));
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue idTitre={ID_TITRE} surtitre={t('FINANCES')} titre={t(texte.titre)} classe="dialogueOperation" fond="clic" boutonFermer={false} fermer={fermer}>
      <form class="modalCorps" onSubmit={soumettre}>
        <p class="aideOperation">{t(texte.aide)}</p>
        <div class="grilleChamps">
          <label class="champ">
            <span>{t('Montant (FCFA)')}</span>
            <input ref={champMontant} type="number" required min="1" step="any" value={montant} onInput={(ev) => setMontant(ev.currentTarget.value)} />
          </label>
          <label class="champ">
            <span>{t('Date')}</span>
            <input type="date" required value={date} onInput={(ev) => setDate(ev.currentTarget.value)} />
          </label>
          {type === 'depense' && (
            <label class="champ">
              <span>{t('Catégorie')}</span>
              <select value={categorie} onChange={(ev) => setCategorie(ev.currentTarget.value)}>
                {donnees.categories.map((c) => (
                  <option key={c.id} value={c.id}>
                    {t(c.nom)}
                  </option>
                ))}
              </select>
            </label>
          )}
          <ChoixCompte libelle={texte.champCompte} comptes={actifs} valeur={compteId} choisir={choisirSource} />
          {type === 'transfert' && (
            <ChoixCompte libelle="Vers le compte" comptes={actifs} valeur={versCompteId} choisir={setVersCompteId} />
          )}
          <label class="champ pleineLargeur">
            <span>{t('Libellé (facultatif)')}</span>
            <input type="text" value={libelle} onInput={(ev) => setLibelle(ev.currentTarget.value)} />
          </label>
        </div>
        <LigneErreur erreur={erreur} />
        <ActionsDialogue annuler={fermer} libelle={t('Enregistrer')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
