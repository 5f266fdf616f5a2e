/*
 * Builds the census as one string: a built-against-game table first, then the names of the stubbed
 * handlers and scripts. Event counts come ready from CountTables, while script and creation counts
 * are tallied here in one pass each. The game's figures are literals printed beside the built
 * ones; a mismatch is shown, not treated as an error.
 */
#include "vgametables/Census.h"

#include <cstdarg>
#include <cstdio>

#include "vgame/CreationCode.h"
#include "vgame/EventTables.h"

namespace vgametables {

namespace {

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
    // A formatted line is cut at 255 characters, so names of unbounded length are added to the
    // string directly instead.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

}  // namespace

std::string CensusText(const vgame::ScriptInfo* scripts, int scriptCount) {
    std::string out;
    const vgame::Census c = vgame::CountTables();
    Append(out, "%-12s %6s %6s\n", "table", "built", "game");
    Append(out, "%-12s %6d %6d\n", "create", c.create, 781);
    Append(out, "%-12s %6d %6d\n", "step", c.step, 375);
    Append(out, "%-12s %6d %6d\n", "draw", c.draw, 665);
    Append(out, "%-12s %6d %6d\n", "dispatchers", c.dispatchers, 274);
    Append(out, "%-12s %6d\n", "handlers", c.handlers);
    Append(out, "%-12s %6d\n", "stubs", c.stubs);
    int values = 0, statements = 0, copies = 0, callers = 0, scriptStubs = 0;
    for (int i = 0; i < scriptCount; ++i) {
        const vgame::ScriptInfo& s = scripts[i];
        // Counted before the caller check, so this total matches the list of stubbed scripts at
        // the end, callers included.
        scriptStubs += s.stub;
        if (s.caller) {
            ++callers;
            continue;
        }
        (s.value ? values : statements) += 1;
        copies += s.copyOf != nullptr;
    }
    Append(out, "%-12s %6d %6d\n", "scripts", values + statements, 431);
    Append(out, "%-12s %6d %6d\n", "  value", values, 129);
    Append(out, "%-12s %6d %6d\n", "  statement", statements, 302);
    Append(out, "%-12s %6d\n", "  copies", copies);
    Append(out, "%-12s %6d\n", "  stubs", scriptStubs);
    Append(out, "%-12s %6d\n", "caller names", callers);
    // The game's entries; those of our own layout are not counted.
    int entries = 0, rooms = 0, placeholders = 0, roomCode = 0, lastRoom = -1;
    for (int i = 0; i < vgame::kCreationEntryCount; ++i) {
        const vgame::CreationEntry& e = vgame::kCreationEntries[i];
        if (e.ours) continue;
        ++entries;
        placeholders += e.placeholder;
        // Counts runs, not distinct rooms: 3, 3, 5 gives 2, but 3, 5, 3 would give 3, so a room's
        // entries must stay together. Skipped entries do not break a run.
        if (e.room != lastRoom) ++rooms;
        lastRoom = e.room;
    }
    // Adds one for each room from 0 to 174 whose lookup yields code.
    for (int room = 0; room < 175; ++room) roomCode += static_cast<bool>(vgame::GetRoomCreationCode(room));
    Append(out, "%-12s %6d %6d\n", "creation", entries, 2287);
    Append(out, "%-12s %6d %6d\n", "  rooms", rooms, 121);
    Append(out, "%-12s %6d\n", "  placeholders", placeholders);
    Append(out, "%-12s %6d %6d\n", "room code", roomCode, 80);
    out += "\nstubbed handlers:\n";
    for (int i = 0; i < vgame::kHandlerInfoCount; ++i) {
        const vgame::HandlerInfo& h = vgame::kHandlerInfo[i];
        if (!h.stub) continue;
        out += std::string("  ") + h.name;
        if (h.tmpl != vgame::Template::None) out += std::string(" (") + vgame::TemplateName(h.tmpl) + ")";
        out += "\n";
    }
    out += "\nstubbed scripts:\n";
    for (int i = 0; i < scriptCount; ++i)
        if (scripts[i].stub) out += std::string("  ") + scripts[i].name + "\n";
    return out;
}

}  // namespace vgametables
