import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';

// Folders relative to this file, so the build works from any working directory.
const dans = (chemin: string) => decodeURIComponent(new URL(chemin, import.meta.url).pathname);

// The interface is embedded into the executable from build/web; index.html must keep exactly
// one module script and one style sheet, hence no module-preload links.
export default defineConfig({
  root: dans('./web'),
  publicDir: dans('./web/public'),
  plugins: [preact()],
  build: {
    outDir: dans('./build/web'),
    emptyOutDir: true,
    modulePreload: false,
    assetsInlineLimit: 0,
  },
});
