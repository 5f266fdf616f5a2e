#include "ZdrRun.h"

#include <cstdio>

#include "functions/FunctionFile.h"
#include "functions/Registration.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Zdr.h"
#include "world/ExtensionCalls.h"

namespace zdrrun {

using namespace tarvo;

namespace {

// The instance ids of a room start after the highest id given so far; an
// empty game has given 100000.
constexpr int32_t kInstanceId = 100001;

std::string formatValue(const RVALUE& v) {
    if (v.kind == VALUE_STRING) return "string " + v.str + "\n";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v.real);
    return std::string("real ") + buffer + "\n";
}

}  // namespace

void PrepareHeadlessRunner() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    LANG_UNIT_START();  // every game option stays at its default
    REGISTER_RUNNER_FUNCTIONS();
    EXTENSION_UNIT_START();
}

RunOutcome RunZdr(const std::string& text, bool expression) {
    PrepareHeadlessRunner();
    LANG_RESET_RUN();

    CINSTANCE instance(0.0, 0.0, kInstanceId, 0);
    CINSTANCELIST room;
    room.ADD(&instance);
    SET_CURRENT_INSTANCES(&room);

    RunOutcome outcome;
    CCODE code(text, expression);
    RVALUE result;
    if (code.COMPILE() && EXECUTEIT(&instance, &instance, &code, result)) {
        outcome.exitCode = 0;
        outcome.output = formatValue(result);
    } else {
        outcome.exitCode = 1;
        outcome.output = CODE_ERROR_STRING + "\n";
    }
    SET_CURRENT_INSTANCES(nullptr);
    return outcome;
}

void FinishHeadlessRunner() {
    FILE_FUNCTIONS_FINISH();
    EXTENSION_UNIT_FINISH();
}

}  // namespace zdrrun
