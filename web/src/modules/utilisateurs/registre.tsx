// "Registre des utilisateurs": the count, "+ Nouvel utilisateur", the search and the status
// filter (both answered by the server), then the table of the listed users.
import { t } from '../../i18n/traduire';
import type { FicheUtilisateur, FiltreStatut } from './types';

const FILTRES: readonly FiltreStatut[] = ['Tous', 'Actif', 'Suspendu'];
const VIDE = '—';

interface Proprietes {
  utilisateurs: FicheUtilisateur[];
  recherche: string;
  statut: FiltreStatut;
  surRecherche(texte: string): void;
  surStatut(statut: FiltreStatut): void;
  nouveau(): void;
  modifier(u: FicheUtilisateur): void;
  changerStatut(u: FicheUtilisateur): void;
}

export function Registre(p: Proprietes) {
  return (
    <section class="panel registreUtilisateurs" aria-labelledby="titre-registre">
      <div class="registreEntete">
        <div>
          <h3 id="titre-registre">{t('Registre des utilisateurs')}</h3>
          <p class="registreNombre">{t('{1} résultat(s)', { 1: p.utilisateurs.length })}</p>
        </div>
        <button type="button" class="bouton principal" onClick={p.nouveau}>
          {t('+ Nouvel utilisateur')}
        </button>
      </div>
      <div class="registreFiltres">
        <input
          type="search"
          class="champRecherche"
          aria-label={t('Rechercher un utilisateur')}
          placeholder={t('Rechercher un nom, un identifiant, une structure...')}
          value={p.recherche}
          onInput={(e) => p.surRecherche(e.currentTarget.value)}
        />
        <select
          aria-label={t('Filtrer par statut')}
          value={p.statut}
          onChange={(e) => p.surStatut(e.currentTarget.value as FiltreStatut)}
        >
          {FILTRES.map((f) => (
            <option key={f} value={f}>
              {t(f)}
            </option>
          ))}
        </select>
      </div>
      <div class="tableDefilante">
        <table class="tableUtilisateurs">
          <thead>
            <tr>
              <th scope="col">{t('Utilisateur')}</th>
              <th scope="col">{t('Identifiant')}</th>
              <th scope="col">{t('Fonction / structure')}</th>
              <th scope="col">{t('Rôle')}</th>
              <th scope="col">{t('Code PIN')}</th>
              <th scope="col">{t('Statut')}</th>
              <th scope="col">{t('Actions')}</th>
            </tr>
          </thead>
          <tbody>
            {p.utilisateurs.length === 0 ? (
              <tr>
                <td colSpan={7} class="registreVide">
                  {t('Aucun utilisateur à afficher. Utilisez « Nouvel utilisateur » pour créer la première fiche.')}
                </td>
              </tr>
            ) : (
              p.utilisateurs.map((u) => <Ligne key={u.id} u={u} {...p} />)
            )}
          </tbody>
        </table>
      </div>
    </section>
  );
}

function Ligne({ u, modifier, changerStatut }: { u: FicheUtilisateur } & Proprietes) {
  const actif = u.statut === 'Actif';
  return (
    <tr data-utilisateur={u.identifiant}>
      <td>
        <strong>
          {u.prenom} {u.nom}
        </strong>
      </td>
      <td>{u.identifiant}</td>
      <td>
        <div>{u.fonction || VIDE}</div>
        <small>{u.structure || VIDE}</small>
      </td>
      <td>{t(u.role)}</td>
      <td class={u.aPin ? 'colonnePin avecPin' : 'colonnePin'}>{u.aPin ? '✓' : VIDE}</td>
      <td>
        <span class={actif ? 'statutUtilisateur actif' : 'statutUtilisateur suspendu'}>{t(u.statut)}</span>
      </td>
      <td>
        <div class="colonneActions">
          <button type="button" class="bouton petit" onClick={() => modifier(u)}>
            {t('Modifier')}
          </button>
          <button type="button" class="bouton petit" onClick={() => changerStatut(u)}>
            {actif ? t('Suspendre') : t('Réactiver')}
          </button>
        </div>
      </td>
    </tr>
  );
}
