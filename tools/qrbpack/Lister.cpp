/*
 * Loads a package through the runner's loader and prints the loaded game as text. The loader
 * leaves its result in global lists and options, which ListPackage walks section by section;
 * listSection prints the part common to the resource kinds and a lambda adds what is special to
 * each. Loader messages take another way: they go to a log file in the temporary folder, which is
 * closed, read back and copied to the error stream. The order therefore matters: temporary folder,
 * log, graphics layer and load first, then the listing, and last the release of the game and of
 * the folder.
 */
#include "Lister.h"

#include "kxplat/QuotedInput.h"

#include "world/Loader.h"
#include "core/Options.h"
#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "graphics/RecordingGraphics.h"
#include "instances/Instance.h"
#include "objects/Action.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "resources/Background.h"
#include "resources/DataFile.h"
#include "resources/Extension.h"
#include "resources/Font.h"
#include "resources/Help.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "resources/Script.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"
#include "kxplat/QuotedInput.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

namespace qrb {

using namespace tarvo;

namespace {

// Indexed by an event's type number, so the order is fixed: 0 is "create", 4 "collision" and 10
// "keyrelease". The manifest reader maps the same names to the same numbers.
const char* kEventNames[] = {"create", "destroy", "alarm", "step", "collision", "keyboard",
                             "mouse",  "other",   "draw",  "keypress", "keyrelease"};

// One line of text: control characters shown escaped; texts other than
// code cut after 60 characters. Code (scripts, code actions, creation code)
// is shown whole: it was cut too, though the listing promises its source.
std::string shown(const std::string& text, bool whole = false) {
    // Bytes of 0x80 and above pass unchanged; the loop variable is unsigned so that they do not
    // compare as less than a space.
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c < ' ') out += "?";
        else out.push_back(static_cast<char>(c));
        // The limit counts the escaped output, not the input: a line break uses up two of the
        // characters. A text whose output is exactly 60 long is shown without dots.
        if (!whole && out.size() > 60) return out + "...";
    }
    return out;
}

std::string code(const std::string& text) { return shown(text, true); }

// Writes one line for each action, every one ended by a line break. The callers collect the lines
// in a string and take the last break off, as listSection ends the item itself.
void listActions(std::ostream& out, const CEVENT& e, const std::string& indent) {
    for (const auto& a : e.actions) {
        out << indent << "action kind " << a->kind;
        if (a->execution_kind == 1) out << " calls " << a->function_name;
        // Kind 7 is a piece of code, held as the action's first argument text; such an action must
        // have at least one argument.
        if (a->kind == 7) out << " code \"" << code(a->argument_texts[0]) << "\"";
        out << "\n";
    }
}

// Prints the title with the count, then one item for each slot. The describe callback continues
// the line that holds the index and the name: it starts with its own blank or line break and
// leaves the final break to this function.
template <typename T, typename F>
void listSection(std::ostream& out, const char* title, const TResourceList<T>& list, F describe) {
    out << title << ": " << list.NUMBER << "\n";
    for (int32_t i = 0; i < list.NUMBER; ++i) {
        const T* item = list.Data(i);
        out << "  [" << i << "] ";
        // An empty slot is printed and keeps its index, because other resources refer to items by
        // index and the numbers in the listing have to agree with those references.
        if (item == nullptr) {
            out << "(empty)\n";
            continue;
        }
        out << list.Name(i);
        describe(*item);
        out << "\n";
    }
}

// The messages of the log lines of one level ("*** ERROR", "=== WARNING").
std::vector<std::string> logMessages(const std::string& logPath, const std::string& level) {
    std::vector<std::string> messages;
    std::ifstream log(logPath);
    std::string line;
    while (std::getline(log, line)) {
        // Searching backwards from position 0 can match at the start of the line only, so a level
        // quoted inside a message does not count.
        if (line.rfind(level, 0) != 0) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The message stands between the first " MSG : " and the last " IN : ", so an " IN : "
        // inside the message itself survives. For "*** ERROR MSG : no room IN : Load", m is 9 and
        // s is 23; the text starts at 9 + 7 = 16, is 23 - 9 - 7 = 7 long and reads "no room". A
        // line without both marks in that order is kept whole.
        const size_t m = line.find(" MSG : ");
        const size_t s = line.rfind(" IN : ");
        messages.push_back(m == std::string::npos || s == std::string::npos || s < m ? line
                                                                                    : line.substr(m + 7, s - m - 7));
    }
    return messages;
}

}  // namespace

int ListPackage(const std::string& path, std::ostream& out, std::ostream& err) {
    // Comes first, because the log path on the next line lies inside this folder. Both ways out
    // below remove the folder again.
    MAKETEMPDIR();
    const std::string logPath = FILE_TEMPDIR() + "/qrbpack.log";
    // Opened before the load, so that what the loader reports is in the file by the time this
    // function looks for it.
    RunnerLog::Instance().Open(logPath, false);
    // Stands in for a window while the package loads. The object lives on this function's stack,
    // so the global pointer to it is set back to null before the function can return.
    RecordingGraphicsLayer headless(false);
    SetGraphicsLayer(&headless);
    const bool ok = TARVO70_LOADGAME(path);
    // Closed before logMessages opens the same file by name, so that buffered lines have reached
    // the disk.
    RunnerLog::Instance().Close();
    SetGraphicsLayer(nullptr);

    if (!ok) {
        // The package named first, then the loader's own lines.
        err << "qrbpack: the package " << kxplat::QuotedName(path) << " could not be loaded:\n";
        // Has to run before the temporary folder goes, as the log is in it.
        for (const std::string& line : logMessages(logPath, "*** ERROR")) err << line << "\n";
        DESTROYTEMPDIR();
        return 1;
    }
    // Warnings go to the error stream although the load succeeded, which keeps the listing free of
    // them when it is sent to a file.
    for (const std::string& line : logMessages(logPath, "=== WARNING")) err << "warning: " << line << "\n";

    out << "package: " << kxplat::QuotedName(path) << "\n";
    out << "game id: " << GAME_ID << "\n";
    out << "guid: ";
    // The width holds for one output and is set again for each byte, while the base and the fill
    // character stay on. The cast matters too, since a uint8_t would be printed as a character.
    for (uint8_t b : GAME_GUID) out << std::hex << std::setw(2) << std::setfill('0') << int(b);
    // Puts the base and the fill back; the numbers further down would come out in hexadecimal
    // otherwise.
    out << std::dec << std::setfill(' ') << "\n";
    out << "debug: " << (DEBUGMODE ? "yes" : "no") << "\n";
    out << "options: fullscreen=" << OPTION_FULLSCREEN << " interpolate=" << OPTION_INTERPOLATE
        << " showcursor=" << OPTION_SHOWCURSOR << " scale=" << OPTION_SCALE << " resolution=" << OPTION_RESOLUTION
        << " showprogress=" << OPTION_SHOWPROGRESS << " displayerrors=" << OPTION_DISPLAYERRORS
        << " variableerrors=" << OPTION_VARIABLEERRORS << "\n";
    out << "constants: " << OPTION_CONST_NUMB << "\n";
    for (int32_t i = 0; i < OPTION_CONST_NUMB; ++i)
        out << "  " << OPTION_CONST_NAME[static_cast<size_t>(i)] << " = " << shown(OPTION_CONST_VAL[static_cast<size_t>(i)])
            << "\n";

    out << "extension packages: " << EXTENSION_NUMBER << "\n";
    for (const auto& p : EXTENSION_ITEMS) {
        out << "  " << p->name << " folder=" << p->folder << " files=" << p->includes.size() << "\n";
        // The nesting follows ownership: a package holds files, and a file holds its functions and
        // constants.
        for (const auto& f : p->includes) {
            out << "    file " << f->file_name << " kind " << f->kind << "\n";
            for (const auto& fn : f->functions)
                out << "      function " << fn->name << " id " << fn->id << " args " << fn->argument_count << "\n";
            for (const auto& c : f->constants) out << "      constant " << c->name << " = " << shown(c->value) << "\n";
        }
    }
    listSection(out, "sounds", SOUND_LIST, [&](const CSOUND& s) {
        // A sound may have no data block, and is then listed with 0 bytes.
        out << " kind " << s.kind << " type " << s.file_type << " bytes " << (s.data ? s.data->Size() : 0)
            << " volume " << s.volume;
    });
    listSection(out, "sprites", SPRITE_LIST, [&](const CSPRITE& s) {
        out << " " << s.width << "x" << s.height << " frames " << s.frame_count << " origin " << s.xorigin << ","
            << s.yorigin << " box " << s.bbox.left << "," << s.bbox.top << "," << s.bbox.right << "," << s.bbox.bottom;
    });
    listSection(out, "backgrounds", BACKGROUND_LIST, [&](const CBACKGROUND& b) {
        out << " " << b.width << "x" << b.height << (b.bitmap ? " image" : " no image");
    });
    listSection(out, "paths", PATH_LIST, [&](const CPATH& p) {
        out << " kind " << p.kind << " closed " << p.closed << " precision " << p.precision << " points "
            << p.points.size() << " length " << p.length;
    });
    listSection(out, "scripts", SCRIPT_LIST, [&](const CSCRIPT& s) {
        // Built in a string first: if GETTEXT throws halfway, nothing has been written yet, the
        // item gets the replacement text and the listing goes on with the next script.
        std::string text;
        try {
            text = " \"" + code(s.GETTEXT()) + "\"";
        } catch (const StreamReadError&) {
            text = " (its text cannot be read)";
        }
        out << text;
    });
    listSection(out, "fonts", FONT_LIST, [&](const CFONT& f) {
        out << " " << f.name << " " << f.size << (f.bold ? " bold" : "") << (f.italic ? " italic" : "") << " chars "
            << f.first << "-" << f.last << " atlas " << f.atlas_width << "x" << f.atlas_height;
    });
    listSection(out, "time lines", TIMELINE_LIST, [&](const CTIMELINE& t) {
        out << " moments " << t.Count();
        // A moment starts on a line of its own, so the break is written in front of it and not
        // behind it.
        for (int32_t i = 0; i < t.Count(); ++i) {
            out << "\n    step " << t.GETSTEP(i) << "\n";
            std::ostringstream acts;
            listActions(acts, *t.GETEVENT(i), "      ");
            std::string a = acts.str();
            // An event without actions gives an empty string, on which pop_back must not be
            // called.
            if (!a.empty()) a.pop_back();
            out << a;
        }
    });
    listSection(out, "objects", OBJECT_LIST, [&](const COBJECT& o) {
        out << " sprite " << o.sprite << " parent " << o.parent << " mask " << o.mask << " depth " << o.depth
            << (o.solid ? " solid" : "") << (o.visible ? " visible" : "") << (o.persistent ? " persistent" : "");
        // The outer index is the event's type and the inner one its number, such as the alarm or
        // the key. The type also indexes kEventNames, so an object may hold no more types than
        // that table has names.
        for (size_t t = 0; t < o.events.size(); ++t)
            for (size_t n = 0; n < o.events[t].size(); ++n) {
                // Unused numbers are null or hold an event without actions. Skipping both keeps an
                // object to the events that do something.
                if (!o.events[t][n] || o.events[t][n]->Count() == 0) continue;
                const CEVENT& e = *o.events[t][n];
                out << "\n    event " << kEventNames[t] << " " << n << "\n";
                std::ostringstream acts;
                listActions(acts, e, "      ");
                std::string a = acts.str();
                if (!a.empty()) a.pop_back();
                out << a;
            }
    });
    listSection(out, "rooms", ROOM_LIST, [&](const CROOM& r) {
        out << " " << r.width << "x" << r.height << " speed " << r.speed << " caption \"" << shown(r.caption)
            << "\" instances " << r.INSTANCECOUNT() << " tiles " << r.tiles.size();
        if (!r.creation_code.empty()) out << "\n    code \"" << code(r.creation_code) << "\"";
        // The creation code of an instance is shown on its own line, and an instance without code
        // gets no empty quotes.
        for (const CINSTANCE* p : r.INSTANCES().ITEMS()) {
            out << "\n    instance " << p->id << " object " << p->object_index << " at " << p->x << "," << p->y;
            if (!p->creation_code.empty()) out << " code \"" << code(p->creation_code) << "\"";
        }
    });
    out << "room ids: " << ROOM_MAXID << " tile ids: " << ROOM_MAXTILEID << "\n";
    out << "included files: " << DATAFILE_NUMBER() << "\n";
    for (int32_t i = 0; i < DATAFILE_NUMBER(); ++i) {
        const CDATAFILE* f = DATAFILE_DATA(i);
        out << "  [" << i << "] " << f->name << " bytes " << f->data.Size() << " export " << f->export_kind << "\n";
    }
    out << "game information: \"" << shown(HELPOPT_CAPTION) << "\" " << HELPOPT_WIDTH << "x" << HELPOPT_HEIGHT
        << "\n";
    out << "library init code: " << LIBNUMB << "\n";
    out << "room order:";
    // The rooms appear by index, in the order of the list; the names belonging to them are in the
    // rooms section above.
    for (int32_t r : ROOMLIST) out << " " << r;
    out << "\n";
    // The sections above read the loaded game from globals, so it is released after the last of
    // them.
    CLEAR_LOADED_GAME();
    DESTROYTEMPDIR();
    return 0;
}

}  // namespace qrb
