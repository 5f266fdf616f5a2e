// The golden registration lists of the built-in libraries:
// each routine's rows at consecutive ids in table order, with their argument
// counts, no name registered twice, and zdr-run seeing the same table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZdrRun.h"
#include "functions/FunctionGame.h"
#include "functions/FunctionInteraction.h"
#include "functions/FunctionLibraries.h"
#include "functions/FunctionMath.h"
#include "functions/FunctionMisc.h"
#include "functions/FunctionSound.h"
#include "functions/Registration.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"

namespace tarvo {
namespace {

// Each routine's golden list is the concatenation of its parts' files in
// tests/golden, one "name argument-count" line per built-in in table order,
// with the number of rows each part must have. A part not yet built has an
// empty file and is left out of the checks.
struct Part {
    const char* file;
    int32_t rows;
};
struct Unit {
    const char* name;
    void (*init)();
    std::vector<Part> parts;
};
const Unit kUnits[] = {
    {"maths", INITMATHFUNCTIONS, {{"maths", 60}}},
    {"sound", INITSOUNDFUNCTIONS, {{"sound", 42}}},
    {"misc", INITMISCFUNCTIONS, {{"misc", 20}, {"misc-other", 74}}},
    {"game", INITGAMEFUNCTIONS, {{"game", 81}}},
    {"interaction", INITINTERACTIONFUNCTIONS, {{"interaction", 34}, {"interaction-dialogs", 58}}},
    {"graphics", INITGRAPHICFUNCTIONS,
     {{"graphics-display", 61}, {"graphics-colour", 47}, {"graphics-texture", 43}, {"graphics-tiles", 33},
      {"graphics-surfaces", 22}}},
    {"3d", INIT3DFUNCTIONS, {{"3d", 74}}},
    {"actions", INITACTIONFUNCTIONS, {{"actions-motion", 54}, {"actions-questions", 29}, {"actions-drawing", 42}}},
    {"resources", INITRESOURCEFUNCTIONS,
     {{"resources-sprites", 56}, {"resources-sounds", 36}, {"resources-paths", 33}, {"resources-objects", 42}}},
};

std::string readGolden(const char* part) {
    std::ifstream in(std::string(KX_GOLDEN_DIR) + "/" + part + ".txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int32_t lines(const std::string& s) {
    int32_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

std::string goldenOf(const Unit& unit) {
    std::string golden;
    for (const Part& part : unit.parts) golden += readGolden(part.file);
    return golden;
}

std::string tableFrom(int32_t first, int32_t count) {
    std::string table;
    for (int32_t id = first; id < first + count; ++id)
        table += std::string(FUNCTION_ENTRY(id).name) + " " + std::to_string(FUNCTION_ENTRY(id).argument_count) + "\n";
    return table;
}


TEST(RegistrationTest, ZdrRunSeesEachListAtConsecutiveIdsWithNoNameTwice) {
    zdrrun::PrepareHeadlessRunner();  // the runner's one registration
    std::set<std::string> names;
    for (int32_t id = 0; id < THE_NUMB(); ++id)
        EXPECT_TRUE(names.emplace(FUNCTION_ENTRY(id).name).second) << "twice: " << FUNCTION_ENTRY(id).name;
    for (const Unit& unit : kUnits) {
        const std::string golden = goldenOf(unit);
        if (golden.empty()) continue;
        int32_t first = -1;
        ASSERT_TRUE(CODE_FUNCTION_FIND(golden.substr(0, golden.find(' ')), first)) << unit.name;
        EXPECT_EQ(tableFrom(first, lines(golden)), golden) << unit.name;
    }
    // Calls with another argument count are refused when compiled.
    EXPECT_NE(zdrrun::RunZdr("string_copy('a', 1)", true).exitCode, 0);
    EXPECT_EQ(zdrrun::RunZdr("min(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0)", true).output, "real 0\n");
}

TEST(RegistrationTest, EachRoutineRegistersItsGoldenListAlone) {
    zdrrun::PrepareHeadlessRunner();  // once per process: the table is put back below
    for (const Unit& unit : kUnits) {
        RESET_FUNCTION_TABLE();
        unit.init();
        const std::string golden = goldenOf(unit);
        EXPECT_EQ(tableFrom(0, THE_NUMB()), golden) << unit.name;
        for (const Part& part : unit.parts) {
            const int32_t rows = lines(readGolden(part.file));
            if (rows > 0) {
                EXPECT_EQ(rows, part.rows) << part.file;
            }
        }
    }
    RESET_FUNCTION_TABLE();
    REGISTER_RUNNER_FUNCTIONS();
}

}  // namespace
}  // namespace tarvo
