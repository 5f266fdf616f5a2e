// The updated game program.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Kavex/Framework/PProgram.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "velmora/DebugLog.h"
#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"
#include "velmora/GameTestSwitches.h"
#include "kxplat/EndRequests.h"
#include "kxplat/FolderLock.h"
#include "kxplat/QuotedInput.h"
#include "kxplat/UserPaths.h"
#include "CompiledGame.h"

namespace {

// The game folder, for this copy alone: a second copy on the same folder
// says that the game is already running and ends with status 1 before it
// touches the save or the running copy's log. True when this copy may go on
// (a folder that cannot be held is said and not guarded). The folder is made
// when it is missing.
bool HoldGameFolder(kxplat::FolderLock& hold) {
  const std::string folder = kxplat::GameFolder();
  std::string why;
  switch (hold.take(folder, "velmora.lock", &why)) {
    case kxplat::FolderLock::State::Held: return true;
    case kxplat::FolderLock::State::Unavailable:
      std::fprintf(stderr, "The game folder cannot be held for this copy (%s); a second copy would not be stopped\n",
                   why.c_str());
      return true;
    case kxplat::FolderLock::State::HeldByAnother: break;
  }
  const std::string text = std::string(GameApplication::kTitle) + " is already running: another copy uses " +
                           kxplat::QuotedName(folder);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  GameApplication::ShowErrorBox(text + ".");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // SIGTERM, SIGINT and SIGHUP end the run as the close button does, from
  // here on (the window turns them into a close).
  kxplat::CatchEndSignals();
  // A reader of the output that went away (`| head -c1`) and a write past the
  // file size limit (`ulimit -f`) make the write fail, as a full disk does,
  // instead of ending the run by SIGPIPE or SIGXFSZ.
  kxplat::KeepFailedWritesFromEndingTheRun();
  // The game folder is held before the log in it is opened (and emptied);
  // a folder that is not there yet holds no log or save of another copy,
  // and is made and held just after, so that the log is still dropped on a
  // start before the launcher ever made it.
  kxplat::FolderLock hold;
  std::error_code unseen;
  const bool folderThere = std::filesystem::is_directory(kxplat::GameFolder(), unseen);
  if (folderThere && !HoldGameFolder(hold)) return 1;
  // The test switches (KXGAME_TEST_*): a bad one stops the run before it
  // starts, with the reason on standard error; the status is still 0.
  if (!InstallGameTestSwitches()) return 0;
  // The engine's and the framework's pieces, in their fixed order.
  auto application = MakeGameApplication();
  if (!folderThere && !HoldGameFolder(hold)) {
    RemoveGameTestSwitches();
    application.reset();
    CloseDebugLog();
    return 1;
  }
  // The managers that exist, made and destroyed where the application asks.
  auto managers = std::make_unique<GameManagers>(*application);
  InstallCompiledGame(*managers);
  GameFrameHost* previous = SetGameFrameHost(managers.get());
  // Without the data it needs the program says so and ends with status 1.
  application->RequireGameData(true);
  int status = RunApplicationProgram(argc, argv, *application);
  if (application->HasDataFault()) {
    application->ShowDataFault();
    if (status == 0) status = 1;
  }
  SetGameFrameHost(previous);
  RemoveGameTestSwitches();
  managers.reset();
  application.reset();
  CloseDebugLog();
  return status;
}
