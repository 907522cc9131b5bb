// The browser build's figures for docs/benchmarks.md, in the installed headless Chromium on
// SwiftShader: load to the first frame and to the first level's, and the game's frame readout
// (F3) while the built-in player plays World1's first level, at 1280x720 and 720x1280. Run by
// hand after scripts/build-web.sh: node tests/web/measure.mjs build/web [OUTPUT_FOLDER]
// Frames are not held to the display's rate (--disable-frame-rate-limit): a frame costs what it costs.
import {mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';
import {chromiumOptions, closeBrowser, serve} from './static_server.mjs';

const site = process.argv[2] || 'build/web';
const output = process.argv[3] || 'build/web-test';
const server = await serve(site);
const base = server.base;

for (const [width, height] of [[1280, 720], [720, 1280]]) {
  const profile = mkdtempSync(join(tmpdir(), 'stonewright-measure-'));  // a first visit: nothing cached
  const browser = await puppeteer.launch(
    chromiumOptions(profile, ['--disable-gpu-vsync', '--disable-frame-rate-limit']));
  const page = await browser.newPage();
  await page.setViewport({width, height});
  await page.goto(base + '?autoplay&levels=1&mute', {waitUntil: 'load'});
  await page.waitForFunction('window.Module && Module.firstFrameMs !== undefined', {timeout: 120000, polling: 50});
  const firstFrame = await page.evaluate('Module.firstFrameMs');
  // The boot scene's frame comes first; then the level loads and its character appears.
  await page.waitForFunction('Module._sw_player_coordinate && !isNaN(Module._sw_player_coordinate(0))',
    {timeout: 120000, polling: 20});
  const levelShown = await page.evaluate('performance.now()');
  console.log(JSON.stringify({size: `${width}x${height}`, first_frame_ms: Math.round(firstFrame),
    level_shown_ms: Math.round(levelShown)}));
  // The game's frame readout after twelve seconds of the level, read off the picture.
  await page.keyboard.press('F3');
  await new Promise(resolve => setTimeout(resolve, 12000));
  mkdirSync(output, {recursive: true});
  await page.screenshot({path: join(output, `readout-${width}x${height}.png`)});
  await closeBrowser(browser);
  rmSync(profile, {recursive: true, force: true});
}
server.close();
