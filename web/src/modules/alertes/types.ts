// What GET /api/ecrans/alertes sends: the alerts the session may act on, in the server's order.

export interface Alerte {
  id: string;
  niveau: 'urgent' | 'attention';
  /** the module that deals with it */
  module: string;
  /** already translated and filled in */
  texte: string;
}

export interface DonneesAlertes {
  alertes: Alerte[];
}
