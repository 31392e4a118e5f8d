// Under node the game's tools and tests see the environment node was
// given, as a native program would (HOME, XDG folders, TAZU_FONT_DIR).
// Old-style script: emscripten's optimiser reads it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.keys(process.env).forEach(function (name) { ENV[name] = process.env[name]; });
});
