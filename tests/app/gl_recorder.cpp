/*
 * Defines the GL, GLX and GLUT entry points so that each call becomes text in the global
 * glRecorder and nothing is drawn. Most of them turn their arguments into strings with name, text,
 * quoted or callbackName and hand these to record, which logs one line. Glyph calls go to
 * logCharacter instead, which holds characters back until another call, a change of font or a read
 * flushes them. Queries answer from the recorder's public fields, so a test sets those before it
 * runs the code that asks. The shared state has no lock, so calls must come from one thread.
 */
#include "gl_recorder.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <array>
#include <charconv>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "app.h"
#include "global.h"

GlRecorder glRecorder;

// An unfinished run of characters is dropped too, or it would surface in the next calls(). The
// version, screen and viewport answers stay as they are, so a test that changes them has to put
// them back.
void GlRecorder::clear() {
  entries.clear();
  drawnTexts.clear();
  pendingText.clear();
  pendingFont = nullptr;
}

std::vector<std::string> GlRecorder::calls() {
  // Characters drawn last, with no other call after them, are still pending here. Reading
  // therefore ends the run: more characters in the same font start a new line.
  flushText();
  return entries;
}

std::vector<std::string> GlRecorder::texts() {
  flushText();
  return drawnTexts;
}

void GlRecorder::log(std::string call) {
  // The pending run was drawn before this call, so it must enter the list first to keep the order.
  flushText();
  entries.push_back(std::move(call));
}

void GlRecorder::logCharacter(const void* font, int character) {
  if (font != pendingFont) {
    flushText();
  }
  pendingFont = font;
  pendingText += static_cast<char>(character);
}

// A null pendingFont means that no run is open, so a second flush adds nothing. The line is pushed
// directly because log would call back into this function while the run is still open.
void GlRecorder::flushText() {
  if (pendingFont == nullptr) {
    return;
  }
  // Fonts are told apart by address. Under X11 freeglut's constant is the address of
  // glutBitmapHelvetica18, defined below, so that variable's own null value does not matter.
  const char* fontName = pendingFont == GLUT_BITMAP_HELVETICA_18 ? "HELVETICA_18" : "other font";
  entries.push_back(std::string("glutBitmapCharacter(") + fontName + ", \"" + pendingText + "\")");
  drawnTexts.push_back(pendingText);
  pendingText.clear();
  pendingFont = nullptr;
}

namespace {

// Only exact values match, and a combined mask is not split: colour and depth bits together,
// 0x4000 | 0x100, come out as "0x4100".
std::string name(GLenum value) {
  static const std::pair<GLenum, const char*> kNames[] = {
      {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
      {GL_RED, "GL_RED"},
      {GL_FLOAT, "GL_FLOAT"},
      {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
      {GL_MODELVIEW, "GL_MODELVIEW"},
      {GL_POLYGON, "GL_POLYGON"},
      {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
      {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
      {GL_LINEAR, "GL_LINEAR"},
      {GL_VERSION, "GL_VERSION"},
      {GL_MAX_VIEWPORT_DIMS, "GL_MAX_VIEWPORT_DIMS"},
  };
  for (const auto& [known, text] : kNames) {
    if (known == value) {
      return text;
    }
  }
  std::ostringstream unknown;
  unknown << "0x" << std::hex << value;
  return unknown.str();
}

std::string name(GLint value) { return name(static_cast<GLenum>(value)); }

// The shortest decimal that reads back as the same float.
std::string text(float value) {
  // The shortest form of a float fits well within 32 characters, so the error code is not checked.
  // to_chars writes no terminator, hence the string is built from the two pointers.
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return {digits.data(), result.ptr};
}

std::string text(int value) { return std::to_string(value); }
std::string text(unsigned int value) { return std::to_string(value); }

std::string quoted(const std::string& words) {
  std::string result = "\"";
  result += words;
  result += '"';
  return result;
}

std::string join(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    // The separator depends on the text so far, which works because the helpers above give no
    // empty strings. An empty list yields "", so glEnd is logged as "glEnd()".
    joined += joined.empty() ? "" : ", ";
    joined += part;
  }
  return joined;
}

void record(const char* function, std::initializer_list<std::string> arguments) {
  glRecorder.log(std::string(function) + "(" + join(arguments) + ")");
}

// The parameter's signature picks the overload, and each one knows a single callback by its
// address.
std::string callbackName(void (*callback)()) { return callback == &onDisplay ? "onDisplay" : "other function"; }
std::string callbackName(void (*callback)(int)) { return callback == &onTimer ? "onTimer" : "other function"; }
std::string callbackName(void (*callback)(int, int)) { return callback == &onMotion ? "onMotion" : "other function"; }
std::string callbackName(void (*callback)(unsigned char, int, int)) {
  return callback == &onKeyboard ? "onKeyboard" : "other function";
}

}  // namespace

// GLUT.

void* glutBitmapHelvetica18 = nullptr;

void glutInitWindowPosition(int x, int y) { record("glutInitWindowPosition", {text(x), text(y)}); }
void glutInitWindowSize(int width, int height) { record("glutInitWindowSize", {text(width), text(height)}); }
void glutPositionWindow(int x, int y) { record("glutPositionWindow", {text(x), text(y)}); }
void glutReshapeWindow(int width, int height) { record("glutReshapeWindow", {text(width), text(height)}); }
// Unlike the real glutInit, this takes no options out of argv and leaves the count alone.
void glutInit(int* pargc, char** argv) {
  std::string words;
  for (int n = 0; n < *pargc; ++n) {
    words += n == 0 ? "" : " ";
    words += argv[n];
  }
  record("glutInit", {text(*pargc), quoted(words)});
}
void glutInitDisplayMode(unsigned int mode) {
  record("glutInitDisplayMode", {mode == (GLUT_RGB | GLUT_DOUBLE) ? "GLUT_RGB | GLUT_DOUBLE" : text(mode)});
}
int glutCreateWindow(const char* title) {
  record("glutCreateWindow", {quoted(title)});
  return 1;
}
void glutDisplayFunc(void (*callback)()) { record("glutDisplayFunc", {callbackName(callback)}); }
// The callback is named in the log but not kept, so no timer fires later; a test calls onTimer
// itself.
void glutTimerFunc(unsigned int time, void (*callback)(int), int value) {
  record("glutTimerFunc", {text(time), callbackName(callback), text(value)});
}
void glutMotionFunc(void (*callback)(int, int)) { record("glutMotionFunc", {callbackName(callback)}); }
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
  record("glutKeyboardFunc", {callbackName(callback)});
}
int glutGet(GLenum query) {
  if (query == GLUT_SCREEN_WIDTH || query == GLUT_SCREEN_HEIGHT) {
    const bool width = query == GLUT_SCREEN_WIDTH;
    record("glutGet", {width ? "GLUT_SCREEN_WIDTH" : "GLUT_SCREEN_HEIGHT"});
    return width ? glRecorder.screenWidth : glRecorder.screenHeight;
  }
  record("glutGet", {name(query)});
  return 0;
}
// Returns at once, so code after the main loop is reached in a test.
void glutMainLoop() { record("glutMainLoop", {}); }
void glutPostRedisplay() { record("glutPostRedisplay", {}); }
void glutSwapBuffers() { record("glutSwapBuffers", {}); }
void glutBitmapCharacter(void* font, int character) { glRecorder.logCharacter(font, character); }

// GLX: no X display, so the window code asks nothing of Xlib here.

Display* glXGetCurrentDisplay() {
  record("glXGetCurrentDisplay", {});
  return nullptr;
}
GLXDrawable glXGetCurrentDrawable() {
  record("glXGetCurrentDrawable", {});
  return 0;
}

// OpenGL.

const GLubyte* glGetString(GLenum which) {
  record("glGetString", {name(which)});
  // The pointer stays valid only until version is next modified. The same string answers whatever
  // is asked.
  return reinterpret_cast<const GLubyte*>(glRecorder.version.c_str());
}
void glGetIntegerv(GLenum pname, GLint* params) {
  record("glGetIntegerv", {name(pname)});
  // One int is written for other queries, but two for GL_MAX_VIEWPORT_DIMS, so the caller's array
  // must have room for both.
  params[0] = 0;
  if (pname == GL_MAX_VIEWPORT_DIMS) {
    params[0] = glRecorder.largestViewport;
    params[1] = glRecorder.largestViewport;
  }
}
void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  record("glClearColor", {text(red), text(green), text(blue), text(alpha)});
}
void glClear(GLbitfield mask) { record("glClear", {name(mask)}); }
void glEnable(GLenum capability) { record("glEnable", {name(capability)}); }
void glDisable(GLenum capability) { record("glDisable", {name(capability)}); }
void glGenTextures(GLsizei count, GLuint* textures) {
  for (GLsizei n = 0; n < count; ++n) {
    // Names are predictable and start from 7 on each call: a count of 3 gives 7, 8 and 9, while
    // the log shows just the first.
    textures[n] = 7U + static_cast<GLuint>(n);
  }
  record("glGenTextures", {text(count), "-> 7"});
}
void glBindTexture(GLenum target, GLuint texture) { record("glBindTexture", {name(target), text(texture)}); }
void glDeleteTextures(GLsizei count, const GLuint* textures) {
  // With a count of 0 the array is not read, as it may have no first element.
  record("glDeleteTextures", {text(count), count > 0 ? text(textures[0]) : "none"});
}
void glTexParameteri(GLenum target, GLenum parameter, GLint value) {
  record("glTexParameteri", {name(target), name(parameter), name(value)});
}
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels) {
  // Only the address is compared, with the start of the global v grid; the pixels themselves are
  // not read.
  const std::string source = pixels == simulation.v[0] ? "v" : "other pixels";
  record("glTexImage2D", {name(target), text(level), name(internalFormat), text(width), text(height), text(border),
                          name(format), name(type), source});
}
void glMatrixMode(GLenum mode) { record("glMatrixMode", {name(mode)}); }
void glLoadIdentity() { record("glLoadIdentity", {}); }
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { record("glColor3f", {text(red), text(green), text(blue)}); }
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  record("glColor4f", {text(red), text(green), text(blue), text(alpha)});
}
void glBegin(GLenum mode) { record("glBegin", {name(mode)}); }
void glEnd() { record("glEnd", {}); }
void glTexCoord2f(GLfloat s, GLfloat t) { record("glTexCoord2f", {text(s), text(t)}); }
void glVertex2f(GLfloat x, GLfloat y) { record("glVertex2f", {text(x), text(y)}); }
void glRasterPos3f(GLfloat x, GLfloat y, GLfloat z) { record("glRasterPos3f", {text(x), text(y), text(z)}); }
