/*
 * Drives an application from a text script of commands such as Keypress(a), one step per call. The
 * reader keeps its own copy of the text, nextCommand cuts the next name and argument out of it in
 * place, and runNextStep looks the name up in the table that addCommands filled. The functions
 * found there change input state or settings on the application, or run its update, render or
 * frame. runScriptedFrame is the entry for a turn: it counts the turn first, then takes one step.
 */
#include "Kavex/Framework/PTestScript.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PFrameClock.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/RegularFile.h"

// What the commands change inside the application.
struct PTestScriptAccess {
  // A step of 0 or less selects real time. With the clock at 100 and a running time of 30, the
  // start time becomes 70, so the time elapsed since the start is again 30.
  static void setTimestep(PApplication& app, float step) {
    app.setFixedTimeStep(step);
    // Back to real time without a jump in the running time.
    if (!(step > 0.0f)) app.m_startTime = FrameClock().now() - app.m_time;
  }
  // countTurn has already counted this turn, so after a successful frame one is taken off again;
  // otherwise a turn that runs a frame would count twice.
  static PResult scriptedFrame(PApplication& app) {
    app.m_resizePending = false;
    PResult result = app.runApplicationFrame();
    if (result == PE_NOERROR) --app.m_frameCount;
    return result;
  }
  // The first turn sizes the application before anything runs. If that fails the count stays 0,
  // and the next turn tries the resize again.
  static PResult countTurn(PApplication& app) {
    if (app.m_frameCount == 0) {
      PResult result = app.resize();
      if (result != PE_NOERROR) return result;
    }
    ++app.m_frameCount;
    return PE_NOERROR;
  }
};

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The script's own text in a message: all of it that the log's line can
// hold, bytes outside printable ASCII escaped.
std::string quoted(std::string_view text) { return kxplat::QuotedInput(text, PTTYCallback::kPrintfBufferSize); }

std::string beforeComma(const char* argument) {
  const char* comma = strchr(argument, ',');
  return comma ? std::string(argument, static_cast<size_t>(comma - argument)) : std::string(argument);
}

PResult runFrame(PApplication* app, const char*) {
  return app ? PTestScriptAccess::scriptedFrame(*app) : PE_NOT_INITIALIZED;
}

PResult timestep(PApplication* app, const char* argument) {
  if (!app) return PE_NOERROR;
  float step = 0.0f;
  // Missing or unreadable text gives 0, which setTimestep takes as real time.
  if (!argument || sscanf(argument, "%f", &step) != 1) step = 0.0f;
  // A step that is no finite number (inf, nan, or beyond a float, as 1e308)
  // would make every later time and rate inf or nan: refused, the run ends.
  if (std::isnan(step) || std::isinf(step)) {
    PTTYCallback::Printf(2, "Timestep(%s) refused: the step is not a finite number of seconds\n",
                         kxplat::QuotedInput(argument ? argument : "").c_str());
    return PE_INSUFFICIENT_DATA;
  }
  PTestScriptAccess::setTimestep(*app, step);
  return PE_NOERROR;
}

PResult framerate(PApplication* app, const char* argument) {
  if (!app) return PE_NOERROR;
  std::string label = beforeComma(argument ? argument : "");
  PTTYCallback::Printf(2, "Framerate:%s: %f %d\n", label.c_str(), static_cast<double>(app->getFramerate()),
                       app->getFrameCount());
  return PE_NOERROR;
}

PResult nothing(PApplication*, const char*) { return PE_NOERROR; }

PResult renderFrame(PApplication* app, const char* argument) {
  if (!app) return PE_NOERROR;
  PResult result = app->render();
  if (result != PE_NOERROR) return result;
  if (argument && *argument) {
    std::string path = beforeComma(argument);
    if (!path.empty()) return app->screenshot(path.c_str());
  }
  return PE_NOERROR;
}

PInputKeyboardDevice* keyboard0(PApplication* app) { return app ? app->m_inputMapper.keyboard(0) : nullptr; }

// Key latch of the argument's first character on keyboard 0, or null.
uint8_t* keyLatch(PApplication* app, const char* argument) {
  PInputKeyboardDevice* keyboard = keyboard0(app);
  if (!keyboard || !argument || !*argument) return nullptr;
  // Only the first character counts, and 0 means it has no key. The latches are indexed from
  // kFirstKey, hence the subtraction below.
  int32_t key = KeySemanticForCharacter(static_cast<unsigned char>(argument[0]));
  if (key == 0) return nullptr;
  return &keyboard->m_latchedKeys[key - PInputKeyboardDevice::kFirstKey];
}

// The latch is held through one update and then cleared, so that update sees the key down; KeyDown
// leaves it set until a KeyUp.
PResult keypress(PApplication* app, const char* argument) {
  uint8_t* latch = keyLatch(app, argument);
  if (!latch) return PE_NOERROR;
  *latch = 1;
  PResult result = app->update();
  if (result != PE_NOERROR) return result;
  *latch = 0;
  return PE_NOERROR;
}

PResult keyDown(PApplication* app, const char* argument) {
  if (uint8_t* latch = keyLatch(app, argument)) *latch = 1;
  return PE_NOERROR;
}

PResult keyUp(PApplication* app, const char* argument) {
  if (uint8_t* latch = keyLatch(app, argument)) *latch = 0;
  return PE_NOERROR;
}

// Joypad 0's raw state of the named button, or null (unknown names print
// a line).
uint8_t* buttonState(PApplication* app, const char* argument) {
  PInputJoypadDevice* pad = app ? app->m_inputMapper.joypad(0) : nullptr;
  if (!pad) return nullptr;
  int32_t index = PTestScript::ButtonIndexForName(argument);
  if (index < 0) {
    PTTYCallback::Printf(2, "Unrecognised argument '%s' passed to Buttonpress()\n",
                         quoted(argument ? argument : "").c_str());
    return nullptr;
  }
  return &pad->m_buttons[index];
}

PResult buttonpress(PApplication* app, const char* argument) {
  uint8_t* state = buttonState(app, argument);
  if (!state) return PE_NOERROR;
  *state = 1;
  PResult result = app->update();
  if (result != PE_NOERROR) return result;
  *state = 0;
  return PE_NOERROR;
}

PResult buttonDown(PApplication* app, const char* argument) {
  if (uint8_t* state = buttonState(app, argument)) *state = 1;
  return PE_NOERROR;
}

PResult buttonUp(PApplication* app, const char* argument) {
  if (uint8_t* state = buttonState(app, argument)) *state = 0;
  return PE_NOERROR;
}

PResult mousepress(PApplication* app, const char* argument) {
  if (!app || !argument) return PE_NOERROR;
  int x = 0, y = 0;
  if (sscanf(argument, "%d,%d", &x, &y) != 2) return PE_NOERROR;  // no position, no press
  PInputMapper& mapper = app->m_inputMapper;
  mapper.m_leftDown = true;
  mapper.m_pointerMoved = true;
  mapper.m_pointerX = x;
  mapper.m_pointerY = y;
  // Zero deltas keep the jump to the new position from being read as mouse movement.
  mapper.m_deltaX = 0;
  mapper.m_deltaY = 0;
  PResult result = app->update();
  mapper.m_leftDown = false;
  return result;
}

PResult quit(PApplication* app, const char*) {
  if (app) app->setQuitRequested(true);
  return PE_NOERROR;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader

PTestScriptReader::PTestScriptReader(const char* path) {
  // The open never waits (a FIFO under the name), and only a regular file
  // within the bound is read (not a folder, nor "/dev/zero" until memory ends).
  std::string text, error;
  if (!path || !kxplat::ReadRegularFile(path, text, kxplat::kMaxRegularFileBytes, &error)) {
    PTTYCallback::Printf(1, "Unable to get open reader stream to file '%s'", kxplat::QuotedName(path ? path : "").c_str());
    return;
  }
  // An empty file is a script too: its first step finds no command.
  take(text.data(), static_cast<uint32_t>(text.size()));
}

PTestScriptReader::PTestScriptReader(const char* text, uint32_t length) { take(text, length); }

void PTestScriptReader::take(const char* text, uint32_t length) {
  // One extra byte holds the terminator, so the text ends as a string and an empty script still
  // has a first byte to point at. The copy has to be writable, since nextCommand writes zeros into
  // it.
  if (!text || m_bytes.resize(length + 1) != PE_NOERROR) return;
  memcpy(&m_bytes[0], text, length);
  m_bytes[length] = 0;
  m_data = reinterpret_cast<char*>(&m_bytes[0]);
  m_cursor = m_data;
  m_end = m_data + length;
}

char* PTestScriptReader::findByte(char c) const {
  if (!m_cursor || m_cursor >= m_end) return nullptr;
  return static_cast<char*>(memchr(m_cursor, c, static_cast<size_t>(m_end - m_cursor)));
}

// ---------------------------------------------------------------------------
// Script

PTestScript::PTestScript(PApplication* application, const char* path)
    : PTestScriptReader(path), m_application(application) {
  addCommands();
}

PTestScript::PTestScript(PApplication* application, const char* text, uint32_t length)
    : PTestScriptReader(text, length), m_application(application) {
  addCommands();
}

void PTestScript::addCommand(const char* name, CommandFunction function) {
  Command c{function, {}};
  snprintf(c.name, sizeof(c.name), "%s", name);
  m_commands.push_back(c);
}

void PTestScript::addCommands() {
  addCommand("Frames", runFrame);
  addCommand("Timestep", timestep);
  addCommand("Framerate", framerate);
  addCommand("MinFramerate", nothing);
  addCommand("RenderFrame", renderFrame);
  addCommand("Keypress", keypress);
  addCommand("KeyDown", keyDown);
  addCommand("KeyUp", keyUp);
  addCommand("Buttonpress", buttonpress);
  addCommand("ButtonDown", buttonDown);
  addCommand("ButtonUp", buttonUp);
  addCommand("Mousepress", mousepress);
  addCommand("Quit", quit);
}

// The index addresses the pad's raw button array. Case is ignored, so "start" gives 9; null or an
// unlisted name gives -1, which buttonState reports.
int32_t PTestScript::ButtonIndexForName(const char* name) {
  static const struct {
    const char* name;
    int32_t index;
  } kButtons[] = {{"Square", 0}, {"Cross", 1}, {"Circle", 2}, {"Triangle", 3}, {"Select", 8},
                  {"Start", 9},  {"Up", 12},   {"Right", 13}, {"Down", 14},    {"Left", 15}};
  if (!name) return -1;
  for (const auto& b : kButtons)
    if (strcasecmp(b.name, name) == 0) return b.index;
  return -1;
}

// From "Keypress(a) Quit()" the first call yields "Keypress" and "a" and leaves the cursor on the
// space; the second yields "Quit" and an empty argument. Both pointers lie in the reader's buffer
// and must not outlive it.
bool PTestScript::nextCommand(char*& name, char*& argument) {
  name = argument = nullptr;
  if (!m_cursor) return false;
  for (;;) {
    while (m_cursor < m_end && isSpace(*m_cursor)) ++m_cursor;
    // A comment runs to the end of its line, or to the end of the text on the last one; the loop
    // then skips white space again, so several comments in a row work.
    if (m_cursor < m_end && *m_cursor == '#') {
      char* lineEnd = findLineEnd();
      m_cursor = lineEnd ? lineEnd : m_end;
      continue;
    }
    break;
  }
  if (m_cursor >= m_end) return false;
  char* start = m_cursor;
  size_t span = static_cast<size_t>(m_end - start);
  // Both searches run over the whole rest of the text, not the line, so a stray bracket can meet
  // one of a later command: "Quit) Frames(2)" finds its ")" before any "(" and is refused below as
  // badly formed.
  char* open = static_cast<char*>(memchr(start, '(', span));
  char* close = static_cast<char*>(memchr(start, ')', span));
  // Text without a ")", or a ")" with no "(" anywhere, ends the script
  // silently.
  if (!close || !open) {
    m_cursor = m_end;
    return false;
  }
  // Anything stuck to the closing bracket is dropped up to the next white space, as the ";" in
  // "Quit();".
  char* after = close + 1;
  while (after < m_end && !isSpace(*after)) ++after;
  m_cursor = after;
  // The message is made before the brackets are overwritten, and the cursor goes to the end, so
  // nothing after a malformed command runs.
  if (open == start || close < open) {
    PTTYCallback::Printf(2, "Badly formed command %s\n", quoted(std::string_view(start, span)).c_str());
    m_cursor = m_end;
    return false;
  }
  *open = 0;
  *close = 0;
  name = start;
  argument = open + 1;
  return true;
}

// Frames(3) only sets the counter and returns; the next three calls run one frame each, so it
// takes four steps in all. Further commands wait until the counter is 0.
PResult PTestScript::runNextStep() {
  if (m_framesRemaining != 0) {
    --m_framesRemaining;
    return runFrame(m_application, nullptr);
  }
  char* name = nullptr;
  char* argument = nullptr;
  if (!nextCommand(name, argument)) return PE_INSUFFICIENT_DATA;
  if (strcasecmp(name, "Frames") == 0) {
    int frames = 0;
    // A negative count is set to 0, because the countdown above stops only at exactly 0.
    if (sscanf(argument, "%d", &frames) != 1 || frames < 0) frames = 0;
    m_framesRemaining = frames;
    return PE_NOERROR;
  }
  for (const Command& c : m_commands)
    if (strcasecmp(c.name, name) == 0) return c.function(m_application, argument);
  PTTYCallback::Printf(2, "Unrecognised command %s(%s)\n", quoted(name).c_str(), quoted(argument).c_str());
  return PE_INSUFFICIENT_DATA;
}

PResult PTestScript::runScriptedFrame() {
  if (!m_application) return PE_NOT_INITIALIZED;
  // Tested before the turn is counted, so once Quit() has set the request no further turn is
  // counted and no command is read.
  if (m_application->isQuitRequested()) return 9;
  PResult result = PTestScriptAccess::countTurn(*m_application);
  if (result != PE_NOERROR) return result;
  return runNextStep();
}
