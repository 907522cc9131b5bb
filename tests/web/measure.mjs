// The browser build's figures for docs/benchmarks.md, in the installed headless Chromium on
// SwiftShader: load to the first frame and to the first level's, and the frame time while the
// built-in player plays World1's first level, at 1280x720 and 720x1280. Run by hand after
// scripts/build-web.sh: node tests/web/measure.mjs build/web [more page options, "render-scale=1"]
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';
import {chromiumOptions, closeBrowser, serve} from './static_server.mjs';

const site = process.argv[2] || 'build/web';
const options = process.argv[3] ? '&' + process.argv[3] : '';
const server = await serve(site);
const base = server.base;

for (const [width, height] of [[1280, 720], [720, 1280]]) {
  const profile = mkdtempSync(join(tmpdir(), 'stonewright-measure-'));  // a first visit: nothing cached
  const browser = await puppeteer.launch(chromiumOptions(profile));
  const page = await browser.newPage();
  await page.setViewport({width, height});
  await page.goto(base + '?autoplay&levels=1&mute' + options, {waitUntil: 'load'});
  await page.waitForFunction('window.Module && Module.firstFrameMs !== undefined', {timeout: 120000, polling: 50});
  const firstFrame = await page.evaluate('Module.firstFrameMs');
  // The boot scene's frame comes first; then the level loads and its character appears.
  await page.waitForFunction('Module._sw_player_coordinate && !isNaN(Module._sw_player_coordinate(0))',
    {timeout: 120000, polling: 20});
  const levelShown = await page.evaluate('performance.now()');
  // Ten seconds of animation frames from the third second of the level on. The browser holds
  // the next animation frame until its GPU process has drawn the last one, so an interval is
  // what a frame costs, or the display's 1/60 s where it costs less.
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
  console.log(JSON.stringify({size: `${width}x${height}`, options, first_frame_ms: Math.round(firstFrame),
    level_shown_ms: Math.round(levelShown), frames: intervals.length, frame_ms_mean: +mean.toFixed(1),
    frame_ms_median: +intervals[Math.floor(intervals.length / 2)].toFixed(1)}));
  await closeBrowser(browser);
  rmSync(profile, {recursive: true, force: true});
}
server.close();
