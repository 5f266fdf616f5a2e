// kxlua FILE.lua [UPDATES]: starts the engine, compiles FILE into a script,
// gives a scheduler with execution images a one-shot run of the script's
// global `main` on an engine object, runs UPDATES scheduler updates
// (default 1) and writes the script's "print" lines to standard output.
// Engine messages go to standard error; a script error makes the exit
// status 1, a file that cannot be read (missing, a FIFO, a device, a folder,
// over 16 MiB) 2.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Rendering/PScene.h"
#include "Kavex/Scripting/PScheduler.h"
#include "Kavex/Scripting/PUtilityScripting.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/Usage.h"

using namespace PScripting;

namespace {

class Sink : public PTTYCallback {
 public:
  int output(int level, const char* text) override {
    // While scripts run, level 2 lines are theirs ("print").
    FILE* to = (m_running && level == PLOG_INFO) ? stdout : stderr;
    fputs(text, to);
    if (m_running && level >= PLOG_ERROR) ++m_errors;
    return 0;
  }
  bool m_running = false;
  int m_errors = 0;
};

constexpr const char* kUsage = "usage: kxlua FILE.lua [UPDATES]\n";

// A script is some kilobytes.
constexpr size_t kMaxScriptBytes = size_t{16} << 20;

int Usage() { return kxtool::WrongCall(kUsage); }

// Lua's message on a script that does not compile, "FILE.lua:LINE: WHY near
// 'TOKEN'": escaped whole, as a file name is, but for the script's token at
// its end, which is a piece of the input and quoted as such (its first 48
// bytes, then "..."): a long word or an unfinished string does not print whole.
std::string SyntaxMessage(const std::string& message, const std::string& path) {
  const std::string mark = " near '";
  // Lua's own words after the script's name hold no such mark.
  const size_t from = message.compare(0, path.size(), path) == 0 ? path.size() : 0;
  const size_t near = message.find(mark, from);
  if (near == std::string::npos || message.size() < near + mark.size() + 1 || message.back() != '\'')
    return kxplat::QuotedName(message);
  const size_t token = near + mark.size();
  return kxplat::QuotedName(message.substr(0, token)) +
         kxplat::QuotedInput(std::string_view(message).substr(token, message.size() - 1 - token)) + "'";
}

}  // namespace

int main(int argc, char** argv) {
  kxtool::Arguments args(argc, argv);
  if (args.Help(kUsage)) return 0;
  if (argc < 2 || argc > 3 || args.Switch(1) || args.Switch(2)) return Usage();
  long updates = 1;
  if (argc == 3) {
    char* end = nullptr;
    updates = strtol(argv[2], &end, 10);
    if (!end || *end || updates < 0 || updates > 1000000) return Usage();
  }
  // The script is read by the engine: a FIFO, a device, a folder or a file
  // over the bound is refused before it is opened.
  if (!kxtool::CheckInput("kxlua", argv[1], kMaxScriptBytes)) return kxtool::kUnreadableStatus;
  static Sink sink;
  PTTYCallback::SetCurrent(&sink);

  // Module objects in the start-up order.
  PScene::PUtilityScene::GetModule();
  PUtilityScripting::GetModule();
  Kavex::PSerialization::PUtilitySerialization::GetModule();
  PEngine::SetWorkerThreadCount(0);
  if (PEngine::Initialize() != PE_NOERROR) {
    fprintf(stderr, "kxlua: the engine did not start\n");
    return 1;
  }

  // The script's folder and its name below it.
  const std::string path = argv[1];
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  PScript script;
  script.m_sourceName = name.c_str();
  // Compiled under the script's name as Lua names a file ("@" and the path
  // given), so that Lua's messages say "FILE.lua:LINE: ...", of a syntax
  // error as of an error while it runs.
  const std::string chunkName = "@" + path;
  PString syntax;
  const PResult compiled = CompileScriptFile(folder.c_str(), script, chunkName.c_str(), &syntax);
  if (compiled == PE_CORRUPT_DATA && syntax.c_str()) {
    fprintf(stderr, "kxlua: %s\n", SyntaxMessage(syntax.c_str(), path).c_str());
    PEngine::Terminate();
    return 1;
  }
  if (compiled != PE_NOERROR) {
    fprintf(stderr, "kxlua: %s: %s\n", kxplat::QuotedName(path).c_str(), PError::getErrorString(compiled));
    PEngine::Terminate();
    return 1;
  }

  PScheduler scheduler;
  PResult r = scheduler.initialize(256 * 1024, 4, 64 * 1024);
  // The object `main` runs on: a scene node when the scene is linked in,
  // else the scheduler itself.
  PBase* object = &scheduler;
  PClassDescriptor* cls = PScheduler::GetClassDescriptor();
  void* nodeMemory = nullptr;
  if (PType* node = PType::FindType("PNode"); node && node->asClassDescriptor()) {
    PClassDescriptor* nodeClass = node->asClassDescriptor();
    nodeMemory = PMemory::Allocate(nodeClass->m_size ? nodeClass->m_size : 1, 16);
    if (nodeMemory && nodeClass->constructInstance(nodeMemory)) {
      object = reinterpret_cast<PBase*>(static_cast<unsigned char*>(nodeMemory) +
                                        nodeClass->m_offsetToBaseInAllocatedBlock);
      cls = nodeClass;
    }
  }
  // Every way out frees the node and ends the scheduler and the engine.
  auto finish = [&](int status) {
    scheduler.terminate();
    if (nodeMemory) {
      if (object != &scheduler) cls->destroyInstance(object);
      PMemory::Free(nodeMemory);
    }
    PEngine::Terminate();
    PTTYCallback::ResetToDefault();
    return status;
  };
  if (r == PE_NOERROR) r = scheduler.addScript(&script, object, cls, "main");
  if (r != PE_NOERROR) {
    fprintf(stderr, "kxlua: %s: %s\n", kxplat::QuotedName(path).c_str(),
            r == PE_NOT_FOUND ? "the script has no global function \"main\"" : PError::getErrorString(r));
    return finish(1);
  }
  sink.m_running = true;
  for (long i = 0; i < updates && r == PE_NOERROR; ++i) r = scheduler.update();
  sink.m_running = false;
  fflush(stdout);
  return finish(r == PE_NOERROR && sink.m_errors == 0 ? 0 : 1);
}
