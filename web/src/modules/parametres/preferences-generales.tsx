// Section 02 of the settings: the interface language and the country of activity. Either choice
// is stored on the server and the whole page reloads in it.
import { useState } from 'preact/hooks';
import { choisirLangue, choisirPays, type Recharger } from '../../i18n/choix';
import { langueCourante, paysCourant, t } from '../../i18n/traduire';
import type { Langue, PaysListe, PreferencesCoquille } from '../../i18n/types';

interface ProprietesChoixLangue {
  langues: readonly Langue[];
  actuelle: string;
  choisir(code: string): void;
  occupe: boolean;
}

export function ChoixLangue({ langues, actuelle, choisir, occupe }: ProprietesChoixLangue) {
  return (
    <div class="choixLangue" role="group" aria-label={t("Langue de l'interface")}>
      {langues.map((l) => {
        const active = l.code === actuelle;
        return (
          <button
            key={l.code}
            type="button"
            class={active ? 'actif' : 'secondary'}
            aria-pressed={active}
            lang={l.code}
            // Each language keeps its own name, so that its speakers find it in any language.
            data-sans-traduction=""
            disabled={occupe && !active}
            onClick={() => {
              if (!active) choisir(l.code);
            }}
          >
            {l.nom}
          </button>
        );
      })}
    </div>
  );
}

interface ProprietesChoixPays {
  listePays: readonly PaysListe[];
  actuel: string;
  choisir(code: string): void;
  occupe: boolean;
}

export function ChoixPays({ listePays, actuel, choisir, occupe }: ProprietesChoixPays) {
  return (
    <div class="champPays">
      <label for="choix-pays">{t("Pays d'activité")}</label>
      <select
        id="choix-pays"
        class="choixPays"
        value={actuel}
        disabled={occupe}
        aria-describedby="choix-pays-note"
        onChange={(e) => {
          const code = e.currentTarget.value;
          if (code !== actuel) choisir(code);
        }}
      >
        {listePays.map((p) => (
          <option key={p.code} value={p.code}>
            {`${p.drapeau} ${t(p.nom)} · ${p.monnaie}`}
          </option>
        ))}
      </select>
      <p id="choix-pays-note" class="notePays">
        {t('Change la monnaie affichée, la météo par défaut et les régions. Les montants déjà saisis ne sont pas convertis.')}
      </p>
    </div>
  );
}

interface ProprietesPreferences {
  coquille: PreferencesCoquille;
  /** reloads the page once a choice is stored; the real reload unless a test gives another */
  recharger?: Recharger;
}

/** The language buttons and the country list, from the shell data. */
export function PreferencesGenerales({ coquille, recharger }: ProprietesPreferences) {
  const [occupe, setOccupe] = useState(false);
  const langue = coquille.langue ?? langueCourante();
  const pays = coquille.pays?.code ?? paysCourant().code;
  const lancer = (choix: (code: string, recharger?: Recharger) => Promise<void>) => (code: string) => {
    if (occupe) return;
    setOccupe(true);
    void choix(code, recharger);
  };
  return (
    <div class="preferencesGenerales">
      <ChoixLangue langues={coquille.langues ?? []} actuelle={langue} choisir={lancer(choisirLangue)} occupe={occupe} />
      <ChoixPays listePays={coquille.listePays ?? []} actuel={pays} choisir={lancer(choisirPays)} occupe={occupe} />
    </div>
  );
}
