// The browser build's figures for docs/benchmarks.md, in the installed headless Chromium on
// SwiftShader: load to first frame, and the frame time of World1's first level played by the
// built-in player at 1280x720 and 720x1280. Run by hand after scripts/build-web.sh:
//   node tests/web/measure.mjs build/web
// Frames are not held to the display's rate (--disable-frame-rate-limit), so an animation frame's
// interval is the cost of a frame.
import {createServer} from 'node:http';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {extname, join, normalize} from 'node:path';
import puppeteer from 'puppeteer-core';

const site = process.argv[2] || 'build/web';
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream'};
const server = createServer((request, response) => {
  const path = normalize(new URL(request.url, 'http://x').pathname).replace(/^(\.\.[/\\])+/, '');
  try {
    const body = readFileSync(join(site, path.endsWith('/') ? path + 'index.html' : path));
    response.writeHead(200, {'Content-Type': types[extname(path)] || 'application/octet-stream'});
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-vsync', '--disable-frame-rate-limit'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

for (const [width, height] of [[1280, 720], [720, 1280]]) {
  const profile = mkdtempSync(join(tmpdir(), 'stonewright-measure-'));  // a first visit: nothing cached
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium-headless-shell',
    headless: 'shell', args, userDataDir: profile});
  const page = await browser.newPage();
  await page.setViewport({width, height});
  await page.goto(base + '?autoplay&levels=1&mute', {waitUntil: 'load'});
  await page.waitForFunction('window.Module && Module.firstFrameMs !== undefined', {timeout: 120000, polling: 50});
  const firstFrame = await page.evaluate('Module.firstFrameMs');
  // Ten seconds of frames, from the third second of the level on.
  const intervals = await page.evaluate(() => new Promise(resolve => {
    const stamps = [];
    const sample = now => {
      stamps.push(now);
      if (now - stamps[0] < 10000) requestAnimationFrame(sample);
      else resolve(stamps.slice(1).map((t, i) => t - stamps[i]));
    };
    setTimeout(() => requestAnimationFrame(sample), 3000);
  }));
  intervals.sort((a, b) => a - b);
  const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
  console.log(JSON.stringify({size: `${width}x${height}`, first_frame_ms: Math.round(firstFrame), frames: intervals.length,
    frame_ms_mean: +mean.toFixed(1), frame_ms_median: +quantile(intervals, 0.5).toFixed(1),
    frame_ms_p95: +quantile(intervals, 0.95).toFixed(1)}));
  const group = browser.process().pid;
  await browser.close();
  try {
    process.kill(-group, 'SIGKILL');
  } catch {}
  rmSync(profile, {recursive: true, force: true});
}
server.close();
