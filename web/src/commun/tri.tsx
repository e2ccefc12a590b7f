// The header of a column the server sorts a long list by. A click asks for the column in
// ascending order, a second one in descending order, a third one gives the list back its own
// order; the list reads the key and direction from `parametresTri` and asks the server again,
// which orders every row before paging.
import type { ComponentChildren } from 'preact';

export type SensTri = 'asc' | 'desc';

/** The sort a list is shown in; null is the list's own order. */
export type EtatTri = { cle: string; sens: SensTri } | null;

/** The sort after a click on the header of `cle`. */
export function triSuivant(tri: EtatTri, cle: string): EtatTri {
  if (tri?.cle !== cle) return { cle, sens: 'asc' };
  return tri.sens === 'asc' ? { cle, sens: 'desc' } : null;
}

/** The arguments the list's screen route reads the sort from; none for the list's own order. */
export function parametresTri(tri: EtatTri): Record<string, string> {
  return tri ? { tri: tri.cle, sens: tri.sens } : {};
}

interface Proprietes {
  /** the key the server knows the column by */
  cle: string;
  tri: EtatTri;
  changer(tri: EtatTri): void;
  /** the column's class, e.g. "n" for a column of numbers */
  classe?: string;
  /** the translated label, which names the button */
  children: ComponentChildren;
}

export function EnteteTriable({ cle, tri, changer, classe, children }: Proprietes) {
  const sens = tri?.cle === cle ? tri.sens : null;
  return (
    <th
      scope="col"
      class={classe ? `${classe} triable` : 'triable'}
      aria-sort={sens === 'asc' ? 'ascending' : sens === 'desc' ? 'descending' : 'none'}
    >
      <button type="button" class="boutonTri" onClick={() => changer(triSuivant(tri, cle))}>
        {children}
      </button>
    </th>
  );
}
