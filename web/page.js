// Loads the program: the build with SIMD128 where the browser's engine
// validates it, the build without elsewhere; or says what is missing.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');

  function refuse(text) {
    message.textContent = text;
    message.hidden = false;
    canvas.hidden = true;
  }

  if (typeof WebAssembly !== 'object') {
    refuse('Morvane needs WebAssembly, which this browser does not run (or has turned off).');
    return;
  }
  if (!document.createElement('canvas').getContext('webgl2')) {
    refuse('Morvane needs WebGL 2, which this browser does not offer (or has turned off). ' +
      'Turning hardware acceleration on in the browser\'s settings may help.');
    return;
  }
  // The smallest module that uses a SIMD128 instruction (i8x16.splat).
  var simd = WebAssembly.validate(new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));

  window.Module = {canvas: canvas};
  var script = document.createElement('script');
  script.src = simd ? 'morvane-simd128.js' : 'morvane.js';
  script.onerror = function () {
    refuse('The program ' + script.src + ' could not be loaded.');
  };
  document.body.appendChild(script);
  // The keys act without a click on the canvas first.
  canvas.focus();
})();
