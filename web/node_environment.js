// Emscripten's runtime gives a program an environment of its own (ENV, as
// its documentation says to set it); a test program under node takes
// node's, so that ctest's settings reach it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  Object.assign(ENV, process.env);
});
