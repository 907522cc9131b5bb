// Joins the game to its page (index.html): the canvas, the loading bar, the saved progress on
// IndexedDB, sound after the first touch, vibration and the safe area. Linked in front of the
// game's own script.
Module.canvas = document.getElementById('canvas');

// Emscripten's loaders report "Downloading data... (done/total)"; the bar shows the share.
Module.setStatus = function (text) {
  const bar = document.getElementById('loading-bar');
  const parts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
  if (parts && bar) bar.style.width = (100 * Number(parts[1]) / Number(parts[2])).toFixed(1) + '%';
};

// Error lines stay at hand so the page can say why a run ended.
Module.errorLines = [];
Module.printErr = function (line) {
  console.error(line);
  Module.errorLines.push(line);
  if (Module.errorLines.length > 20) Module.errorLines.shift();
};

// The loading screen stays until the game has drawn its first frame.
Module.onFirstFrame = function () {
  Module.firstFrameMs = performance.now();
  const loading = document.getElementById('loading');
  if (loading) loading.style.display = 'none';
};

Module.onGameEnd = function (code) {
  Module.gameExitCode = code;
  if (Module.onPageGameEnd) Module.onPageGameEnd(code, Module.errorLines);
};

// The game's per-user folder (SDL's, at /libsdl) lives in IndexedDB: it is read back before the
// game starts, and every commit to the store copies it out again, one copy at a time.
const storeFolder = '/libsdl';
let storeSyncing = false;
let storeDirty = false;
Module.storeSynced = 0;
Module.syncStore = function () {
  if (storeSyncing) {
    storeDirty = true;
    return;
  }
  storeSyncing = true;
  FS.syncfs(false, function (error) {
    storeSyncing = false;
    if (error) console.error('stonewright: cannot save progress in this browser: ' + error);
    else Module.storeSynced += 1;
    if (storeDirty) {
      storeDirty = false;
      Module.syncStore();
    }
  });
};
// True while commits still wait to reach IndexedDB.
Module.storePending = function () {
  return storeSyncing || storeDirty;
};

// Without this a browser short of space may drop the progress with the rest of the site's data.
if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The game looks for a display the way it does on the desktop.
  ENV.SDL_VIDEODRIVER = 'emscripten';
  FS.mkdir(storeFolder);
  FS.mount(IDBFS, {}, storeFolder);
  addRunDependency('saved-progress');
  FS.syncfs(true, function (error) {
    if (error) console.error('stonewright: cannot read saved progress in this browser: ' + error);
    removeRunDependency('saved-progress');
  });
});

// Browsers keep sound off until the player touches the page: the first touch, click or key wakes
// SDL's audio context.
function wakeAudio() {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (context && context.state === 'suspended') context.resume();
}
for (const type of ['touchend', 'pointerup', 'keydown'])
  window.addEventListener(type, wakeAudio, {capture: true, passive: true});

// Vibration where the browser has it (the game calls this for its haptic effects).
Module.vibrate = function (milliseconds) {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
};

// The screen's safe area (CSS env(safe-area-inset-*)) in canvas pixels; side 0 left, 1 top,
// 2 right, 3 bottom. Measured again whenever the page changes size (a phone turning).
let safeAreaInsets = null;
function measureSafeArea() {
  const probe = document.getElementById('safe-area');
  const style = probe ? getComputedStyle(probe) : {};
  const ratio = window.devicePixelRatio || 1;
  safeAreaInsets = ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'].map(function (side) {
    return Math.round((parseFloat(style[side]) || 0) * ratio);
  });
}
window.addEventListener('resize', measureSafeArea);
Module.safeAreaInset = function (side) {
  if (!safeAreaInsets) measureSafeArea();
  return safeAreaInsets[side];
};

// A phone may drop a hidden tab without warning: what is not yet in IndexedDB goes there now.
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && Module.storePending()) Module.syncStore();
});
