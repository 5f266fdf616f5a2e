#pragma once
// The program's run over its engine application, in order: the pre-start
// hook, the command line, the usage text on request (status 0, no window),
// the window's start (status 1 when it fails, after its close step), the
// main loop, the window's close step. Answers the process exit status.
class PApplication;

int RunApplicationProgram(int argc, char** argv, PApplication& application);
