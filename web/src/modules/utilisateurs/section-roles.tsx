// "Ce que chaque rôle peut faire": the five roles with their descriptions, the manager-salaries
// box and the inactivity delay. Both settings are sent at each change; the server stores them.
import { useState } from 'preact/hooks';
import { t } from '../../i18n/traduire';
import type { Role } from './types';

export const DELAI_MIN = 1;
export const DELAI_MAX = 240;

/** The minutes to send for the typed text, or null when nothing is to be stored (empty, 0…). */
export function delaiAEnvoyer(texte: string): number | null {
  if (texte.trim() === '') return null;
  const minutes = Number(texte);
  return Number.isFinite(minutes) && minutes >= DELAI_MIN ? minutes : null;
}

interface Proprietes {
  roles: Role[];
  gerantVoitSalaires: boolean;
  verrouillageMinutes: number;
  surSalaires(valeur: boolean): void;
  surDelai(minutes: number): void;
}

export function SectionRoles({ roles, gerantVoitSalaires, verrouillageMinutes, surSalaires, surDelai }: Proprietes) {
  // The field keeps what is typed, even an empty or zero value that stores nothing; the delay
  // in force stays the one the server holds.
  const [delai, setDelai] = useState(String(verrouillageMinutes));

  return (
    <section class="panel sectionRoles" aria-labelledby="titre-roles">
      <h3 id="titre-roles">{t('Ce que chaque rôle peut faire')}</h3>
      <ul class="listeRoles">
        {roles.map((r) => (
          <li key={r.nom}>
            <strong>{t(r.nom)}</strong>
            <span>{t(r.description)}</span>
          </li>
        ))}
      </ul>
      <div class="reglagesRoles">
        <label class="caseACocher">
          <input
            type="checkbox"
            checked={gerantVoitSalaires}
            onChange={(e) => surSalaires(e.currentTarget.checked)}
          />
          <span>{t('Le gérant peut voir les salaires')}</span>
        </label>
        <div class="champDelai">
          <label for="delai-verrouillage">{t('Verrouillage automatique après')}</label>
          <input
            id="delai-verrouillage"
            type="number"
            min={DELAI_MIN}
            max={DELAI_MAX}
            step={1}
            value={delai}
            onInput={(e) => {
              const texte = e.currentTarget.value;
              setDelai(texte);
              const minutes = delaiAEnvoyer(texte);
              if (minutes !== null) surDelai(minutes);
            }}
          />
          <span>{t('minutes')}</span>
        </div>
      </div>
    </section>
  );
}
