// What the app needs of fixed-function OpenGL and GLUT that Emscripten's
// GLUT and WebGL 2 lack or do otherwise than the desktop, on top of the
// WebGL 2 context that Emscripten's glutCreateWindow makes on
// Module.canvas. It keeps to what Emscripten documents for libraries: the
// canvas, the heap views and the program's exported functions.
//
// - The texture: glTexImage2D of GL_RED floats, which WebGL 2 refuses, is
//   stored as the 8-bit red level the desktop's window holds: v clamped to
//   [0, 1] (0 for NaN), times 255 in single precision, rounded.
// - Immediate mode: glBegin(GL_POLYGON) ... glEnd as a triangle fan, with
//   the current colour, and the texture modulating it where GL_TEXTURE_2D
//   is enabled (the default environment, GL_MODULATE). Both matrices stay
//   the identity in the app, so vertices are device coordinates.
// - Bitmap text: glRasterPos3f and glutBitmapCharacter, each glyph drawn
//   with the colour current at the raster position, its baseline there,
//   and advancing it. The lines drawn in a frame are also written into the
//   page's #overlay-text, which screen readers read in place of the canvas.
// - Input: drags on the canvas with any button, reported at the pointer's
//   current position and captured outside the canvas as a window grab
//   would; and typed characters, not key codes, so Shift+1 is "!".
//
// - The timer: a tick due while the page is hidden waits until it is shown.
//
// glutTimerFunc, glEnable, glDisable and glTexImage2D take the place of
// Emscripten's own (WebGL 2 has no GL_TEXTURE_2D to enable, and refuses
// GL_RED floats); no function here gives a signature, so those keep
// Emscripten's.
var MorvaneGl = {
  $MORVANE_GL: {
    textureEnabled: false,
    colour: [1, 1, 1, 1],
    vertices: [],
    texCoord: [0, 0],
    raster: null,
    lines: [],
    linesPending: false,
    gl: null,
    program: null,
    locations: null,
    buffer: null,
    vertexArray: null,
    glyphs: {},

    context: function() {
      if (!MORVANE_GL.gl) {
        // The context glutCreateWindow made: asking the canvas again for
        // the same kind returns it.
        var gl = Module['canvas'].getContext('webgl2');
        var compile = function(type, source) {
          var shader = gl.createShader(type);
          gl.shaderSource(shader, source);
          gl.compileShader(shader);
          return shader;
        };
        var program = gl.createProgram();
        gl.attachShader(program, compile(gl.VERTEX_SHADER, '#version 300 es\n' +
          'in vec2 position; in vec2 texCoord; out vec2 st;\n' +
          'void main() { st = texCoord; gl_Position = vec4(position, 0.0, 1.0); }\n'));
        // mode 0: the colour alone; 1: modulated by the red texture; 2: a
        // glyph, the colour where the glyph's coverage reaches half.
        gl.attachShader(program, compile(gl.FRAGMENT_SHADER, '#version 300 es\n' +
          'precision highp float; in vec2 st; uniform vec4 colour; uniform int mode;\n' +
          'uniform sampler2D field; uniform sampler2D glyph; out vec4 fragment;\n' +
          'void main() {\n' +
          '  if (mode == 1) { fragment = colour * texture(field, st); }\n' +
          '  else if (mode == 2) { if (texture(glyph, st).a < 0.5) discard; fragment = colour; }\n' +
          '  else { fragment = colour; }\n' +
          '}\n'));
        gl.linkProgram(program);
        MORVANE_GL.locations = {
          position: gl.getAttribLocation(program, 'position'),
          texCoord: gl.getAttribLocation(program, 'texCoord'),
          colour: gl.getUniformLocation(program, 'colour'),
          mode: gl.getUniformLocation(program, 'mode'),
          field: gl.getUniformLocation(program, 'field'),
          glyph: gl.getUniformLocation(program, 'glyph'),
        };
        MORVANE_GL.buffer = gl.createBuffer();
        MORVANE_GL.vertexArray = gl.createVertexArray();
        MORVANE_GL.program = program;
        MORVANE_GL.gl = gl;
      }
      return MORVANE_GL.gl;
    },

    // Draws a triangle fan of [x, y, s, t] vertices in device coordinates.
    draw: function(vertices, mode, colour) {
      var gl = MORVANE_GL.context();
      var where = MORVANE_GL.locations;
      var previousProgram = gl.getParameter(gl.CURRENT_PROGRAM);
      // The viewport on the whole canvas, as GLUT's default reshape keeps
      // it on the whole window.
      gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
      gl.useProgram(MORVANE_GL.program);
      gl.bindVertexArray(MORVANE_GL.vertexArray);
      gl.bindBuffer(gl.ARRAY_BUFFER, MORVANE_GL.buffer);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(vertices), gl.STREAM_DRAW);
      gl.enableVertexAttribArray(where.position);
      gl.vertexAttribPointer(where.position, 2, gl.FLOAT, false, 16, 0);
      gl.enableVertexAttribArray(where.texCoord);
      gl.vertexAttribPointer(where.texCoord, 2, gl.FLOAT, false, 16, 8);
      gl.uniform4fv(where.colour, colour);
      gl.uniform1i(where.mode, mode);
      gl.uniform1i(where.field, 0);
      gl.uniform1i(where.glyph, 1);
      gl.drawArrays(gl.TRIANGLE_FAN, 0, vertices.length / 4);
      gl.bindVertexArray(null);
      gl.useProgram(previousProgram);
    },

    // A glyph's coverage as a texture on unit 1, so that the field's
    // binding on unit 0 stays as the app made it; made once per character.
    glyph: function(code, scale) {
      var key = code + '@' + scale;
      var glyph = MORVANE_GL.glyphs[key];
      if (glyph) {
        return glyph;
      }
      var gl = MORVANE_GL.context();
      var size = 18 * scale;
      var font = size + 'px Helvetica, Arial, "Liberation Sans", "DejaVu Sans", sans-serif';
      var canvas = document.createElement('canvas');
      var text = canvas.getContext('2d');
      text.font = font;
      var metrics = text.measureText(String.fromCharCode(code));
      var advance = Math.round(metrics.width);
      var ascent = Math.ceil(size);
      var descent = Math.ceil(size * 0.3);
      canvas.width = Math.max(advance, 1) + 2;
      canvas.height = ascent + descent;
      text.font = font;
      text.textBaseline = 'alphabetic';
      text.fillStyle = '#fff';
      text.fillText(String.fromCharCode(code), 0, ascent);
      var texture = gl.createTexture();
      gl.activeTexture(gl.TEXTURE1);
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, canvas);
      gl.activeTexture(gl.TEXTURE0);
      glyph = {texture: texture, width: canvas.width, height: canvas.height, ascent: ascent, advance: advance};
      MORVANE_GL.glyphs[key] = glyph;
      return glyph;
    },

    // Runs run now, or once the page is shown again if it is hidden.
    whenShown: function(run) {
      if (!document.hidden) {
        run();
        return;
      }
      var shown = function() {
        if (!document.hidden) {
          document.removeEventListener('visibilitychange', shown);
          run();
        }
      };
      document.addEventListener('visibilitychange', shown);
    },

    // The frame's lines of text, written into the page once the frame is
    // drawn: a microtask runs after the display callback returns.
    mirror: function() {
      if (MORVANE_GL.linesPending) {
        return;
      }
      MORVANE_GL.linesPending = true;
      Promise.resolve().then(function() {
        MORVANE_GL.linesPending = false;
        var text = MORVANE_GL.lines.join('\n');
        MORVANE_GL.lines = [];
        var element = document.getElementById('overlay-text');
        if (element && element.textContent !== text) {
          element.textContent = text;
        }
      });
    },
  },

  // As Emscripten's, but a tick that falls due while the page is hidden
  // waits until it is shown: browsers run the timers of hidden pages now
  // and then and draw none of their frames, and the model would go on
  // unseen.
  glutTimerFunc__deps: ['$MORVANE_GL'],
  glutTimerFunc: function(time, func, value) {
    setTimeout(function() {
      MORVANE_GL.whenShown(function() {
        {{{ makeDynCall('vi', 'func') }}}(value);
      });
    }, time);
  },

  glEnable__deps: ['$MORVANE_GL'],
  glEnable: function(cap) {
    if (cap === 0x0DE1 /* GL_TEXTURE_2D */) {
      MORVANE_GL.textureEnabled = true;
    } else {
      MORVANE_GL.context().enable(cap);
    }
  },

  glDisable__deps: ['$MORVANE_GL'],
  glDisable: function(cap) {
    if (cap === 0x0DE1 /* GL_TEXTURE_2D */) {
      MORVANE_GL.textureEnabled = false;
    } else {
      MORVANE_GL.context().disable(cap);
    }
  },

  // The app sets both matrices to nothing but the identity, which is what
  // the drawing here assumes.
  glMatrixMode: function(mode) {},
  glLoadIdentity: function() {},

  glColor3f__deps: ['$MORVANE_GL'],
  glColor3f: function(r, g, b) {
    MORVANE_GL.colour = [r, g, b, 1];
  },

  glColor4f__deps: ['$MORVANE_GL'],
  glColor4f: function(r, g, b, a) {
    MORVANE_GL.colour = [r, g, b, a];
  },

  glTexImage2D__deps: ['$MORVANE_GL'],
  glTexImage2D: function(target, level, internalFormat, width, height, border, format, type, pixels) {
    var gl = MORVANE_GL.context();
    if (internalFormat !== 0x1903 /* GL_RED */ || format !== 0x1903 || type !== 0x1406 /* GL_FLOAT */) {
      throw new Error('morvane_gl.js: glTexImage2D takes GL_RED floats only');
    }
    var count = width * height;
    var floats = HEAPF32.subarray(pixels >> 2, (pixels >> 2) + count);
    var levels = new Uint8Array(count);
    for (var n = 0; n < count; ++n) {
      var v = floats[n];
      levels[n] = v > 0 ? (v < 1 ? Math.round(Math.fround(v * 255)) : 255) : 0;
    }
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.texImage2D(target, level, gl.R8, width, height, border, gl.RED, gl.UNSIGNED_BYTE, levels);
  },

  glBegin__deps: ['$MORVANE_GL'],
  glBegin: function(mode) {
    if (mode !== 9 /* GL_POLYGON */) {
      throw new Error('morvane_gl.js: glBegin draws GL_POLYGON only');
    }
    MORVANE_GL.vertices = [];
  },

  glTexCoord2f__deps: ['$MORVANE_GL'],
  glTexCoord2f: function(s, t) {
    MORVANE_GL.texCoord = [s, t];
  },

  glVertex2f__deps: ['$MORVANE_GL'],
  glVertex2f: function(x, y) {
    MORVANE_GL.vertices.push(x, y, MORVANE_GL.texCoord[0], MORVANE_GL.texCoord[1]);
  },

  glEnd__deps: ['$MORVANE_GL'],
  glEnd: function() {
    MORVANE_GL.draw(MORVANE_GL.vertices, MORVANE_GL.textureEnabled ? 1 : 0, MORVANE_GL.colour);
    MORVANE_GL.vertices = [];
  },

  // The raster position takes the current colour; the position is kept in
  // device coordinates, as both matrices are the identity.
  glRasterPos3f__deps: ['$MORVANE_GL'],
  glRasterPos3f: function(x, y, z) {
    MORVANE_GL.raster = {x: x, y: y, colour: MORVANE_GL.colour.slice()};
    MORVANE_GL.lines.push('');
    MORVANE_GL.mirror();
  },

  glutBitmapCharacter__deps: ['$MORVANE_GL'],
  glutBitmapCharacter: function(font, character) {
    var raster = MORVANE_GL.raster;
    if (!raster) {
      return;
    }
    var gl = MORVANE_GL.context();
    var width = gl.drawingBufferWidth;
    var height = gl.drawingBufferHeight;
    // Glyphs in device pixels: 18 CSS pixels high, whatever the density.
    var scale = Math.max(1, Math.round(width / 600));
    var glyph = MORVANE_GL.glyph(character, scale);
    // The raster position to whole device pixels from the top left, the
    // glyph's baseline on it.
    var left = Math.round((raster.x + 1) / 2 * width);
    var baseline = Math.round((1 - raster.y) / 2 * height);
    var top = baseline - glyph.ascent;
    var toX = function(px) { return px / width * 2 - 1; };
    var toY = function(px) { return 1 - px / height * 2; };
    var x0 = toX(left);
    var x1 = toX(left + glyph.width);
    var y0 = toY(top);
    var y1 = toY(top + glyph.height);
    gl.activeTexture(gl.TEXTURE1);
    gl.bindTexture(gl.TEXTURE_2D, glyph.texture);
    gl.activeTexture(gl.TEXTURE0);
    MORVANE_GL.draw([x0, y0, 0, 0, x0, y1, 0, 1, x1, y1, 1, 1, x1, y0, 1, 0], 2, raster.colour);
    raster.x += glyph.advance / width * 2;
    var lines = MORVANE_GL.lines;
    lines[lines.length - 1] += String.fromCharCode(character);
  },

  morvaneWebListen__deps: ['$MORVANE_GL'],
  morvaneWebListen: function() {
    var canvas = Module['canvas'];
    var dragging = {};
    var report = function(event) {
      var box = canvas.getBoundingClientRect();
      Module['_morvaneWebMotion'](Math.floor(event.clientX - box.left), Math.floor(event.clientY - box.top));
    };
    canvas.addEventListener('pointerdown', function(event) {
      dragging[event.pointerId] = true;
      canvas.setPointerCapture(event.pointerId);
      canvas.focus();
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', function(event) {
      if (dragging[event.pointerId] && event.buttons !== 0) {
        // The browser hands on the moves since the last frame as one
        // event; each is a motion, as the desktop reports every one.
        var moves = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
        (moves.length > 0 ? moves : [event]).forEach(report);
      }
    });
    var release = function(event) {
      delete dragging[event.pointerId];
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
    canvas.addEventListener('keydown', function(event) {
      // A character typed with Ctrl, Alt or Meta is a shortcut of the
      // browser's, not a key of the model's.
      if (event.ctrlKey || event.altKey || event.metaKey || event.key.length !== 1) {
        return;
      }
      var code = event.key.charCodeAt(0);
      if (code < 256) {
        Module['_morvaneWebKey'](code);
        event.preventDefault();
      }
    });
  },
};

autoAddDeps(MorvaneGl, '$MORVANE_GL');
mergeInto(LibraryManager.library, MorvaneGl);
