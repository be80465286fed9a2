// The page around the game: loads mtb.js, keeps the data directory in the browser's storage, and
// either runs one mtb command from the address (index.html?cmd=race&level=1&json, for tests and
// bug reports) and prints its output, or plays the game in the canvas.
'use strict';

// "?cmd=race&level=1&json" -> ["race", "--level", "1", "--json"]. cmd may hold a whole command
// line ("cmd=race%20--level%201"); every other parameter becomes --name [value], in order.
function mtbCommandLine(search) {
  var params = new URLSearchParams(search);
  if (!params.has('cmd')) return null;
  var words = [];
  params.forEach(function (value, name) {
    if (name === 'cmd') {
      value.split(/\s+/).filter(Boolean).forEach(function (word) { words.push(word); });
    } else {
      words.push('--' + name);
      if (value !== '') words.push(value);
    }
  });
  return words;
}

// SDL's browser audio (Debian's SDL 2.26) calls this helper of newer emscriptens, which Debian's
// 3.1.6 lacks: the context resumes on the first touch, click or key, as browsers require.
function autoResumeAudioContext(context) {
  var events = ['touchstart', 'touchend', 'mousedown', 'keydown'];
  var resume = function () {
    if (context.state === 'suspended') context.resume();
    if (context.state !== 'suspended') events.forEach(function (name) { window.removeEventListener(name, resume, true); });
  };
  events.forEach(function (name) { window.addEventListener(name, resume, true); });
}

// Without cmd the page plays the game; its parameters are mtb play's options
// ("?level=1&touch" plays level 1 with the on-screen driving buttons). A touch screen (a phone's
// browser) gets the driving buttons without asking.
function mtbPlayCommandLine(search) {
  var params = new URLSearchParams(search);
  var words = [];
  params.forEach(function (value, name) {
    words.push('--' + name);
    if (value !== '') words.push(value);
  });
  var touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  if (touchScreen && !params.has('touch')) words.push('--touch');
  return words.length ? ['play'].concat(words) : [];
}

var mtbPage = (function () {
  var args = mtbCommandLine(window.location.search);
  var output = document.getElementById('output');
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');
  var dataDir = '/data';
  var ready = false;  // the runtime is up

  function show(text, stream) {
    var line = document.createElement('span');
    if (stream === 'stderr') line.className = 'stderr';
    line.textContent = text + '\n';
    output.appendChild(line);
  }

  function storageIdle() {
    var sync = Module.mtbStorageSync;
    if (!sync || !sync.running) return Promise.resolve();
    return new Promise(function (resolve) { sync.waiting.push(resolve); });
  }

  // The command runs through ccall's async mode (the build has ASYNCIFY): while it waits on the
  // browser (a web answer) it hands the main thread back, and the promise resolves at its end.
  function runCommand() {
    status.hidden = true;
    output.hidden = false;
    var started = performance.now();
    Module.mtbCommandRunning = true;
    var ended = function (code) {
      Module.mtbCommandRunning = false;
      window.mtbWallMs = performance.now() - started;
      // "exit N" only once every save of the run is in the browser's storage, so a reload after
      // it sees them.
      storageIdle().then(function () {
        window.mtbExitCode = code;
        console.log('exit ' + code);
        show('exit ' + code);
      });
    };
    new Promise(function (resolve) {
      resolve(Module.ccall('MtbRunCommand', 'number', ['string'], [args.join('\x1f')], { async: true }));
    }).then(ended, function (error) {
      if (error && error.name === 'ExitStatus') return ended(error.status);
      console.error('mtb: ' + error);
      show('mtb: ' + error, 'stderr');
      ended(70);
    });
  }

  function mountData() {
    Module.FS.mkdir(dataDir);
    Module.FS.mount(Module.IDBFS, {}, dataDir);
    Module.ENV.MTB_DATA_DIR = dataDir;
    Module.addRunDependency('mtb-data');
    Module.FS.syncfs(true, function (error) {
      if (error) console.warn('warning: the data directory could not be read from the browser\'s storage: ' + error);
      Module.removeRunDependency('mtb-data');
    });
  }

  // A hidden tab pauses the game as a phone's background does; showing it again resumes it.
  function followVisibility() {
    document.addEventListener('visibilitychange', function () {
      if (Module._MtbPageVisibility) Module._MtbPageVisibility(document.hidden ? 0 : 1);
    });
  }

  // The game's window follows the page's size (the game sizes the canvas's drawing buffer in
  // device pixels from it, so a phone's screen is drawn at its own resolution).
  function followSize() {
    var resize = function () {
      if (Module._MtbPageResized) Module._MtbPageResized(window.innerWidth, window.innerHeight);
    };
    window.addEventListener('resize', resize);
    if (window.matchMedia) {
      // A change of device pixel ratio (zoom, moving to another screen) fires no resize.
      var watchRatio = function () {
        window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
          .addEventListener('change', function () { resize(); watchRatio(); }, { once: true });
      };
      watchRatio();
    }
    Module.mtbFollowSize = resize;  // the game calls it once its window exists
  }

  // Says on the page why nothing can run, instead of "Loading…" for ever.
  function stop(reason) {
    canvas.hidden = true;
    status.hidden = false;
    status.textContent = reason;
    console.error('mtb: ' + reason);
  }

  function startGame() {
    ready = true;
    // A separate canvas, so the game's own keeps the context attributes SDL asks for.
    if (!document.createElement('canvas').getContext('webgl2')) {
      stop('This browser cannot draw the game: it has no WebGL 2.');
      return;
    }
    status.hidden = true;
    canvas.hidden = false;
    followVisibility();
    followSize();
    canvas.focus();
    var code = Module.callMain(mtbPlayCommandLine(window.location.search));
    // The game keeps running on the browser's frames (it sets mtbPlaying); a build or a start
    // that ended at once has something to say instead.
    if (!Module.mtbPlaying) {
      canvas.hidden = true;
      output.hidden = false;
      show('exit ' + code);
    }
  }

  // For tests and bug reports from the console: the active scene, where a control is in CSS
  // pixels ({x, y}, or null when it is not there), and the bike being ridden.
  function scene() {
    return ready ? Module.ccall('MtbActiveScene', 'string', [], []) : '';
  }
  function controlCentre(path) {
    var where = ready ? Module.ccall('MtbControlCentre', 'string', ['string'], [path]) : '';
    if (!where) return null;
    var xy = where.split(' ').map(Number);
    return { x: xy[0], y: xy[1] };
  }

  // The ridden bike of the race being played: {speed (km/h), yaw (degrees), pedal and steer (its
  // controls, -1…1)}, or null.
  function bike() {
    var state = ready ? Module.ccall('MtbPlayerBike', 'string', [], []) : '';
    if (!state) return null;
    var values = state.split(' ').map(Number);
    return { speed: values[0], yaw: values[1], pedal: values[2], steer: values[3] };
  }

  if (typeof WebAssembly !== 'object') {
    setTimeout(function () { stop('This browser cannot run the game: it has no WebAssembly.'); }, 0);
  }

  return { args: args, startGame: startGame, stop: stop, scene: scene, controlCentre: controlCentre, bike: bike, show: show,
           runCommand: runCommand, mountData: mountData, canvas: canvas, status: status, storageIdle: storageIdle };
})();

var Module = {
  canvas: mtbPage.canvas,
  preRun: [mtbPage.mountData],
  print: function (text) {
    console.log(text);
    mtbPage.show(text, 'stdout');
  },
  printErr: function (text) {
    console.error(text);
    mtbPage.show(text, 'stderr');
  },
  onAbort: function (what) {
    mtbPage.stop('The game stopped: ' + what);
    if (mtbPage.args) window.mtbExitCode = 70;  // a command that aborts still ends with a code
  },
  setStatus: function (text) {
    if (text) mtbPage.status.textContent = text;
  },
  onRuntimeInitialized: function () {
    if (mtbPage.args) {
      // Let the page show the output area before the command takes the main thread.
      setTimeout(mtbPage.runCommand, 0);
    } else {
      mtbPage.startGame();
    }
  },
};
