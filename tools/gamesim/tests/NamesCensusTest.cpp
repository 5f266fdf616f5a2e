// The census of names: every name the reconciliation pages of docs/names/
// give for a script or a handler is a registry entry or a handler of the
// tables with a body, and every entry of the event tables and of the script
// registry resolves to a written body.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "vgame/EventTables.h"
#include "vgame/Install.h"
#include "vgame/Scripts.h"
#include "vrt/Events.h"

namespace {

using namespace vgame;

const ScriptInfo* Script(const std::string& name) {
    for (int i = 0; i < kScriptInfoCount; ++i)
        if (name == kScriptInfo[i].name) return &kScriptInfo[i];
    return nullptr;
}

const HandlerInfo* Handler(const std::string& name) {
    for (int i = 0; i < kHandlerInfoCount; ++i)
        if (name == kHandlerInfo[i].name) return &kHandlerInfo[i];
    return nullptr;
}

bool ScriptHasBody(const ScriptInfo& s) {
    return !s.stub && !s.caller && (s.value ? s.valueScript != nullptr : s.statement != nullptr);
}

// The cells of a table row ("| a | b | c |"), or none for other lines.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return cells;
    size_t from = 1;
    for (size_t bar = line.find('|', from); bar != std::string::npos; bar = line.find('|', from)) {
        std::string cell = line.substr(from, bar - from);
        const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        from = bar + 1;
    }
    return cells;
}

std::vector<std::string> Backticked(const std::string& cell) {
    static const std::regex name(R"(`([A-Za-z_][\w:]*)`)");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

struct Checked {
    int scripts = 0, handlers = 0;
};

// One name of a page's "used" column: a handler's name must be a handler of
// the tables with a body, a registry name a written script; where the row
// says it is the defining or registry name, it must be one.
void CheckName(const std::string& where, const std::string& name, bool mustBeScript, Checked& checked) {
    static const std::regex handlerName(R"(Object\d+_[A-Za-z]+\d*)");
    if (name.size() < 3) return;  // a suffix standing for a name given in full before it ("`B` / `D`")
    if (std::regex_match(name, handlerName)) {
        const HandlerInfo* h = Handler(name);
        ++checked.handlers;
        EXPECT_TRUE(h != nullptr && !h->stub && h->function != nullptr) << where << ": " << name << " has no body";
        return;
    }
    const ScriptInfo* s = Script(name);
    if (s == nullptr) {
        EXPECT_FALSE(mustBeScript) << where << ": " << name << " is no registry entry";
        return;
    }
    ++checked.scripts;
    EXPECT_TRUE(ScriptHasBody(*s)) << where << ": " << name << " has no body";
}

// The column of a page's table that holds the names used in code.
int UsedColumn(const std::vector<std::string>& header) {
    static const std::regex used(R"((Used|defining name|name in code|in the registry|name used in code))");
    for (size_t i = 0; i < header.size(); ++i)
        if (std::regex_match(header[i], used)) return static_cast<int>(i);
    return -1;
}

TEST(Census, EveryNameOfTheReconciliationPagesResolvesToABody) {
    Checked checked;
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VGAME_NAMES_FOLDER)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("game-", 0) != 0 || entry.path().extension() != ".md") continue;
        ++pages;
        std::ifstream in(entry.path());
        std::string line;
        int column = -1, number = 0;
        bool registryColumn = false;  // a column of registry names by its header
        const bool scriptsPage = file == "game-scripts.md";
        while (std::getline(in, line)) {
            ++number;
            const std::vector<std::string> cells = Cells(line);
            if (cells.empty()) {
                column = -1;
                continue;
            }
            if (column < 0) {  // a table's header row
                column = UsedColumn(cells);
                registryColumn = column >= 0 && (cells[static_cast<size_t>(column)] == "defining name" ||
                                                 cells[static_cast<size_t>(column)] == "in the registry");
                continue;
            }
            if (cells[0].rfind("---", 0) == 0 || static_cast<size_t>(column) >= cells.size()) continue;
            const std::string where = file + ":" + std::to_string(number);
            const std::string why = cells.back();
            // A row that names the defining script (or the registry's) holds
            // script names; on the scripts page a row's first name is the
            // defining one (what follows it may name objects or other scripts).
            const bool defining = registryColumn || why.find("defining") != std::string::npos ||
                                  cells[static_cast<size_t>(column)].find("(registry)") != std::string::npos;
            const std::vector<std::string> names = Backticked(cells[static_cast<size_t>(column)]);
            for (size_t i = 0; i < names.size(); ++i)
                CheckName(where, names[i], defining && (i == 0 || !scriptsPage) && names[i].find("::") == std::string::npos,
                          checked);
            if (scriptsPage) {  // the other name is not itself a script
                for (const std::string& other : Backticked(cells[0]))
                    EXPECT_EQ(Script(other), nullptr) << where << ": " << other << " is itself a registry entry";
            }
        }
    }
    EXPECT_GE(pages, 20);
    // The scripts page maps about 240 names; the handlers and scripts the
    // other pages name come on top.
    EXPECT_GT(checked.scripts, 200);
    EXPECT_GT(checked.handlers, 5);
}

// Every entry of the tables, for every object, kind and number the lookup
// answers, is a described handler with a written body; every registry entry
// is a written script (a copy repeats a written one).
TEST(Census, EveryTableEntryResolvesToAWrittenBody) {
    Install();
    int entries = 0;
    for (int object = 0; object < kTableSize; ++object)
        for (int kind = 0; kind <= 10; ++kind)
            for (int number = 0; number < 256; ++number) {
                const vrt::EventHandler h = vrt::FindEventHandler(object, kind, number);
                if (!h) continue;
                ++entries;
                const HandlerInfo* info = DescribeHandler(h);
                ASSERT_NE(info, nullptr) << object << " " << kind << " " << number;
                ASSERT_FALSE(info->stub) << info->name;
                ASSERT_NE(info->function, nullptr) << info->name;
                ASSERT_NE(info->tmpl, Template::None) << info->name;
            }
    EXPECT_GT(entries, 2130);  // every handler at least once, inherited entries on top
    for (int i = 0; i < kHandlerInfoCount; ++i) {
        const HandlerInfo& h = kHandlerInfo[i];
        EXPECT_TRUE(!h.stub && h.function != nullptr) << h.name;
    }
    int scripts = 0;
    for (int i = 0; i < kScriptInfoCount; ++i) {
        const ScriptInfo& s = kScriptInfo[i];
        if (s.caller) continue;
        ++scripts;
        EXPECT_TRUE(ScriptHasBody(s)) << s.name;
        if (s.copyOf != nullptr) {
            const ScriptInfo* original = Script(s.copyOf);
            EXPECT_TRUE(original != nullptr && ScriptHasBody(*original)) << s.name << " repeats " << s.copyOf;
        }
    }
    EXPECT_EQ(scripts, 430);
}

}  // namespace
