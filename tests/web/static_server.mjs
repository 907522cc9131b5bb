// A plain static server over a folder, as any would serve the browser build, on a free port of
// 127.0.0.1; and the headless Chromium both browser scripts start.
import {createServer} from 'node:http';
import {readFileSync} from 'node:fs';
import {extname, join, normalize} from 'node:path';

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.data': 'application/octet-stream'};

// Resolves to {base, close}: the address of the folder's root and how to stop serving it.
export async function serve(folder) {
  const server = createServer((request, response) => {
    const asked = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const path = asked.endsWith('/') ? asked + 'index.html' : asked;
    try {
      const body = readFileSync(join(folder, path));
      response.writeHead(200, {'Content-Type': types[extname(path)] || 'application/octet-stream'});
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {base: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

// Debian's chromium-headless-shell (CHROMIUM names another) drawing WebGL2 with SwiftShader.
export function chromiumOptions(userDataDir, extraArgs = []) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  return {executablePath: process.env.CHROMIUM || '/usr/bin/chromium-headless-shell', headless: 'shell', args,
    userDataDir};
}

// Ends the browser and the helpers of its process group (puppeteer starts it as the group's leader).
export async function closeBrowser(browser) {
  const group = browser.process().pid;
  await browser.close().catch(() => {});
  try {
    process.kill(-group, 'SIGKILL');
  } catch {}
}
