#pragma once
// The test script: a text file of commands that drives the application one
// step per main-loop turn in place of the free-running frame (the program's
// "script=" option). See docs/test-script.md for the commands.
//
// Syntax: commands are Name(argument), separated by white space; "#" starts
// a comment to the end of the line. Names compare without regard to case.
#include <cstdint>
#include <vector>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PResult.h"

class PApplication;

// The file's bytes with a terminating zero, and a cursor over them. Empty
// when the file could not be read.
class PTestScriptReader {
 public:
  explicit PTestScriptReader(const char* path);
  // Over text already in memory (copied).
  PTestScriptReader(const char* text, uint32_t length);
  bool isLoaded() const { return m_data != nullptr; }
  // The first byte c (or line feed) from the cursor to the end, or null.
  char* findByte(char c) const;
  char* findLineEnd() const { return findByte('\n'); }

 protected:
  // Copies the text and sets the cursor to its start.
  void take(const char* text, uint32_t length);
  PArray<PUInt8> m_bytes;
  char* m_data = nullptr;
  char* m_cursor = nullptr;
  char* m_end = nullptr;  // the terminating zero
};

class PTestScript : public PTestScriptReader {
 public:
  using CommandFunction = PResult (*)(PApplication* application, const char* argument);
  struct Command {
    CommandFunction function;
    char name[64];
  };

  PTestScript(PApplication* application, const char* path);
  PTestScript(PApplication* application, const char* text, uint32_t length);

  // The frame function while a script runs: 9 once quit was requested.
  PResult runScriptedFrame();
  // One frame of a running Frames(N), or the next command; 17 at the end of
  // the script or on an unknown command.
  PResult runNextStep();
  // The next well-formed command (name and argument point into the text),
  // or false when the script has no further command.
  bool nextCommand(char*& name, char*& argument);

  int32_t framesRemaining() const { return m_framesRemaining; }
  const std::vector<Command>& commands() const { return m_commands; }

  // Joypad button index (value - 11) of a script button name, or -1.
  static int32_t ButtonIndexForName(const char* name);

 private:
  void addCommands();
  void addCommand(const char* name, CommandFunction function);

  std::vector<Command> m_commands;
  PApplication* m_application;
  int32_t m_framesRemaining = 0;
};
