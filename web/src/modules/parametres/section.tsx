// A numbered section of the settings screen and its value tiles.
import type { ComponentChildren } from 'preact';
import { t } from '../../i18n/traduire';

interface ProprietesSection {
  id: string;
  numero: string;
  titre?: string;
  action?: ComponentChildren;
  children?: ComponentChildren;
}

export function SectionParametres({ id, numero, titre, action, children }: ProprietesSection) {
  return (
    <section class="panel sectionParametres" aria-labelledby={`${id}-titre`}>
      <header class="sectionEntete">
        {titre ? (
          <div>
            <div class="surtitre">{numero}</div>
            <h2 id={`${id}-titre`}>{titre}</h2>
          </div>
        ) : (
          <h2 id={`${id}-titre`} class="surtitre">
            {numero}
          </h2>
        )}
        {action}
      </header>
      {children}
    </section>
  );
}

/** A labelled value; an empty value reads "Non renseigné". */
export function Tuile({ libelle, valeur, detail }: { libelle: string; valeur: string; detail?: string }) {
  return (
    <div class={valeur ? 'tuile' : 'tuile vide'}>
      <dt>{libelle}</dt>
      <dd>
        {valeur || t('Non renseigné')}
        {detail && <small>{detail}</small>}
      </dd>
    </div>
  );
}
