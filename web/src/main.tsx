import { render } from 'preact';
import { Application } from './coquille/application';
import { preparerLangue } from './i18n/demarrage';
import { traduirePage } from './i18n/traduire-page';

async function demarrer() {
  // The language, the country and the dictionary are fixed before anything is drawn.
  const langue = await preparerLangue();
  render(<Application />, document.getElementById('root')!);
  // Texts that reach the page without t() (rule messages, data labels) are translated in place.
  if (langue !== 'fr') traduirePage(document.body);
}

void demarrer();
