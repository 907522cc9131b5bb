// The browser test: serves build/web, plays it in the installed headless Chromium and checks what
// a player would see. Run by scripts/test-web.sh: node browser_test.mjs SITE_FOLDER OUTPUT_FOLDER
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {inflateSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';
import {chromiumOptions, closeBrowser, serve} from './static_server.mjs';

const [site, output] = process.argv.slice(2);
if (!site || !output) {
  console.error('usage: node browser_test.mjs SITE_FOLDER OUTPUT_FOLDER');
  process.exit(2);
}

// Deadlines that stop a hung page from holding the test forever; they measure nothing.
const kRunDeadlineMs = 15 * 60 * 1000;
const kStartDeadlineMs = 120 * 1000;

const failures = [];
function check(condition, what) {
  console.log((condition ? 'ok     ' : 'FAILED ') + what);
  if (!condition) failures.push(what);
  return condition;
}

const server = await serve(site);
const base = server.base;
const profile = mkdtempSync(join(tmpdir(), 'stonewright-browser-'));
const browser = await puppeteer.launch({...chromiumOptions(profile),
  protocolTimeout: kRunDeadlineMs + kStartDeadlineMs});

// Opens the page with the address's options and gathers its console lines.
async function open(query, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const lines = [];
  page.on('console', message => {
    lines.push(message.text());
    if (message.text().startsWith('{')) console.log('  ' + message.text());
  });
  page.on('pageerror', error => lines.push('page error: ' + error.message));
  await page.goto(base + query, {waitUntil: 'load'});
  return {page, lines};
}

const levelLines = lines => lines.filter(line => line.startsWith('{')).map(line => JSON.parse(line));

async function playToTheEnd(query) {
  const run = await open(query, {width: 1280, height: 720});
  await run.page.waitForFunction('window.Module && Module.gameExitCode !== undefined',
    {timeout: kRunDeadlineMs, polling: 1000});
  run.exitCode = await run.page.evaluate('Module.gameExitCode');
  // A reload must find every commit in IndexedDB.
  await run.page.waitForFunction('!Module.storePending()', {timeout: kStartDeadlineMs, polling: 100});
  return run;
}

// The level after this result, as the result panel's button moves on.
const nextLevel = line => (line.outcome === 'won' ? line.level + 1 : line.level);

// A PNG's pixels (8-bit RGB or RGBA, not interlaced), enough for the browser's screenshots.
function decodePng(bytes) {
  const width = bytes.readUInt32BE(16), height = bytes.readUInt32BE(20), colourType = bytes[25];
  const channels = colourType === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      };
      const predicted = [0, left, up, (left + up) >> 1, paeth()][filter];
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  return {width, height, channels, pixels};
}

try {
  // Two levels of World1 by the built-in player, then one more after a reload.
  const first = await playToTheEnd('?autoplay&levels=2&seed=3');
  const played = levelLines(first.lines);
  check(first.exitCode === 0, `?autoplay&levels=2&seed=3 ends with exit code 0 (got ${first.exitCode})`);
  if (check(played.length === 2, `two level lines on the console (got ${played.length})`)) {
    // The lines count worlds and levels from 0, as the desktop's do.
    check(played[0].world === 0 && played[0].level === 0 && played[1].world === 0,
      `the lines are World1's (world ${played[0].world}), the first one its first level (${played[0].level})`);
    check(played[1].level === nextLevel(played[0]),
      `the second line is the level the first one's result leads to (${played[1].level})`);
    check(played.every(line => ['won', 'lost'].includes(line.outcome) && line.bricks.length >= 1 &&
                               line.bricks.length === line.race.length && line.game_seconds > 0),
      `both levels were played to a result, with every slot's bricks (${played.map(l => l.outcome)})`);
  }
  await first.page.close();

  const again = await playToTheEnd('?autoplay&levels=1');
  const continued = levelLines(again.lines);
  if (check(continued.length === 1, `one level line after the reload (got ${continued.length})`) && played.length === 2)
    check(continued[0].world === played[1].world && continued[0].level === nextLevel(played[1]),
      `after the reload the game goes on from the saved progress (level ${continued[0].level}, ` +
      `expected ${nextLevel(played[1])})`);
  await again.page.close();

  // A finger on the lower part of the screen is the joystick: dragging it up runs forward.
  for (const viewport of [{width: 720, height: 1280, hasTouch: true, isMobile: true}, {width: 1280, height: 720, hasTouch: true}]) {
    const shape = `${viewport.width}x${viewport.height}`;
    const touched = await open('?seed=3', viewport);
    const position = () => touched.page.evaluate('[0, 1, 2].map(axis => Module._sw_player_coordinate(axis))');
    await touched.page.waitForFunction(
      'window.Module && Module._sw_player_coordinate && !isNaN(Module._sw_player_coordinate(0))',
      {timeout: kStartDeadlineMs, polling: 100});
    const cdp = await touched.page.createCDPSession();
    await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    const before = await position();
    const x = viewport.width / 2, y = viewport.height * 0.8;
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    await touch('touchStart', [{x, y, id: 1}]);
    for (let step = 1; step <= 30; ++step) {
      await touch('touchMove', [{x, y: y - 4 * step, id: 1}]);
      await new Promise(resolve => setTimeout(resolve, 100));
    }
    const during = await position();
    await touch('touchEnd', []);
    const moved = Math.hypot(during[0] - before[0], during[2] - before[2]);
    check(moved > 1, `${shape}: three seconds of a dragged finger move the character (${moved.toFixed(2)} m)`);

    const shot = await cdp.send('Page.captureScreenshot', {format: 'png'});
    const png = Buffer.from(shot.data, 'base64');
    writeFileSync(join(output, `browser-${shape}.png`), png);
    const image = decodePng(png);
    const counts = new Map();
    for (let i = 0; i < image.pixels.length; i += image.channels) {
      const key = (image.pixels[i] >> 4) << 8 | (image.pixels[i + 1] >> 4) << 4 | image.pixels[i + 2] >> 4;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const pixelCount = image.width * image.height, largest = Math.max(...counts.values());
    check(image.width === viewport.width && image.height === viewport.height, `${shape}: the screenshot covers the page`);
    check(counts.size >= 64 && largest / pixelCount < 0.8,
      `${shape}: the screenshot is a rendered scene (${counts.size} colours, the commonest on ` +
      `${(100 * largest / pixelCount).toFixed(0)}% of it)`);
    await touched.page.close();
  }
  const errors = [first, again].flatMap(run => run.lines.filter(line => line.startsWith('page error')));
  check(errors.length === 0, `no script errors on the page${errors.length ? ': ' + errors[0] : ''}`);
} catch (error) {
  check(false, 'the browser test ran to its end: ' + error.message);
} finally {
  await closeBrowser(browser);
  server.close();
  rmSync(profile, {recursive: true, force: true});
}
console.log(failures.length ? `browser test: ${failures.length} failed` : 'browser test: all passed');
process.exit(failures.length ? 1 : 0);
