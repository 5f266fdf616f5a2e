/*
 * Turns program arguments into display settings, a help request and the path of the test script.
 * ParseCommandLine feeds the arguments one by one to ParseCommandLineArgument, and a later option
 * overrides an earlier one. The script path is kept for the whole process and is read when the
 * application framework starts, so parsing has to happen before that.
 */
#include "Kavex/Framework/PCommandLine.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Kavex/Core/PResult.h"

namespace {

// Points into the argument's own text and is not a copy, so that text must live as long as the
// path is used.
const char* g_testScriptPath = nullptr;

struct Resolution {
  const char* name;  // null: the end row that unknown names reach
  int32_t outputMode;
  uint32_t width;
  uint32_t height;
};

// The row with the null name must stay last, because the search in applyResolution has no other
// end. The "i" and "p" forms of a height give the same settings.
constexpr Resolution kResolutions[] = {
    {"480i", 0, 720, 480},     {"480p", 0, 720, 480},     {"576i", 1, 720, 576},
    {"576p", 1, 720, 576},     {"720i", 2, 1280, 720},    {"720p", 2, 1280, 720},
    {"1080i", 3, 1920, 1080},  {"1080p", 3, 1920, 1080},  {nullptr, 4, 0, 0},
};

// The rest of `text` after `prefix`, or null when it does not start with it.
const char* after(const char* text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return std::strncmp(text, prefix, n) == 0 ? text + n : nullptr;
}

// Leading decimal digits as a number: 0 when there are none, capped at
// INT32_MAX so a long run of digits cannot overflow.
int32_t leadingNumber(const char* text) {
  int64_t n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    n = n * 10 + (*text - '0');
    // Capping at each digit also keeps the next multiplication by 10 well inside 64 bits.
    if (n > INT32_MAX) n = INT32_MAX;
  }
  return static_cast<int32_t>(n);
}

// Names match without regard to case, so "720P" sets 1280 x 720 and output mode 2. An unknown name
// is logged and leaves the display as it was.
void applyResolution(const char* name, PDisplayInfo& display) {
  const Resolution* row = kResolutions;
  while (row->name != nullptr && strcasecmp(row->name, name) != 0) ++row;
  if (row->name == nullptr) {
    PTTYCallback::Printf(PLOG_INFO, "The window output resolution is unsupported\n");
    return;
  }
  if (display.m_width != row->width)
    PTTYCallback::Printf(PLOG_INFO,
                         "The window width has been changed from %d to %d due to the \"resolution\" command line "
                         "argument\n",
                         static_cast<int>(display.m_width), static_cast<int>(row->width));
  if (display.m_height != row->height)
    PTTYCallback::Printf(PLOG_INFO,
                         "The window height has been changed from %d to %d due to the \"resolution\" command line "
                         "argument\n",
                         static_cast<int>(display.m_height), static_cast<int>(row->height));
  display.m_width = row->width;
  display.m_height = row->height;
  display.m_outputMode = row->outputMode;
}

}  // namespace

// Options start with "-" or "/" and, unlike resolution names, must match in case. Unknown ones are
// skipped without a message.
void ParseCommandLineArgument(bool& help, const char* argument, PDisplayInfo& display) {
  if (argument == nullptr || (argument[0] != '-' && argument[0] != '/')) return;
  const char* option = argument + 1;
  const char* value = nullptr;
  if (std::strcmp(option, "h") == 0 || std::strcmp(option, "help") == 0 || std::strcmp(option, "?") == 0) {
    help = true;
  } else if ((value = after(option, "script="))) {
    g_testScriptPath = value;
  } else if ((value = after(option, "resolution="))) {
    applyResolution(value, display);
  } else if ((value = after(option, "msaa="))) {
    // "msaa=4" gives 4, while a value without leading digits gives 0.
    const uint32_t samples = static_cast<uint32_t>(leadingNumber(value));
    if (samples != display.m_multisampleCount)
      PTTYCallback::Printf(PLOG_INFO,
                           "The number of MSAA samples has been changed from %d to %d due to the \"msaa\" command "
                           "line argument\n",
                           static_cast<int>(display.m_multisampleCount), static_cast<int>(samples));
    display.m_multisampleCount = samples;
  } else if ((value = after(option, "vsync="))) {
    // As the option has always read: the value 1 turns vertical sync off.
    const bool sync = leadingNumber(value) != 1;
    if (sync != display.m_verticalSync)
      PTTYCallback::Printf(PLOG_INFO, "V sync has been toggled due to the \"vsync\" command line argument\n");
    // So "vsync=0", "vsync=2" and a value without digits all turn it on.
    display.m_verticalSync = sync;
  }
}

bool ParseCommandLine(int argc, char** argv, PDisplayInfo& display) {
  bool help = false;
  // The loop takes in the program's own path too; one such as "/opt/app" passes the "/" test but
  // matches no option.
  if (argc > 1)
    for (int i = 0; i < argc; ++i) ParseCommandLineArgument(help, argv[i], display);
  return help;
}

namespace {
std::string UsageFirstLine(const char* argv0) {
  // Moves past each separator, so "/opt/app" ends as "app"; a null argument gives an empty name.
  const char* name = argv0 != nullptr ? argv0 : "";
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  // "-vsync=<vsync>": the option reads "vsync=" (the text said "-vsync<vsync>").
  return std::string("Usage: ") + name +
         " -resolution=<resolution> -msaa=<msaa> -vsync=<vsync> -host=<host> -script=<C:\\script.txt>\n";
}
}  // namespace

void PrintUsage(const char* argv0) {
  // The line holds the program's name, so it is passed as an argument: a percent sign in it must
  // not be read as a format.
  PTTYCallback::Printf(PLOG_INFO, "%s", UsageFirstLine(argv0).c_str());
  PTTYCallback::Printf(PLOG_INFO, "-? -help\n");
  PTTYCallback::Printf(PLOG_INFO, "\n");
}

const char* GetTestScriptPath() { return g_testScriptPath; }
void SetTestScriptPath(const char* path) { g_testScriptPath = path; }
