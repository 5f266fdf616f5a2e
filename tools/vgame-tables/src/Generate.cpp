// vgame-tablegen: writes the compiled game's event tables (create, step, draw
// and one dispatcher per object, inherited entries expanded) and a recording
// stub or template body per handler, from the reviewed data files.
//
//   vgame-tablegen EVENTS PARENTS OUT.cpp [STATEMENTS]
//   vgame-tablegen --scripts SCRIPTS OUT.h OUT.cpp
//
// STATEMENTS (data/table-statements.txt): the families and table rows the
// object tables state; the tables written must meet every one of them.
//
// Exit status: 0 written, 1 the data is inconsistent (every fault is listed
// on standard error as FILE:LINE: message), 2 wrong arguments.
#include "DialogueTable.h"
#include "RowFiles.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>
#include "kxtool/Usage.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"

namespace {

constexpr int kObjects = 876;

struct Event {
    const char* word;
    int kind;
    int number;        // fixed number, or -1 when the row gives it
    const char* name;  // handler name part
};
const Event kEvents[] = {
    {"create", 0, 0, "Create"},        {"destroy", 1, 0, "Destroy"},      {"alarm", 2, -1, "Alarm"},
    {"step", 3, 0, "Step"},            {"beginstep", 3, 1, "BeginStep"},  {"endstep", 3, 2, "EndStep"},
    {"collision", 4, -1, "Collision"}, {"keyboard", 5, -1, "Keyboard"},   {"mouse", 6, -1, "Mouse"},
    {"outside", 7, 0, "Outside"},      {"gamestart", 7, 2, "GameStart"},  {"gameend", 7, 3, "GameEnd"},
    {"roomstart", 7, 4, "RoomStart"},  {"roomend", 7, 5, "RoomEnd"},      {"animationend", 7, 7, "AnimationEnd"},
    {"draw", 8, 0, "Draw"},            {"keypress", 9, -1, "KeyPress"},   {"keyrelease", 10, -1, "KeyRelease"},
};
// A row's template and its parameters. Signature letters: i an integer, r a
// real written with a fraction, n either (the value keeps the kind written),
// o a step order (A: speed first, B: frame first), p a sprite constant's
// index, s a script of the registry, a an axis (x, y, or t: the y axis turned a quarter), c a colour (white or
// blend: image_blend), f a font constant's index, * the rest of the
// row as assignment steps (at least one), + the rest of the row as integers
// (at least two), handed over as one array after the other parameters, m a
// finishing-move member row by its object index (the constant kFinishingMoveN). `extra` is passed after the row's parameters.
struct TemplateSpec {
    const char* word;
    const char* enumName;
    const char* body;
    const char* signature;
    const char* extra = "";
};
const TemplateSpec kTemplates[] = {
    {"empty", "Template::Empty", "EmptyEventHandler", ""},
    {"assign", "Template::AssignConstant", "AssignConstantHandler", "in"},
    {"alias", "Template::EventAlias", "EventAliasHandler", "ii"},
    {"destroyself", "Template::DestroySelf", "DestroySelfHandler", ""},
    {"two", "Template::AssignTwoConstants", "AssignTwoConstantsHandler", "inii"},
    {"speed", "Template::SetAnimationSpeed", "SetAnimationSpeedHandler", "r"},
    {"frame", "Template::SetAnimationFrame", "SetAnimationFrameHandler", "io"},
    {"framespeed", "Template::RandomFrameAndSpeed", "RandomFrameAndSpeedHandler", "iro"},
    {"pose", "Template::RandomPose", "RandomPoseHandler", "*"},
    {"list", "Template::AssignmentList", "AssignmentListHandler", "*"},
    {"restart", "Template::RequestLevelRestart", "RequestLevelRestartHandler", ""},
    {"lookaround", "Template::IdleLookAroundAlarm", "IdleLookAroundAlarmHandler", ""},
    {"stopalarm", "Template::StopAnimationSetAlarm", "StopAnimationSetAlarmHandler", "i"},
    {"playalarm", "Template::PlayAnimationSetAlarm", "PlayAnimationSetAlarmHandler", "rii"},
    {"random", "Template::AssignRandom", "AssignRandomHandler", "ii"},
    {"globalflag", "Template::FlagFromGlobalArray", "FlagFromGlobalArrayHandler", "i"},
    {"three", "Template::AssignThreeConstants", "AssignThreeConstantsHandler", "*"},
    {"frameround", "Template::SetAnimationFrame", "SetAnimationFrameHandler", "io", ", FrameDraw::Round"},
    {"randomreal", "Template::SetRandomReal", "SetRandomRealHandler", "iiio"},
    {"frameangle", "Template::RandomFrameAndAngle", "RandomFrameAndAngleHandler", ""},
    {"alphaspeed", "Template::SetAlphaAndSpeed", "SetAlphaAndSpeedHandler", ""},
    {"mixed", "Template::AssignMixedConstants", "AssignMixedConstantsHandler", "*"},
    {"intreal", "Template::AssignIntThenReal", "AssignIntThenRealHandler", "*"},
    {"colourphase", "Template::RandomColourPhase", "RandomColourPhaseHandler", ""},
    {"frametilt", "Template::RandomFrameAndTilt", "RandomFrameAndTiltHandler", ""},
    {"spritespeed", "Template::SetSpriteAndSpeed", "SetSpriteAndSpeedHandler", "p"},
    {"forward", "Template::ForwardToScript", "ForwardToScriptHandler", ""},
    {"sequence", "Template::SequenceTableCreate", "SequenceTableCreateHandler", "iiiiii"},
    {"shadowdraw", "Template::ShadowedDefaultDraw", "ShadowedDefaultDrawHandler", ""},
    {"shadowsprite", "Template::ShadowedSpriteDraw", "ShadowedSpriteDrawHandler", "iii"},
    {"shadowsmall", "Template::ShadowedSpriteDraw", "ShadowedSpriteDrawHandler", "", ", ShadowPass::Small"},
    {"shadowfixed", "Template::FixedShadowedSpriteDraw", "FixedShadowedSpriteDrawHandler", "rrc"},
    {"caption", "Template::ExtrudedCaptionDraw", "ExtrudedCaptionDrawHandler", "fii"},
    {"stamp", "Template::SurfaceStampStep", "SurfaceStampStepHandler", "i"},
    {"flagscript", "Template::GlobalFlagScript", "GlobalFlagScriptHandler", "s"},
    {"gate", "Template::OneWayGate", "OneWayGateHandler", "ia"},
    {"wallimpact", "Template::WallImpactCollision", "WallImpactCollisionHandler", ""},
    {"swingpush", "Template::SwingPushCollision", "SwingPushCollisionHandler", "iii"},
    {"swingcontact", "Template::SwingContact", "SwingContactHandler", "iiai"},
    {"swingknock", "Template::SwingKnockDown", "SwingKnockDownHandler", "a"},
    {"swingstrike", "Template::SwingStrikeActor", "SwingStrikeActorHandler", "a"},
    {"bounce", "Template::ItemBounce", "ItemBounceHandler", ""},
    {"knockdown", "Template::KnockdownByProjectile", "KnockdownByProjectileHandler", "i"},
    {"swingdoor", "Template::SwingingDoorStrike", "SwingingDoorStrikeHandler", ""},
    {"knockoff", "Template::SwingingObjectKnockOff", "SwingingObjectKnockOffHandler", "iiii"},
    {"smash", "Template::ObstacleSmash", "ObstacleSmashHandler", "ii"},
    {"burst", "Template::LeftPressBurst", "LeftPressBurstHandler", "ii+"},
    {"burstmask", "Template::LeftPressBurst", "LeftPressBurstHandler", "ii+", ", BurstTop::MaskJumpAndPuffs"},
    {"finishing", "Template::FinishingMoveStep", "FinishingMoveStepHandler", "m"},
    // A body written by hand (generated/objects/ ...): only declared here.
    {"written", "Template::Written", "", ""},
};
constexpr int kTemplateCount = static_cast<int>(sizeof kTemplates / sizeof kTemplates[0]);

struct Handler {
    std::string name;
    int owner = -1;
    int kind = 0;
    int number = 0;
    int tmpl = -1;  // index into kTemplates, -1 none
    std::vector<std::string> parameters;  // as written into the call
    std::string where;
};

struct Entry {
    int handler = -1;  // index into handlers
    std::string where;
};

using Key = std::pair<int, int>;  // (kind, number)

// Faults are counted; the first is kept for the one line that refuses the
// input (a bad file gives one line, not one a fault).
int errors = 0;
std::string firstFault;
void Fail(const std::string& where, const std::string& message) {
    if (errors++ == 0) firstFault = kxplat::QuotedName(where) + ": " + message;
}
// A word or a piece of the source in a fault, between single quotes: its
// printable start, as the tools quote input.
std::string Quote(const std::string& text) { return "'" + kxplat::QuotedInput(text) + "'"; }
int Refused() {
    std::fprintf(stderr, "%s (%d fault%s in all); nothing written\n", firstFault.c_str(), errors,
                 errors == 1 ? "" : "s");
    return 1;
}

bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (s[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i >= s.size()) return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        if (v > 1000000) return false;
    }
    out = static_cast<int>(negative ? -v : v);
    return true;
}


// "0.15": digits, one point, digits.
bool ParseReal(const std::string& s) {
    const size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != dot && (s[i] < '0' || s[i] > '9')) return false;
    return true;
}

// One assignment step: [g]VARIABLE=VALUE or VARIABLE+=INTEGER, where VALUE is
// an integer, a real with a fraction, frame:N (a random whole frame below N)
// or real:R (a random real below R). "g" names a global slot.
bool ParseStep(const std::string& word, std::string& out) {
    std::string w = word;
    const bool global = !w.empty() && w[0] == 'g';
    if (global) w = w.substr(1);
    const size_t eq = w.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    const bool add = w[eq - 1] == '+';
    int variable = 0;
    if (!ParseInt(w.substr(0, add ? eq - 1 : eq), variable) || variable < 0) return false;
    const std::string value = w.substr(eq + 1);
    std::string op, number = "0", real = "0.0";
    int n = 0;
    if (add) {
        if (!ParseInt(value, n)) return false;
        op = "AddInt";
        number = value;
    } else if (value.rfind("frame:", 0) == 0) {
        if (!ParseInt(value.substr(6), n) || n <= 0) return false;
        op = "RandomFrame";
        number = value.substr(6);
    } else if (value.rfind("real:", 0) == 0) {
        const std::string r = value.substr(5);
        if (ParseReal(r)) real = r;
        else if (ParseInt(r, n) && n > 0) real = r + ".0";
        else return false;
        op = "RandomReal";
    } else if (ParseInt(value, n)) {
        op = "Int";
        number = value;
    } else if (ParseReal(value)) {
        op = "Real";
        real = value;
    } else {
        return false;
    }
    out = "{AssignmentStep::Op::" + op + ", " + (global ? "true" : "false") + ", " + std::to_string(variable) + ", " +
          number + ", " + real + "}";
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// "1, 4-5, 10" into indices.
bool ParseList(const std::string& text, std::vector<int>& out) {
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) {
        const size_t a = item.find_first_not_of(' ');
        const size_t b = item.find_last_not_of(' ');
        if (a == std::string::npos) return false;
        item = item.substr(a, b - a + 1);
        const size_t dash = item.find('-');
        int lo = 0, hi = 0;
        if (dash == std::string::npos) {
            if (!ParseInt(item, lo)) return false;
            hi = lo;
        } else if (!ParseInt(item.substr(0, dash), lo) || !ParseInt(item.substr(dash + 1), hi) || hi < lo) {
            return false;
        }
        for (int k = lo; k <= hi; ++k) out.push_back(k);
    }
    return true;
}

struct Data {
    std::vector<Handler> handlers;
    std::map<std::string, int> byName;
    std::map<Key, Entry> own[kObjects];         // dispatched entries
    Entry direct[3][kObjects];                  // create, step, draw
    int parent[kObjects];
    std::vector<std::pair<int, int>> descendants;  // (object, ancestor)
    std::vector<std::tuple<int, int, bool, std::string>> ranges;  // first, last, inherit
};

int DirectSlot(int kind, int number) {
    if (kind == 0) return 0;
    if (kind == 3 && number == 0) return 1;
    if (kind == 8) return 2;
    return -1;
}

void ReadParents(const char* path, Data& d) {
    std::istringstream in;
    rowfiles::OpenInput(path, in);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = std::string(path) + ":" + std::to_string(n);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        int a = 0, b = 0;
        if (w[0] == "parent" && w.size() == 3 && ParseInt(w[1], a) && ParseInt(w[2], b) && a >= 0 && a < kObjects &&
            b >= 0 && b < kObjects && a != b) {
            if (d.parent[a] >= 0 && d.parent[a] != b)
                Fail(where, "object " + w[1] + " already has parent " + std::to_string(d.parent[a]));
            d.parent[a] = b;
        } else if (w[0] == "descendant" && w.size() == 3 && ParseInt(w[1], a) && ParseInt(w[2], b) && a >= 0 &&
                   a < kObjects && b >= 0 && b < kObjects) {
            d.descendants.emplace_back(a, b);
        } else if (w[0] == "descendants" && w.size() >= 3 && w[1].back() == ':' &&
                   ParseInt(w[1].substr(0, w[1].size() - 1), b) && b >= 0 && b < kObjects) {
            const std::string rest = line.substr(line.find(':') + 1);
            std::vector<int> list;
            if (!ParseList(rest.substr(0, rest.find('#')), list)) {
                Fail(where, "malformed list");
                continue;
            }
            for (int o : list) {
                if (o < 0 || o >= kObjects) Fail(where, "object out of range");
                else d.descendants.emplace_back(o, b);
            }
        } else {
            Fail(where, "malformed line");
        }
    }
}

void ReadEvents(const char* path, Data& d) {
    std::istringstream in;
    rowfiles::OpenInput(path, in);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = std::string(path) + ":" + std::to_string(n);
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "range") {
            int first = 0, last = 0;
            if (w.size() != 4 || !ParseInt(w[1], first) || !ParseInt(w[2], last) || first < 0 || last >= kObjects ||
                last < first || (w[3] != "inherit" && w[3] != "own")) {
                Fail(where, "malformed range");
                continue;
            }
            for (const auto& r : d.ranges)
                if (!(last < std::get<0>(r) || first > std::get<1>(r)))
                    Fail(where, "range overlaps the one at " + std::get<3>(r));
            d.ranges.emplace_back(first, last, w[3] == "inherit", where);
            continue;
        }
        int object = 0;
        if (!ParseInt(w[0], object) || object < 0 || object >= kObjects) {
            Fail(where, "bad object index");
            continue;
        }
        if (w.size() < 2) {
            Fail(where, "no event");
            continue;
        }
        const Event* ev = nullptr;
        for (const Event& e : kEvents)
            if (w[1] == e.word) ev = &e;
        if (ev == nullptr) {
            Fail(where, "unknown event " + Quote(w[1]));
            continue;
        }
        size_t i = 2;
        int number = ev->number;
        if (number < 0) {
            if (w.size() <= i || !ParseInt(w[i], number) || number < 0) {
                Fail(where, std::string(ev->word) + " needs a number");
                continue;
            }
            ++i;
        }
        std::string name = "Object" + std::to_string(object) + "_" + ev->name +
                           (ev->number < 0 ? std::to_string(number) : std::string());
        bool named = false;
        if (i < w.size() && w[i] == "=") {
            if (i + 1 >= w.size()) {
                Fail(where, "'=' without a handler name");
                continue;
            }
            name = w[i + 1];
            named = true;
            i += 2;
        }
        int tmpl = -1;
        std::vector<std::string> parameters;
        if (i < w.size()) {
            for (int t = 0; t < kTemplateCount; ++t)
                if (w[i] == kTemplates[t].word) tmpl = t;
            if (tmpl < 0) {
                Fail(where, "unknown template " + Quote(w[i]));
                continue;
            }
            ++i;
            bool ok = true;
            for (const char* sig = kTemplates[tmpl].signature; ok && *sig != 0; ++sig) {
                if (*sig == '+') {
                    ok = i + 1 < w.size();
                    std::string list;
                    for (; ok && i < w.size(); ++i) {
                        int n = 0;
                        ok = ParseInt(w[i], n);
                        list += (list.empty() ? "" : ", ") + w[i];
                    }
                    parameters.push_back("{" + list + "}");
                    break;
                }
                if (*sig == '*') {
                    ok = i < w.size();
                    for (; ok && i < w.size(); ++i) {
                        std::string step;
                        ok = ParseStep(w[i], step);
                        parameters.push_back(step);
                    }
                    break;
                }
                if (i >= w.size()) {
                    ok = false;
                    break;
                }
                int n = 0;
                if (*sig == 'i') {
                    ok = ParseInt(w[i], n);
                    parameters.push_back(w[i]);
                } else if (*sig == 'n') {
                    ok = ParseInt(w[i], n) || ParseReal(w[i]);
                    parameters.push_back(w[i]);
                } else if (*sig == 'r') {
                    ok = ParseReal(w[i]);
                    parameters.push_back(w[i]);
                } else if (*sig == 'p') {
                    ok = ParseInt(w[i], n) && n >= 0;
                    parameters.push_back("Sprite<" + w[i] + ">()");
                } else if (*sig == 's') {
                    ok = !w[i].empty() && std::isupper(static_cast<unsigned char>(w[i][0]));
                    for (char ch : w[i]) ok = ok && std::isalnum(static_cast<unsigned char>(ch));
                    parameters.push_back("scripts::" + w[i]);
                } else if (*sig == 'a') {
                    ok = w[i] == "x" || w[i] == "y" || w[i] == "t";
                    parameters.push_back(w[i] == "x" ? "36" : w[i] == "y" ? "37" : "38");
                } else if (*sig == 'm') {
                    ok = ParseInt(w[i], n) && n >= 0;
                    parameters.push_back("kFinishingMove" + w[i]);
                } else if (*sig == 'f') {
                    ok = ParseInt(w[i], n) && n >= 0;
                    parameters.push_back("Font<" + w[i] + ">()");
                } else if (*sig == 'c') {
                    ok = w[i] == "white" || w[i] == "blend";
                    parameters.push_back(w[i] == "white" ? "FixedColour::White" : "FixedColour::Blend");
                } else if (*sig == 'o') {
                    ok = w[i] == "A" || w[i] == "B";
                    parameters.push_back(w[i] == "A" ? "StepOrder::SpeedFirst" : "StepOrder::FrameFirst");
                }
                ++i;
            }
            if (!ok) {
                Fail(where, std::string(kTemplates[tmpl].word) + " needs parameters '" + kTemplates[tmpl].signature +
                                "' (i integer, r real, n either, o A or B, p sprite, s script, a x or y, c white or blend, f font, * steps, + integers)");
                continue;
            }
        }
        if (i != w.size()) {
            Fail(where, "unexpected " + Quote(w[i]));
            continue;
        }
        int h;
        auto found = d.byName.find(name);
        if (found == d.byName.end()) {
            Handler handler;
            handler.name = name;
            handler.owner = object;
            handler.kind = ev->kind;
            handler.number = number;
            handler.tmpl = tmpl;
            handler.parameters = parameters;
            handler.where = where;
            if (named) {
                // A shared handler named after its owner: "Object39_Draw".
                int owner = -1;
                const size_t us = name.find('_');
                if (name.rfind("Object", 0) != 0 || us == std::string::npos ||
                    !ParseInt(name.substr(6, us - 6), owner) || owner < 0 || owner >= kObjects) {
                    Fail(where, "handler name " + Quote(name) + " does not name its owner object");
                    continue;
                }
                handler.owner = owner;
            }
            h = static_cast<int>(d.handlers.size());
            d.handlers.push_back(handler);
            d.byName[name] = h;
        } else {
            h = found->second;
            const Handler& old = d.handlers[static_cast<size_t>(h)];
            if (old.kind != ev->kind || (DirectSlot(ev->kind, number) < 0 && old.number != number) ||
                (tmpl >= 0 && (old.tmpl != tmpl || old.parameters != parameters)))
                Fail(where, "handler " + name + " differs from its row at " + old.where);
        }
        const int slot = DirectSlot(ev->kind, number);
        Entry& e = slot >= 0 ? d.direct[slot][object] : d.own[object][{ev->kind, number}];
        if (e.handler >= 0 && e.handler != h)
            Fail(where, "entry set twice (also at " + e.where + ") with another handler");
        if (e.handler < 0) {
            e.handler = h;
            e.where = where;
        }
    }
}

// The parent chain of an object, nearest first; a loop is a fault.
std::vector<int> Ancestors(const Data& d, int object, bool& loop) {
    std::vector<int> chain;
    std::set<int> seen{object};
    loop = false;
    for (int p = d.parent[object]; p >= 0; p = d.parent[p]) {
        if (!seen.insert(p).second) {
            loop = true;
            break;
        }
        chain.push_back(p);
    }
    return chain;
}

bool OnChain(const Data& d, int object, int ancestor) {
    int steps = 0;
    for (int p = d.parent[object]; p >= 0 && steps <= kObjects; p = d.parent[p], ++steps)
        if (p == ancestor) return true;
    return false;
}

// Objects the tables state only as descendants get a parent: of the
// ancestors stated for the object, the nearest (the one all the others are
// ancestors of); with a single statement "descends from X, directly or not",
// X. Stated parents stay. Afterwards every descendant statement lies on its
// object's parent chain; stated ancestors on no one line, or a loop, are
// faults.
void FillParents(Data& d, const char* path) {
    std::vector<std::set<int>> stated(kObjects);
    for (const auto& [o, a] : d.descendants)
        if (o != a) stated[static_cast<size_t>(o)].insert(a);
    std::vector<int> state(kObjects, 0);  // 0 not yet, 1 being settled, 2 settled
    std::vector<int> pending;
    auto settle = [&](auto& self, int o) -> void {
        if (state[static_cast<size_t>(o)] != 0) {
            if (state[static_cast<size_t>(o)] == 1) Fail(path, "the ancestors of object " + std::to_string(o) + " loop");
            return;
        }
        state[static_cast<size_t>(o)] = 1;
        const std::set<int>& mine = stated[static_cast<size_t>(o)];
        if (d.parent[o] >= 0) {
            self(self, d.parent[o]);
        } else if (!mine.empty()) {
            for (int a : mine) self(self, a);
            int nearest = -1;
            for (int a : mine) {
                bool below = true;
                for (int b : mine)
                    if (b != a && !OnChain(d, a, b)) below = false;
                if (below) nearest = a;
            }
            if (nearest < 0) {
                std::string names;
                for (int a : mine) names += (names.empty() ? "" : ", ") + std::to_string(a);
                Fail(path, "the ancestors stated for object " + std::to_string(o) + " (" + names +
                               ") lie on no one line");
            } else if (nearest != o) {
                d.parent[o] = nearest;
            }
        }
        state[static_cast<size_t>(o)] = 2;
    };
    for (int o = 0; o < kObjects; ++o) settle(settle, o);
    if (errors > 0) return;
    for (const auto& [o, a] : d.descendants)
        if (o != a && !OnChain(d, o, a))
            Fail(path, "object " + std::to_string(o) + " descends from " + std::to_string(a) + ", but its parent " +
                           std::to_string(d.parent[o]) + " does not");
}

// The script registry: declarations and recording stubs.
//   NAME value|statement ARGUMENTS [written] [copy ORIGINAL] [caller]
//   copies ORIGINAL COUNT       (ORIGINALCopy1 ... ORIGINALCopyCOUNT)
// A copy has the original's body: it runs the original once that is written
// and records its own name until then. "caller" marks a name that only
// callers give, outside the game's own script set.
int WriteScripts(const char* input, const char* header, const char* source) {
    struct Script {
        std::string name;
        bool value;
        int arguments;
        bool written;
        std::string copyOf;
        bool caller;
    };
    std::vector<Script> scripts;
    std::map<std::string, size_t> names;
    std::istringstream in;
    rowfiles::OpenInput(input, in);
    std::string line;
    auto add = [&](const Script& sc, const std::string& where) {
        if (!names.emplace(sc.name, scripts.size()).second) {
            Fail(where, "script " + sc.name + " listed twice");
            return;
        }
        scripts.push_back(sc);
    };
    auto isName = [](const std::string& word) {
        bool ok = !word.empty() && word[0] >= 'A' && word[0] <= 'Z';
        for (char c : word) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        return ok;
    };
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = std::string(input) + ":" + std::to_string(n);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "copies") {
            int count = 0;
            const auto original = w.size() == 3 ? names.find(w[1]) : names.end();
            if (original == names.end() || !ParseInt(w[2], count) || count < 1 || count > 100) {
                Fail(where, "malformed copies line (a listed script and a count of 1-100)");
                continue;
            }
            const Script base = scripts[original->second];
            for (int k = 1; k <= count; ++k)
                add({base.name + "Copy" + std::to_string(k), base.value, base.arguments, false, base.name, false},
                    where);
            continue;
        }
        Script sc{};
        bool ok = w.size() >= 3 && isName(w[0]) && (w[1] == "value" || w[1] == "statement") &&
                  ParseInt(w[2], sc.arguments) && sc.arguments >= 0 && sc.arguments <= 16;
        for (size_t i = 3; ok && i < w.size(); ++i) {
            if (w[i] == "written" && !sc.written) sc.written = true;
            else if (w[i] == "caller" && !sc.caller) sc.caller = true;
            else if (w[i] == "copy" && i + 1 < w.size() && sc.copyOf.empty()) sc.copyOf = w[++i];
            else ok = false;
        }
        if (!ok) {
            Fail(where, "malformed script line");
            continue;
        }
        sc.name = w[0];
        sc.value = w[1] == "value";
        if (!sc.copyOf.empty()) {
            const auto original = names.find(sc.copyOf);
            if (original == names.end() || sc.written || scripts[original->second].value != sc.value ||
                scripts[original->second].arguments != sc.arguments) {
                Fail(where, "a copy names a script listed before it, of the same kind and arguments");
                continue;
            }
        }
        add(sc, where);
    }
    if (errors > 0) return Refused();
    // A copy is a stub until its original is written.
    auto stub = [&](const Script& sc) {
        return sc.copyOf.empty() ? !sc.written : !scripts[names.at(sc.copyOf)].written;
    };
    // Every script has a body: the game no longer has recording stubs.
    for (const Script& sc : scripts)
        if (stub(sc))
            Fail(input, "script " + sc.name + " has no body: " +
                            (sc.copyOf.empty() ? "its line is not marked written" : "its original is not written"));
    if (errors > 0) return Refused();
    std::ostringstream h, c;
    h << "// Written by vgame-tablegen from data/scripts.txt; do not edit.\n#pragma once\n\n"
         "#include \"vgame/Support.h\"\n\nnamespace vgame {\n\nnamespace scripts {\n";
    for (const Script& sc : scripts) {
        h << "// " << (sc.value ? "value" : "statement") << " script, " << sc.arguments << " argument(s)"
          << (sc.copyOf.empty() ? "" : "; a copy of " + sc.copyOf) << (stub(sc) ? "; recording stub" : "") << "\n";
        if (sc.value) h << "void " << sc.name << "(ValueHandle& result, Self self, Self other, const Args& args);\n";
        else h << "void " << sc.name << "(Self self, Self other, const Args& args);\n";
    }
    h << "}  // namespace scripts\n\nstruct ScriptInfo {\n    const char* name;\n    bool value;\n"
         "    int arguments;\n    bool stub;\n    StatementScript statement;\n    ValueScript valueScript;\n"
         "    const char* copyOf;  // the script whose body this one repeats, or null\n"
         "    bool caller;         // a name only callers give, outside the game's script set\n};\n"
         "extern const ScriptInfo kScriptInfo[];\nextern const int kScriptInfoCount;\n\n}  // namespace vgame\n";
    c << "// Written by vgame-tablegen from data/scripts.txt; do not edit.\n#include \"vgame/Scripts.h\"\n\n"
         "namespace vgame {\nnamespace scripts {\n\n";
    for (const Script& sc : scripts) {
        if (sc.written) continue;
        const std::string body =
            stub(sc) ? std::string(sc.value ? "RecordValueScriptStub(\"" + sc.name + "\", result, "
                                            : "RecordScriptStub(\"" + sc.name + "\", ") +
                           "self, other, args);"
                     : sc.copyOf + "(" + (sc.value ? "result, " : "") + "self, other, args);";
        if (sc.value)
            c << "void " << sc.name << "(ValueHandle& result, Self self, Self other, const Args& args) { " << body
              << " }\n";
        else
            c << "void " << sc.name << "(Self self, Self other, const Args& args) { " << body << " }\n";
    }
    c << "\n}  // namespace scripts\n\nconst ScriptInfo kScriptInfo[] = {\n";
    for (const Script& sc : scripts)
        c << "    {\"" << sc.name << "\", " << (sc.value ? "true" : "false") << ", " << sc.arguments << ", "
          << (stub(sc) ? "true" : "false") << ", " << (sc.value ? "nullptr" : "scripts::" + sc.name) << ", "
          << (sc.value ? "scripts::" + sc.name : "nullptr") << ", "
          << (sc.copyOf.empty() ? "nullptr" : "\"" + sc.copyOf + "\"") << ", " << (sc.caller ? "true" : "false")
          << "},\n";
    c << "};\nconst int kScriptInfoCount = " << scripts.size() << ";\n\n}  // namespace vgame\n";
    const std::string headerText = h.str(), sourceText = c.str();
    if (!rowfiles::WriteOut({{header, &headerText}, {source, &sourceText}})) return 1;
    std::printf("vgame-tablegen: %zu scripts\n", scripts.size());
    return 0;
}

// ------------------------------------------------------------ creation code
//
//   code ROOMS: STATEMENT; STATEMENT ...   room creation code (ROOMS "1, 4-5")
//   room N                                   the instance entries that follow
//   ID: STATEMENT; STATEMENT ...  [# placeholder | # ours]
//
// "# placeholder": an entry of the game's whose values are ours; "# ours":
// an entry the game does not have (an instance of our own layout), kept out
// of the shape check, which holds the game's entries only.
// A STATEMENT is TARGET := VALUE, TARGET += NUMBER, TARGET -= NUMBER,
// "while place_free(x, y + 1): TARGET += NUMBER" (also (x + 1, y) and
// (x, y - 1)), "stop if sequence", or, last in room code, "run ROUTINE".
// TARGET: a built-in name (image_index, x ...), "variable N" or "global N".
// VALUE: an integer, a real with a fraction, sprite|room|object|sound|font N,
// a colour constant (c_gray), random(R), random(R) + C, C - random(R),
// choose(A, B ...), room_next(current room), room_previous(current room),
// point_direction(x, y, object N.x, object N.y), text N, current room.

struct CreationStatementText {
    std::string code;     // the initialiser
    std::string choices;  // extra arrays it needs
    std::string colour;   // the colour constant it reads, if any
};

bool ParseNumber(const std::string& w, double& out, bool& isInt) {
    int n = 0;
    if (ParseInt(w, n)) {
        out = n;
        isInt = true;
        return true;
    }
    const bool negative = !w.empty() && w[0] == '-';
    const std::string rest = negative ? w.substr(1) : w;
    if (!ParseReal(rest)) return false;
    out = std::stod(rest) * (negative ? -1 : 1);
    isInt = false;
    return true;
}

std::string Trim(const std::string& t) {
    const size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    const size_t b = t.find_last_not_of(" \t");
    return t.substr(a, b - a + 1);
}

std::string RealText(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    std::string t = o.str();
    if (t.find_first_of(".e") == std::string::npos) t += ".0";
    return t;
}

const std::map<std::string, int> kBuiltinVariables = {
    {"sprite_index", 7}, {"image_blend", 8}, {"image_alpha", 9}, {"image_angle", 10}, {"image_xscale", 11},
    {"image_yscale", 12}, {"depth", 24}, {"friction", 27}, {"image_index", 28}, {"image_speed", 29},
    {"solid", 33}, {"visible", 34}, {"x", 36}, {"y", 37}, {"direction", 38}, {"speed", 39},
};
const std::set<std::string> kColours = {"c_aqua", "c_black", "c_blue", "c_dkgray", "c_fuchsia", "c_gray", "c_green",
                                        "c_lime", "c_ltgray", "c_maroon", "c_navy", "c_olive", "c_orange",
                                        "c_purple", "c_red", "c_silver", "c_teal", "c_white", "c_yellow"};

// One statement into its initialiser; false (with a message) when malformed.
bool ParseCreationStatement(const std::string& text, bool roomCode, int serial, CreationStatementText& out,
                            std::string& error) {
    std::string t = Trim(text);
    std::string stretch = "None";
    if (t == "stop if sequence") {
        out.code = "{V::StopIfSequence, O::Assign, S::None, true, false, 0, 0, 0.0, 0.0, nullptr, nullptr, nullptr, 0}";
        return true;
    }
    if (t.rfind("while place_free(", 0) == 0) {
        const size_t close = t.find("):");
        const std::string args = close == std::string::npos ? "" : t.substr(17, close - 17);
        if (args == "x, y + 1") stretch = "Down";
        else if (args == "x + 1, y") stretch = "Right";
        else if (args == "x, y - 1") stretch = "Up";
        else {
            error = "a stretch loop tests (x, y + 1), (x + 1, y) or (x, y - 1)";
            return false;
        }
        t = Trim(t.substr(close + 2));
    }
    std::string op;
    size_t at = std::string::npos;
    for (const char* o : {":=", "+=", "-="}) {
        const size_t p = t.find(std::string(" ") + o + " ");
        if (p != std::string::npos && p < at) {
            at = p;
            op = o;
        }
    }
    if (at == std::string::npos) {
        error = "no := += or -=";
        return false;
    }
    const std::string target = Trim(t.substr(0, at));
    const std::string value = Trim(t.substr(at + 4));
    bool global = false;
    int variable = -1;
    if (kBuiltinVariables.count(target)) variable = kBuiltinVariables.at(target);
    else if (target.rfind("variable ", 0) == 0) ParseInt(target.substr(9), variable);
    else if (target.rfind("global ", 0) == 0 && ParseInt(target.substr(7), variable)) global = true;
    if (variable < 0 || (global && variable > 784)) {
        error = "unknown target " + Quote(target);
        return false;
    }
    if (global && !roomCode) {
        error = "instance creation code writes variables of self only";
        return false;
    }
    if (stretch != "None" && op == ":=") {
        error = "a stretch loop steps its variable";
        return false;
    }
    const std::string head = std::string(global ? "true" : "false") + ", ";
    const std::string opName = op == ":=" ? "Assign" : op == "+=" ? "Add" : "Subtract";
    auto make = [&](const std::string& kind, bool negate, int number, double real, double range,
                    const std::string& constant, const std::string& choices, int choiceCount) {
        const std::string choiceArrays =
            choiceCount > 0 ? "kChoices" + std::to_string(serial) + ", kChoiceIsInt" + std::to_string(serial)
                            : "nullptr, nullptr";
        out.code = "{V::" + kind + ", O::" + opName + ", S::" + stretch + ", " + head + (negate ? "true" : "false") +
                   ", " + std::to_string(variable) + ", " + std::to_string(number) + ", " + RealText(real) + ", " +
                   RealText(range) + ", " + constant + ", " + choiceArrays + ", " + std::to_string(choiceCount) + "}";
        out.choices = choices;
        return true;
    };
    double number = 0;
    bool isInt = false;
    if (ParseNumber(value, number, isInt)) {
        if (isInt) return make("Int", false, static_cast<int>(number), 0.0, 0.0, "nullptr", "", 0);
        return make("Real", false, 0, number, 0.0, "nullptr", "", 0);
    }
    if (op != ":=") {
        error = "a step adds or takes away a number";
        return false;
    }
    std::smatch m;
    static const std::regex constant(R"(^(sprite|room|object|sound|font) (\d+)$)");
    static const std::regex randomPlus(R"(^random\(([0-9.]+)\)(?: ([+-]) ([0-9.]+))?$)");
    static const std::regex minusRandom(R"(^(-?[0-9.]+) - random\(([0-9.]+)\)$)");
    static const std::regex pointDirection(R"(^point_direction\(x, y, object (\d+)\.x, object \1\.y\)$)");
    static const std::regex textId(R"(^text (\d+)$)");
    if (std::regex_match(value, m, constant)) {
        std::string kind = m[1];
        kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
        return make("Constant", false, 0, 0.0, 0.0, "ConstantOf" + kind + "<" + std::string(m[2]) + ">", "", 0);
    }
    if (kColours.count(value)) {
        out.colour = value;
        return make("Constant", false, 0, 0.0, 0.0, "Colour_" + value, "", 0);
    }
    if (std::regex_match(value, m, randomPlus)) {
        double range = 0, offset = 0;
        bool i1 = false, i2 = false;
        if (!ParseNumber(m[1], range, i1) || (m[3].matched && !ParseNumber(m[3], offset, i2))) {
            error = "malformed random";
            return false;
        }
        if (m[2].matched && m[2] == "-") offset = -offset;
        return make("Random", false, 0, offset, range, "nullptr", "", 0);
    }
    if (std::regex_match(value, m, minusRandom)) {
        double range = 0, offset = 0;
        bool i1 = false, i2 = false;
        if (!ParseNumber(m[1], offset, i1) || !ParseNumber(m[2], range, i2)) {
            error = "malformed random";
            return false;
        }
        return make("Random", true, 0, offset, range, "nullptr", "", 0);
    }
    if (value.rfind("choose(", 0) == 0 && value.back() == ')') {
        std::istringstream in(value.substr(7, value.size() - 8));
        std::string item, values, kinds;
        int count = 0;
        while (std::getline(in, item, ',')) {
            double v = 0;
            bool vi = false;
            if (!ParseNumber(Trim(item), v, vi) || count >= 16) {
                error = "choose takes up to 16 numbers";
                return false;
            }
            values += (count > 0 ? ", " : "") + RealText(v);
            kinds += std::string(count > 0 ? ", " : "") + (vi ? "true" : "false");
            ++count;
        }
        if (count == 0) {
            error = "choose of nothing";
            return false;
        }
        const std::string n = std::to_string(serial);
        return make("Choose", false, 0, 0.0, 0.0, "nullptr",
                    "constexpr double kChoices" + n + "[] = {" + values + "};\nconstexpr bool kChoiceIsInt" + n +
                        "[] = {" + kinds + "};\n",
                    count);
    }
    if (value == "room_next(current room)") return make("RoomNext", false, 0, 0.0, 0.0, "nullptr", "", 0);
    if (value == "room_previous(current room)") return make("RoomPrevious", false, 0, 0.0, 0.0, "nullptr", "", 0);
    if (value == "current room") return make("CurrentRoom", false, 0, 0.0, 0.0, "nullptr", "", 0);
    if (std::regex_match(value, m, pointDirection))
        return make("PointDirection", false, std::stoi(m[1]), 0.0, 0.0, "ConstantOfObject<" + std::string(m[1]) + ">",
                    "", 0);
    if (std::regex_match(value, m, textId)) return make("Text", false, std::stoi(m[1]), 0.0, 0.0, "nullptr", "", 0);
    error = "unknown value " + Quote(value);
    return false;
}

// ------------------------------------------------------ creation-code shapes
// data/creation-shapes.txt: the statement-shape tables of room ranges, the
// census of the single-statement entries and the room repeats that
// creation-code.txt meets.

// A value's kind in a shape: integer, real, colour, sprite constant, room
// constant, room order, random expression, choose (else the value itself).
std::string ValueKind(const std::string& v) {
    static const std::regex integer("-?[0-9]+"), real("-?[0-9]+\\.[0-9]+");
    if (v.find("random(") != std::string::npos) return "random expression";
    if (v.rfind("choose(", 0) == 0) return "choose";
    if (v.rfind("sprite ", 0) == 0) return "sprite constant";
    if (v.rfind("room_next", 0) == 0 || v.rfind("room_previous", 0) == 0) return "room order";
    if (v.rfind("room ", 0) == 0) return "room constant";
    if (v.rfind("c_", 0) == 0) return "colour";
    if (std::regex_match(v, integer)) return "integer";
    if (std::regex_match(v, real)) return "real";
    return v;
}

// The entry's statement shape, statement by statement in its order.
std::string EntryShape(const std::vector<std::string>& list) {
    for (const std::string& st : list) {
        if (st.rfind("while ", 0) != 0) continue;
        const size_t colon = st.find("): ");
        const std::string step = colon == std::string::npos ? st : Trim(st.substr(colon + 3));
        return "stretch loop on " + step.substr(0, step.find(' ')) + ", then exit variables";
    }
    std::string shape;
    for (const std::string& st : list) {
        if (!shape.empty()) shape += "; ";
        const size_t assign = st.find(" := ");
        if (assign != std::string::npos) {
            shape += st.substr(0, assign) + " := " + ValueKind(Trim(st.substr(assign + 4)));
            continue;
        }
        const size_t step = st.find("= ");
        shape += step != std::string::npos && step >= 2 ? st.substr(0, step + 1) + " integer" : st;
    }
    return shape;
}

// A single statement's form in the census.
std::string CensusForm(const std::string& st) {
    static const std::regex bare("random\\([0-9.]+\\)"), plus("random\\([0-9.]+\\) [-+] [0-9.]+"),
        minus("-?[0-9.]+ - random\\([0-9.]+\\)"), integer("-?[0-9]+");
    const size_t assign = st.find(" := ");
    if (assign == std::string::npos) return st;
    const std::string target = st.substr(0, assign), value = Trim(st.substr(assign + 4));
    if (std::regex_match(value, bare)) return target + " := random(n)";
    if (std::regex_match(value, plus)) return target + " := random(n) + c";
    if (std::regex_match(value, minus)) return target + " := c - random(n)";
    if (value.rfind("sprite ", 0) == 0) return target + " := sprite constant";
    if (target == "variable 199" && (value == "1" || value == "-1")) return "variable 199 := 1 or -1";
    if (target == "variable 79" && (value == "0" || value == "-1")) return "variable 79 := 0 or -1";
    static const std::set<std::string> counted = {"image_index", "image_angle", "direction", "variable 123",
                                                   "variable 109", "variable 43", "variable 85"};
    if (counted.count(target) != 0 && std::regex_match(value, integer)) return target + " := integer";
    return st;
}

// One instance entry as the file gives it: its key and its statements.
struct EntryText {
    int room = 0, id = 0;
    std::vector<std::string> statements;
};

// A row of the room repeats: room `copy` holds room `base`'s entries, entry
// for entry, values included. The base's entries map to the copy's ids by
// `offset` (0: the same ids; `moved` ids by their own offset) or, `inOrder`,
// by their place in id order. `less` are base entries the copy leaves out,
// `except` base entries whose copy holds other statements, `plus` entries of
// the copy that the base lacks.
struct RoomRepeat {
    std::string where;
    int copy = 0, base = 0, offset = 0;
    bool inOrder = false;
    std::set<int> less, except, plus;
    std::map<int, int> moved;
};

// "COPY BASE [ids +N | in id order] [less IDS] [except IDS] [plus IDS]
// [moved IDS by N]", IDS as "1, 4-5".
bool ParseRoomRepeat(const std::string& text, RoomRepeat& out, std::string& error) {
    const std::vector<std::string> w = Words(text);
    if (w.size() < 2 || !ParseInt(w[0], out.copy) || !ParseInt(w[1], out.base) || out.copy == out.base) {
        error = "expected 'COPY BASE' (two rooms) then its clauses";
        return false;
    }
    static const std::set<std::string> keywords = {"ids", "in", "less", "except", "plus", "moved"};
    std::set<std::string> seen;
    for (size_t k = 2; k < w.size();) {
        const std::string keyword = w[k];
        if (keywords.count(keyword) == 0 || !seen.insert(keyword).second) {
            error = "unknown or repeated clause " + Quote(keyword);
            return false;
        }
        std::string argument;
        for (++k; k < w.size() && keywords.count(w[k]) == 0; ++k) argument += (argument.empty() ? "" : " ") + w[k];
        std::vector<int> ids;
        if (keyword == "ids") {
            if (argument.size() < 2 || (argument[0] != '+' && argument[0] != '-') ||
                !ParseInt(argument[0] == '+' ? argument.substr(1) : argument, out.offset)) {
                error = "'ids' takes an offset such as +48 or -6";
                return false;
            }
        } else if (keyword == "in") {
            if (argument != "id order") {
                error = "expected 'in id order'";
                return false;
            }
            out.inOrder = true;
        } else if (keyword == "moved") {
            const size_t by = argument.rfind(" by ");
            int offset = 0;
            if (by == std::string::npos || !ParseList(argument.substr(0, by), ids) ||
                !ParseInt(argument.substr(by + 4), offset)) {
                error = "expected 'moved IDS by N'";
                return false;
            }
            for (int id : ids) out.moved[id] = offset;
        } else if (!ParseList(argument, ids)) {
            error = "'" + keyword + "' takes ids such as '103003-103012, 103019'";
            return false;
        } else {
            (keyword == "less" ? out.less : keyword == "except" ? out.except : out.plus).insert(ids.begin(), ids.end());
        }
    }
    if (out.inOrder && (seen.count("ids") != 0 || !out.moved.empty())) {
        error = "an entry in id order has no id offset";
        return false;
    }
    return true;
}

std::string JoinStatements(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& st : list) out += (out.empty() ? "" : "; ") + st;
    return out;
}

// Compares the copy room with its base entry for entry; every difference is
// a fault at the row.
void CheckRoomRepeat(const RoomRepeat& r, const std::map<int, std::map<int, const EntryText*>>& byRoom) {
    static const std::map<int, const EntryText*> none;
    const auto baseAt = byRoom.find(r.base), copyAt = byRoom.find(r.copy);
    const auto& base = baseAt == byRoom.end() ? none : baseAt->second;
    const auto& copy = copyAt == byRoom.end() ? none : copyAt->second;
    const std::string copyName = "room " + std::to_string(r.copy), baseName = "room " + std::to_string(r.base);
    for (const std::set<int>* ids : {&r.less, &r.except})
        for (int id : *ids)
            if (base.count(id) == 0) Fail(r.where, baseName + " has no entry " + std::to_string(id));
    for (const auto& [id, offset] : r.moved)
        if (base.count(id) == 0) Fail(r.where, baseName + " has no entry " + std::to_string(id));
    for (int id : r.plus)
        if (copy.count(id) == 0) Fail(r.where, copyName + " has no entry " + std::to_string(id));
    std::vector<const EntryText*> from, to;
    for (const auto& [id, e] : base)
        if (r.less.count(id) == 0) from.push_back(e);
    for (const auto& [id, e] : copy)
        if (r.plus.count(id) == 0) to.push_back(e);
    auto compare = [&](const EntryText& b, const EntryText& c) {
        if (r.except.count(b.id) != 0 || b.statements == c.statements) return;
        Fail(r.where, copyName + ", entry " + std::to_string(c.id) + ": '" + JoinStatements(c.statements) + "' where " +
                          baseName + ", entry " + std::to_string(b.id) + " holds '" + JoinStatements(b.statements) +
                          "'");
    };
    if (r.inOrder) {
        if (from.size() != to.size()) {
            Fail(r.where, copyName + " has " + std::to_string(to.size()) + " entries to compare, " + baseName + " " +
                              std::to_string(from.size()));
            return;
        }
        for (size_t k = 0; k < from.size(); ++k) compare(*from[k], *to[k]);
        return;
    }
    std::set<int> matched;
    for (const EntryText* b : from) {
        const auto moved = r.moved.find(b->id);
        const int id = b->id + (moved == r.moved.end() ? r.offset : moved->second);
        const auto c = copy.find(id);
        if (c == copy.end() || r.plus.count(id) != 0) {
            Fail(r.where, copyName + " has no entry " + std::to_string(id) + " (" + baseName + "'s " +
                              std::to_string(b->id) + ")");
            continue;
        }
        matched.insert(id);
        compare(*b, *c->second);
    }
    for (const EntryText* c : to)
        if (matched.count(c->id) == 0)
            Fail(r.where, copyName + ", entry " + std::to_string(c->id) + ": " + baseName + " has none for it");
}

// Compares the entries with the tables and the room repeats; every
// difference is a fault. The file must hold every part the check needs:
// one shape table at least, the census, the count of entries of more than
// one statement, the count of ids in more than one room with those alike in
// every room, and the room repeats, each table with rows.
void CheckCreationShapes(const char* path, const std::vector<EntryText>& entries) {
    std::istringstream in;
    rowfiles::OpenInput(path, in);
    struct Table {
        std::string name, where;
        int lo = 0, hi = 0;
        bool census = false;
        std::map<std::string, int> rows;
        bool refused = false;  // its heading was refused: its rows are read, not checked
    };
    std::vector<Table> tables;
    std::vector<RoomRepeat> repeats;
    bool inRepeats = false, repeatsHeading = false;
    std::string repeatsWhere;
    int repeatsStated = -1;  // the row count its heading gives
    int multi = -1, shared = -1, alike = -1;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = std::string(path) + ":" + std::to_string(n);
        const std::string text = Trim(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        int lo = 0, hi = 0, count = 0;
        // A heading's numbers are read whole, as the rows' counts are: a
        // number with more after it, a second number or one past the
        // counts' bound is refused (never read in part, never wrapped).
        const std::vector<std::string> words = Words(text);
        if (words[0] == "shapes") {
            const std::string range = words.size() == 2 ? words[1] : "";
            const size_t dash = range.find('-', 1);
            if (dash == std::string::npos || !ParseInt(range.substr(0, dash), lo) ||
                !ParseInt(range.substr(dash + 1), hi) || lo < 0 || hi < lo) {
                Fail(where, "expected 'shapes LO-HI' (a range of rooms)");
                tables.push_back(Table{"rooms " + range, where, 0, 0, false, {}, true});
            } else {
                tables.push_back(
                    Table{"rooms " + std::to_string(lo) + "-" + std::to_string(hi), where, lo, hi, false, {}});
            }
            inRepeats = false;
        } else if (text == "census") {
            tables.push_back(Table{"census", where, 0, 0, true, {}});
            inRepeats = false;
        } else if (words[0] == "multi") {
            if (words.size() != 2 || !ParseInt(words[1], count) || count < 0) {
                Fail(where, "expected 'multi N' (the count of entries of more than one statement)");
                multi = -2;
            } else {
                multi = count;
            }
            inRepeats = false;
        } else if (words[0] == "shared") {
            if (words.size() != 4 || words[2] != "alike" || !ParseInt(words[1], shared) ||
                !ParseInt(words[3], alike) || shared < 0 || alike < 0 || alike > shared) {
                Fail(where, "expected 'shared N alike M' (M of the N ids with entries in more than one room)");
                shared = alike = -2;
            }
            inRepeats = false;
        } else if (text == "repeats" || text.rfind("repeats ", 0) == 0) {
            if (repeatsHeading) Fail(where, "a second 'repeats' table");
            inRepeats = repeatsHeading = true;
            repeatsWhere = where;
            // The heading counts its rows: a file cut short inside the table
            // (it comes last) would otherwise check fewer rooms and pass.
            if (!ParseInt(Trim(text.substr(7)), repeatsStated) || repeatsStated < 1)
                Fail(where, "expected 'repeats N' (the count of its rows)");
        } else if (inRepeats) {
            RoomRepeat r;
            std::string error;
            r.where = where;
            if (ParseRoomRepeat(text, r, error)) repeats.push_back(r);
            else Fail(where, error);
        } else {
            const size_t space = text.find(' ');
            if (tables.empty() || space == std::string::npos || !ParseInt(text.substr(0, space), count) ||
                !tables.back().rows.emplace(Trim(text.substr(space + 1)), count).second)
                Fail(where, "expected 'COUNT SHAPE' (once each) under 'shapes LO-HI' or 'census'");
        }
    }
    const std::string needs =
        "; the check needs a shape table, the census, 'multi N', 'shared N alike M' and the room repeats";
    if (std::none_of(tables.begin(), tables.end(), [](const Table& t) { return !t.census; }))
        Fail(path, "holds no 'shapes LO-HI' table" + needs);
    if (std::none_of(tables.begin(), tables.end(), [](const Table& t) { return t.census; }))
        Fail(path, "holds no 'census' table" + needs);
    if (multi == -1) Fail(path, "holds no 'multi N' line" + needs);
    if (shared == -1) Fail(path, "holds no 'shared N alike M' line" + needs);
    if (!repeatsHeading) Fail(path, "holds no 'repeats' table" + needs);
    else if (repeats.empty()) Fail(repeatsWhere, "a 'repeats' table without rows");
    else if (repeatsStated > 0 && int(repeats.size()) != repeatsStated)
        Fail(repeatsWhere, "the 'repeats' table has " + std::to_string(repeats.size()) + " of its " +
                               std::to_string(repeatsStated) + " rows");
    for (const Table& t : tables)
        if (t.rows.empty() && !t.refused) Fail(t.where, "a table without rows (" + t.name + ")");
    int multiCount = 0;
    for (const EntryText& e : entries) multiCount += e.statements.size() > 1 ? 1 : 0;
    if (multi >= 0 && multi != multiCount)
        Fail(path, "the census has " + std::to_string(multi) + " entries of more than one statement; the creation code " +
                       std::to_string(multiCount));
    for (const Table& t : tables) {
        if (t.refused) continue;
        std::map<std::string, int> counted;
        for (const EntryText& e : entries) {
            if (t.census ? e.statements.size() == 1 : e.room >= t.lo && e.room <= t.hi)
                ++counted[t.census ? CensusForm(e.statements[0]) : EntryShape(e.statements)];
        }
        std::set<std::string> shapes;
        for (const auto& row : t.rows) shapes.insert(row.first);
        for (const auto& row : counted) shapes.insert(row.first);
        for (const std::string& shape : shapes) {
            const auto want = t.rows.find(shape);
            const auto got = counted.find(shape);
            const int w = want == t.rows.end() ? 0 : want->second, g = got == counted.end() ? 0 : got->second;
            if (w != g)
                Fail(path, t.name + ": " + Quote(shape) + ": the table has " + std::to_string(w) +
                               " entries, the creation code " + std::to_string(g));
        }
    }
    std::map<int, std::map<int, const EntryText*>> byRoom;
    for (const EntryText& e : entries) byRoom[e.room][e.id] = &e;
    for (const RoomRepeat& r : repeats) CheckRoomRepeat(r, byRoom);
    // After the repeats, whose faults name the entry: ids with entries in more
    // than one room, and those whose statements are the same in every
    // room that has them.
    std::map<int, std::vector<const EntryText*>> byId;
    for (const EntryText& e : entries) byId[e.id].push_back(&e);
    int sharedCount = 0, alikeCount = 0;
    for (const auto& room : byId) {
        const std::vector<const EntryText*>& list = room.second;  // named, not bound: the lambda captures it
        if (list.size() < 2) continue;
        ++sharedCount;
        alikeCount += std::all_of(list.begin(), list.end(),
                                  [&](const EntryText* e) { return e->statements == list[0]->statements; })
                          ? 1
                          : 0;
    }
    if (shared >= 0 && (shared != sharedCount || alike != alikeCount))
        Fail(path, "the table has " + std::to_string(shared) + " ids in more than one room, " + std::to_string(alike) +
                       " of them alike in every room; the creation code " + std::to_string(sharedCount) + ", " +
                       std::to_string(alikeCount) + " alike");
}

int WriteCreationCode(const char* input, const char* output, const char* shapes) {
    std::istringstream in;
    rowfiles::OpenInput(input, in);
    struct Entry {
        int room, id;
        size_t first, count;
        bool placeholder, ours;
    };
    struct RoomCode {
        size_t first = 0, count = 0;
        std::string routine;
        bool set = false;
    };
    std::vector<std::string> statements;
    std::string choices;
    std::set<std::string> colours;
    std::vector<Entry> entries;
    std::vector<RoomCode> roomCode(175);
    std::set<std::pair<int, int>> keys;
    std::vector<EntryText> texts;  // each entry's key and statements
    int room = -1;
    std::string line;
    auto parseList = [&](const std::string& body, bool isRoomCode, const std::string& where, size_t& first,
                         size_t& count, std::string* routine) {
        first = statements.size();
        std::istringstream parts(body);
        std::string part;
        std::vector<std::string> list;
        while (std::getline(parts, part, ';')) list.push_back(Trim(part));
        for (size_t k = 0; k < list.size(); ++k) {
            if (isRoomCode && list[k].rfind("run ", 0) == 0 && k + 1 == list.size() && routine != nullptr) {
                *routine = Trim(list[k].substr(4));
                break;
            }
            if (!isRoomCode && list[k] == "stop if sequence") {
                Fail(where, "only room creation code stops on the room-sequence flag");
                continue;
            }
            CreationStatementText st;
            std::string error;
            if (!ParseCreationStatement(list[k], isRoomCode, static_cast<int>(statements.size()), st, error)) {
                Fail(where, error + " in " + Quote(list[k]));
                continue;
            }
            statements.push_back(st.code);
            choices += st.choices;
            if (!st.colour.empty()) colours.insert(st.colour);
        }
        count = statements.size() - first;
    };
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = std::string(input) + ":" + std::to_string(n);
        const size_t hash = line.find('#');
        const std::string note = hash != std::string::npos ? Trim(line.substr(hash + 1)) : std::string();
        const bool ours = note == "ours", placeholder = note == "placeholder";
        const std::string text = Trim(line.substr(0, hash));
        if (text.empty()) continue;
        if (text.rfind("code ", 0) == 0) {
            const size_t colon = text.find(':');
            std::vector<int> rooms;
            if (colon == std::string::npos || !ParseList(text.substr(5, colon - 5), rooms)) {
                Fail(where, "malformed room code line");
                continue;
            }
            RoomCode code;
            parseList(text.substr(colon + 1), true, where, code.first, code.count, &code.routine);
            code.set = true;
            for (int r : rooms) {
                if (r < 0 || r >= 175) Fail(where, "room code of room " + std::to_string(r) + " (rooms 0-174)");
                else if (roomCode[static_cast<size_t>(r)].set) Fail(where, "room " + std::to_string(r) + " has code twice");
                else roomCode[static_cast<size_t>(r)] = code;
            }
            continue;
        }
        const std::vector<std::string> w = Words(text);
        if (w.size() == 2 && w[0] == "room") {
            if (!ParseInt(w[1], room) || room < 3 || room > 166) {
                Fail(where, "rooms with instance creation code are 3-166");
                room = -1;
            }
            continue;
        }
        const size_t colon = text.find(':');
        int id = 0;
        if (colon == std::string::npos || !ParseInt(Trim(text.substr(0, colon)), id) || id < 0) {
            Fail(where, "expected 'ID: statements'");
            continue;
        }
        if (room < 0) {
            Fail(where, "an entry before its room line");
            continue;
        }
        if (!keys.insert({room, id}).second) {
            Fail(where, "key (" + std::to_string(room) + ", " + std::to_string(id) + ") listed twice");
            continue;
        }
        Entry e{room, id, 0, 0, placeholder, ours};
        parseList(text.substr(colon + 1), false, where, e.first, e.count, nullptr);
        if (!ours) {
            std::istringstream parts(text.substr(colon + 1));
            std::vector<std::string> list;
            for (std::string part; std::getline(parts, part, ';');) list.push_back(Trim(part));
            texts.push_back(EntryText{room, id, std::move(list)});
        }
        if (e.count == 0) Fail(where, "an entry without statements");
        entries.push_back(e);
    }
    if (statements.size() > 65535) Fail(input, "too many statements");
    if (shapes != nullptr && errors == 0) CheckCreationShapes(shapes, texts);
    if (errors > 0) return Refused();
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.room != b.room ? a.room < b.room : a.id < b.id; });
    std::ostringstream c;
    c << "// Written by vgame-tablegen from data/creation-code.txt; do not edit.\n"
         "#include \"vgame/Constants.h\"\n#include \"vgame/CreationCode.h\"\n#include \"vrt/Simulation.h\"\n\n"
         "namespace vgame {\n\nnamespace {\n\n"
         "template <int N> const ValueHandle* ConstantOfSprite() { return &Sprite<N>().handle(); }\n"
         "template <int N> const ValueHandle* ConstantOfRoom() { return &Room<N>().handle(); }\n"
         "template <int N> const ValueHandle* ConstantOfObject() { return &Object<N>().handle(); }\n"
         "template <int N> const ValueHandle* ConstantOfSound() { return &Sound<N>().handle(); }\n"
         "template <int N> const ValueHandle* ConstantOfFont() { return &Font<N>().handle(); }\n";
    for (const std::string& colour : colours)
        c << "const ValueHandle* Colour_" << colour << "() { return &vrt::Builtins()." << colour << "; }\n";
    c << "using V = CreationStatement::Value;\nusing O = CreationStatement::Op;\nusing S = CreationStatement::Stretch;\n"
      << choices << "\n}  // namespace\n\nconst CreationStatement kCreationStatements[] = {\n";
    for (const std::string& st : statements) c << "    " << st << ",\n";
    if (statements.empty()) c << "    {V::Int, O::Assign, S::None, false, false, 0, 0, 0.0, 0.0, nullptr, nullptr, nullptr, 0},\n";
    c << "};\nconst int kCreationStatementCount = " << statements.size() << ";\n\nconst CreationEntry kCreationEntries[] = {\n";
    for (const Entry& e : entries)
        c << "    {" << e.room << ", " << e.id << ", " << e.first << ", " << e.count << ", "
          << (e.placeholder ? "true" : "false") << ", " << (e.ours ? "true" : "false") << "},\n";
    if (entries.empty()) c << "    {-1, -1, 0, 0, false, false},\n";
    c << "};\nconst int kCreationEntryCount = " << entries.size() << ";\n\nconst RoomCodeEntry kRoomCode[175] = {\n";
    for (const RoomCode& r : roomCode)
        c << "    {" << r.first << ", " << r.count << ", "
          << (r.routine.empty() ? std::string("nullptr") : "roomcode::" + r.routine) << "},\n";
    c << "};\n\n}  // namespace vgame\n";
    if (!rowfiles::WriteOut(output, c.str())) return 1;
    std::printf("vgame-tablegen: %zu creation-code entries\n", entries.size());
    return 0;
}

// ------------------------------------------------------- table statements
// data/table-statements.txt: what the object tables state about families,
// event rows and the create, step and draw tables, in rows. The event
// tables are checked against it after the inherited entries are expanded;
// every difference is a fault at the statement's line.
//
//   parent CHILD PARENT          CHILD's object record names PARENT
//   parent none: LIST            these objects have no parent
//   family ANCESTOR: LIST        each object of LIST descends from ANCESTOR
//   apart ANCESTOR: LIST         no object of LIST descends from ANCESTOR
//   table dispatch|create|step|draw LO-HI
//                                the rows up to the next heading are the
//                                whole table for objects LO to HI: an object
//                                or (kind, number) without a row has none
//   rows                         rows checked one by one (not a whole table)
//   OBJECT EVENT [NUMBER] WHO    a row: the object's entry for that event
//   [exactly] EVENT [NUMBER] WHO: LIST
//                                the same row for each object of LIST;
//                                "exactly": and for no object outside it
//   end                          the last line (a file cut short inside its
//                                tables would check fewer of them)
//
// WHO: own [TEMPLATE] (the object's own handler), of OWNER [TEMPLATE] (the
// handler of object OWNER), TEMPLATE (a handler of that template, whoever
// owns it), some (a handler) or none. TEMPLATE is a template's name
// (AssignConstantHandler ...).

struct HandlerRule {
    enum class Who { Any, Own, Of, None } who = Who::Any;
    int owner = -1;
    std::string templateName;  // a body name of kTemplates, or empty
    std::string text;
};

// "alarm 0", "roomstart", "create" ... at w[i]; i moves past it.
bool ParseEventKey(const std::vector<std::string>& w, size_t& i, int& kind, int& number, std::string& text) {
    if (i >= w.size()) return false;
    for (const Event& e : kEvents) {
        if (w[i] != e.word) continue;
        kind = e.kind;
        number = e.number;
        text = e.word;
        ++i;
        if (number < 0) {
            if (i >= w.size() || !ParseInt(w[i], number) || number < 0) return false;
            text += " " + w[i++];
        }
        return true;
    }
    return false;
}

bool ParseHandlerRule(const std::vector<std::string>& w, size_t i, HandlerRule& rule) {
    if (i >= w.size()) return false;
    for (size_t k = i; k < w.size(); ++k) rule.text += (k > i ? " " : "") + w[k];
    if (w[i] == "none" || w[i] == "some") {
        rule.who = w[i] == "none" ? HandlerRule::Who::None : HandlerRule::Who::Any;
        return i + 1 == w.size();
    }
    if (w[i] == "own") {
        rule.who = HandlerRule::Who::Own;
        ++i;
    } else if (w[i] == "of") {
        rule.who = HandlerRule::Who::Of;
        if (i + 1 >= w.size() || !ParseInt(w[i + 1], rule.owner) || rule.owner < 0 || rule.owner >= kObjects)
            return false;
        i += 2;
    }
    if (i == w.size()) return rule.who != HandlerRule::Who::Any;
    if (i + 1 != w.size()) return false;
    for (const TemplateSpec& t : kTemplates)
        if (t.body[0] != '\0' && w[i] == t.body) rule.templateName = w[i];
    return !rule.templateName.empty();
}

struct StatementCheck {
    const Data& d;
    const std::map<Key, int>* effective;  // per object
    const int* const* direct;             // create, step, draw
    // The handler of an object's entry, -1 none.
    int Entry(int object, int kind, int number) const {
        const int slot = DirectSlot(kind, number);
        if (slot >= 0) return direct[slot][object];
        const auto it = effective[object].find({kind, number});
        return it == effective[object].end() ? -1 : it->second;
    }
    bool Matches(int h, int object, const HandlerRule& s) const {
        if (s.who == HandlerRule::Who::None) return h < 0;
        if (h < 0) return false;
        const Handler& handler = d.handlers[static_cast<size_t>(h)];
        if (s.who == HandlerRule::Who::Own && handler.owner != object) return false;
        if (s.who == HandlerRule::Who::Of && handler.owner != s.owner) return false;
        return s.templateName.empty() || (handler.tmpl >= 0 && s.templateName == kTemplates[handler.tmpl].body);
    }
    std::string Describe(int h) const {
        if (h < 0) return "none";
        const Handler& handler = d.handlers[static_cast<size_t>(h)];
        const char* body = handler.tmpl >= 0 ? kTemplates[handler.tmpl].body : "";
        return handler.name + (body[0] != '\0' ? std::string(" (") + body + ")" : std::string(" (written)"));
    }
};

void CheckTableStatements(const char* path, const StatementCheck& c) {
    std::istringstream in;
    rowfiles::OpenInput(path, in);
    struct Table {
        std::string where;
        int slot = -1;  // 0-2 a direct table, 3 the dispatchers
        int lo = 0, hi = -1;
        std::map<int, std::map<Key, std::string>> stated;  // object -> key -> where
        int rows = 0;
    };
    std::vector<Table> tables;
    bool inTable = false, ended = false, families = false;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = std::string(path) + ":" + std::to_string(n);
        const std::string text = Trim(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        if (ended) {
            Fail(where, "a line after 'end'");
            break;
        }
        const size_t colon = text.find(':');
        const std::vector<std::string> w = Words(colon == std::string::npos ? text : text.substr(0, colon));
        if (w.empty()) {
            Fail(where, "a list without its statement");
            continue;
        }
        std::vector<int> list;
        if (colon != std::string::npos && !ParseList(text.substr(colon + 1), list)) {
            Fail(where, "malformed list after ':'");
            continue;
        }
        for (int o : list)
            if (o < 0 || o >= kObjects) {
                Fail(where, "object " + std::to_string(o) + " out of range");
                list.clear();
            }
        if (text == "end") {
            ended = true;
            continue;
        }
        int a = 0, b = 0;
        if (w[0] == "parent" || w[0] == "family" || w[0] == "apart") {
            families = true;
            inTable = false;
            if (w[0] == "parent" && colon == std::string::npos) {
                if (w.size() != 3 || !ParseInt(w[1], a) || !ParseInt(w[2], b) || a < 0 || a >= kObjects || b < 0 ||
                    b >= kObjects) {
                    Fail(where, "expected 'parent CHILD PARENT'");
                } else if (c.d.parent[a] != b) {
                    Fail(where, "object " + w[1] + "'s parent is " + std::to_string(c.d.parent[a]) +
                                    ", the statement gives " + w[2]);
                }
                continue;
            }
            const bool none = w[0] == "parent";
            if (w.size() != 2 || list.empty() || (none ? w[1] != "none" : !ParseInt(w[1], a) || a < 0 || a >= kObjects)) {
                Fail(where, "expected '" + w[0] + (none ? " none" : " ANCESTOR") + ": LIST'");
                continue;
            }
            for (int o : list) {
                if (none && c.d.parent[o] >= 0)
                    Fail(where, "object " + std::to_string(o) + " has parent " + std::to_string(c.d.parent[o]) +
                                    ", the statement gives none");
                else if (!none && (w[0] == "family") != OnChain(c.d, o, a))
                    Fail(where, "object " + std::to_string(o) + (w[0] == "family" ? " does not descend" : " descends") +
                                    " from " + w[1] + " (its parent is " + std::to_string(c.d.parent[o]) + ")");
            }
            continue;
        }
        if (w[0] == "table") {
            static const char* kinds[] = {"create", "step", "draw", "dispatch"};
            Table t;
            t.where = where;
            for (int k = 0; k < 4; ++k)
                if (w.size() == 3 && w[1] == kinds[k]) t.slot = k;
            if (t.slot < 0 || std::sscanf(w[2].c_str(), "%d-%d", &t.lo, &t.hi) != 2 || t.lo < 0 || t.hi >= kObjects ||
                t.hi < t.lo) {
                Fail(where, "expected 'table dispatch|create|step|draw LO-HI'");
                inTable = false;
                continue;
            }
            tables.push_back(t);
            inTable = true;
            continue;
        }
        if (text == "rows") {
            inTable = false;
            continue;
        }
        // A row: OBJECT EVENT [NUMBER] WHO, or [exactly] EVENT [NUMBER] WHO: LIST.
        size_t i = 0;
        const bool exactly = w[0] == "exactly";
        std::vector<int> objects = list;
        if (exactly) ++i;
        if (colon == std::string::npos) {
            int object = 0;
            if (exactly || !ParseInt(w[0], object) || object < 0 || object >= kObjects) {
                Fail(where, "expected a row 'OBJECT EVENT [NUMBER] WHO' or 'EVENT [NUMBER] WHO: LIST'");
                continue;
            }
            objects = {object};
            ++i;
        }
        int kind = 0, number = 0;
        std::string keyText;
        HandlerRule rule;
        if (!ParseEventKey(w, i, kind, number, keyText) || !ParseHandlerRule(w, i, rule)) {
            Fail(where, "expected EVENT [NUMBER] then own [TEMPLATE], of OWNER [TEMPLATE], TEMPLATE, some or none");
            continue;
        }
        if (exactly && inTable) {
            Fail(where, "an 'exactly' row stands outside the tables");
            continue;
        }
        if (inTable) {
            Table& t = tables.back();
            const int slot = DirectSlot(kind, number);
            if ((t.slot == 3) != (slot < 0) || (slot >= 0 && slot != t.slot)) {
                Fail(where, "a row of " + keyText + " in a table of another kind (" + t.where + ")");
                continue;
            }
            bool ok = true;
            for (int o : objects) {
                if (o < t.lo || o > t.hi) {
                    Fail(where, "object " + std::to_string(o) + " lies outside the table's objects");
                    ok = false;
                } else if (!t.stated[o].emplace(Key{kind, number}, where).second) {
                    Fail(where, "object " + std::to_string(o) + "'s " + keyText + " is stated twice in the table");
                    ok = false;
                }
            }
            if (!ok) continue;
            ++t.rows;
        }
        for (int o : objects) {
            const int h = c.Entry(o, kind, number);
            if (!c.Matches(h, o, rule))
                Fail(where, "object " + std::to_string(o) + "'s " + keyText + " is " + c.Describe(h) +
                                ", the statement gives " + rule.text);
        }
        if (exactly) {
            const std::set<int> inList(objects.begin(), objects.end());
            for (int o = 0; o < kObjects; ++o)
                if (inList.count(o) == 0 && c.Matches(c.Entry(o, kind, number), o, rule))
                    Fail(where, "object " + std::to_string(o) + "'s " + keyText + " is " +
                                    c.Describe(c.Entry(o, kind, number)) + ", which only the listed objects have");
        }
    }
    const std::string needs = "; the check needs the family statements, a table of each kind and 'end'";
    if (!ended) {
        // Cut short: the table it stops in would miss its last rows.
        Fail(path, "does not end with 'end' (cut short?)" + needs);
        return;
    }
    // A whole table: whatever it does not state is none.
    for (const Table& t : tables) {
        if (t.rows == 0) {
            Fail(t.where, "a table without rows");
            continue;
        }
        for (int o = t.lo; o <= t.hi; ++o) {
            const auto mine = t.stated.find(o);
            if (t.slot < 3) {
                static const Key keys[] = {{0, 0}, {3, 0}, {8, 0}};
                const Key key = keys[t.slot];
                if ((mine == t.stated.end() || mine->second.count(key) == 0) && c.direct[t.slot][o] >= 0)
                    Fail(t.where, "object " + std::to_string(o) + " has " + c.Describe(c.direct[t.slot][o]) +
                                      ", which the table does not state");
                continue;
            }
            for (const auto& [key, h] : c.effective[o])
                if (mine == t.stated.end() || mine->second.count(key) == 0)
                    Fail(t.where, "object " + std::to_string(o) + " answers (" + std::to_string(key.first) + ", " +
                                      std::to_string(key.second) + ") with " + c.Describe(h) +
                                      ", which the table does not state");
        }
    }
    if (!families) Fail(path, "holds no family statement" + needs);
    for (int k = 0; k < 4; ++k)
        if (std::none_of(tables.begin(), tables.end(), [k](const Table& t) { return t.slot == k; }))
            Fail(path, std::string("holds no ") + (k == 3 ? "dispatch" : k == 0 ? "create" : k == 1 ? "step" : "draw") +
                           " table" + needs);
}

std::string Function(const Data& d, int h) { return "handlers::" + d.handlers[static_cast<size_t>(h)].name; }

}  // namespace

constexpr const char* kUsage =
    "usage: vgame-tablegen EVENTS PARENTS OUT.cpp [STATEMENTS] | --scripts SCRIPTS OUT.h OUT.cpp | --creation CREATION-CODE OUT.cpp [SHAPES] |\n"
    "       --dialogue DIALOGUE-ROWS OUT.inc | --literal LITERAL-ROWS DIALOGUE-TEXTS OUT.inc |\n"
    "       --listing LISTING-TEXTS OUT.inc\n";

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    // The mode, when one is given, stands first (before "--"); every other
    // argument is a path: a mistyped switch there is a wrong call, not a file.
    const bool moded = args.Switch(1);
    for (int i = moded ? 2 : 1; i < argc; ++i)
        if (args.Switch(i)) return kxtool::WrongCall(kUsage);
    const std::string mode = moded ? argv[1] : "";
    if (argc == 5 && mode == "--scripts") return WriteScripts(argv[2], argv[3], argv[4]);
    if ((argc == 4 || argc == 5) && mode == "--creation")
        return WriteCreationCode(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (argc == 4 && mode == "--dialogue") return WriteDialogueTable(argv[2], argv[3]);
    if (argc == 4 && mode == "--listing") return WriteListing(argv[2], argv[3]);
    if (argc == 5 && mode == "--literal") return WriteLiteralDialogue(argv[2], argv[3], argv[4]);
    if ((argc != 4 && argc != 5) || moded) return kxtool::WrongCall(kUsage);
    static Data d;
    for (int& p : d.parent) p = -1;
    ReadParents(argv[2], d);
    FillParents(d, argv[2]);
    ReadEvents(argv[1], d);

    // Effective tables.
    int createT[kObjects], stepT[kObjects], drawT[kObjects];
    std::map<Key, int> effective[kObjects];
    int* direct[3] = {createT, stepT, drawT};
    for (int o = 0; o < kObjects; ++o) {
        bool loop = false;
        const std::vector<int> chain = Ancestors(d, o, loop);
        if (loop) Fail(argv[2], "parent chain of object " + std::to_string(o) + " loops");
        bool inherit = false;
        for (const auto& r : d.ranges)
            if (o >= std::get<0>(r) && o <= std::get<1>(r)) inherit = std::get<2>(r);
        for (int s = 0; s < 3; ++s) {
            direct[s][o] = d.direct[s][o].handler;
            if (direct[s][o] < 0 && inherit)
                for (int a : chain)
                    if (d.direct[s][a].handler >= 0) {
                        direct[s][o] = d.direct[s][a].handler;
                        break;
                    }
        }
        for (const auto& [key, entry] : d.own[o]) effective[o][key] = entry.handler;
        for (int a : chain)
            for (const auto& [key, entry] : d.own[a]) effective[o].emplace(key, entry.handler);
    }
    // Every inherited entry's owner is the object or one of its ancestors
    // (by parent or descendant statement). A create, step or draw entry is
    // the nearest ancestor's, whatever handler that ancestor's row names (a
    // shared one too: "59 draw = Object39_Draw" hands it on to 59's
    // children).
    auto isAncestor = [&](int object, int owner) {
        if (object == owner) return true;
        bool loop = false;
        for (int a : Ancestors(d, object, loop))
            if (a == owner) return true;
        for (const auto& [o, a] : d.descendants)
            if (o == object && a == owner) return true;
        return false;
    };
    for (int o = 0; o < kObjects; ++o) {
        for (const auto& [key, entry] : d.own[o]) {
            const Handler& h = d.handlers[static_cast<size_t>(entry.handler)];
            if (!isAncestor(o, h.owner))
                Fail(entry.where, "object " + std::to_string(o) + " takes " + h.name + " from no ancestor");
        }
    }
    // Every handler has a body: a template's or one written by hand. A row
    // with neither would make a recording stub, which the game no longer has.
    for (const Handler& h : d.handlers)
        if (h.tmpl < 0) Fail(h.where, h.name + " has no body: its row names neither a template nor written");
    if (errors > 0) return Refused();
    // The tables as the object tables state them.
    if (argc == 5) {
        const int* directTables[3] = {createT, stepT, drawT};
        CheckTableStatements(argv[4], StatementCheck{d, effective, directTables});
        if (errors > 0) return Refused();
    }

    std::ostringstream out;
    out << "// Written by vgame-tablegen from data/events.txt and data/parents.txt; do not edit.\n"
           "#include \"vgame/EventTables.h\"\n#include \"vgame/Templates.h\"\n\nnamespace vgame {\nnamespace handlers {\n\n";
    for (const Handler& h : d.handlers) {
        if (h.tmpl >= 0 && kTemplates[h.tmpl].body[0] == '\0') {
            out << "void " << h.name << "(Self self, Self other);  // written by hand\n";
            continue;
        }
        out << "void " << h.name << "(Self self, Self other) { ";
        if (h.tmpl >= 0 && std::string(kTemplates[h.tmpl].signature) == "*") {
            out << "\n    static constexpr AssignmentStep kSteps[] = {";
            for (size_t k = 0; k < h.parameters.size(); ++k) out << (k > 0 ? ", " : "") << h.parameters[k];
            out << "};\n    " << kTemplates[h.tmpl].body << "(self, other, kSteps);\n}\n";
        } else if (h.tmpl >= 0 && std::strchr(kTemplates[h.tmpl].signature, '+') != nullptr) {
            out << "\n    static constexpr int32_t kValues[] = " << h.parameters.back() << ";\n    "
                << kTemplates[h.tmpl].body << "(self, other";
            for (size_t k = 0; k + 1 < h.parameters.size(); ++k) out << ", " << h.parameters[k];
            out << ", kValues" << kTemplates[h.tmpl].extra << ");\n}\n";
        } else if (h.tmpl >= 0) {
            out << kTemplates[h.tmpl].body << "(self, other";
            for (const std::string& p : h.parameters) out << ", " << p;
            out << kTemplates[h.tmpl].extra << "); }\n";
        }
        else out << "RecordHandlerStub(\"" << h.name << "\", self, other); }\n";
    }
    out << "\n}  // namespace handlers\n\nnamespace {\n\n";
    int dispatchers = 0;
    for (int o = 0; o < kObjects; ++o) {
        if (effective[o].empty()) continue;
        ++dispatchers;
        out << "vrt::EventHandler Dispatch" << o << "(int32_t kind, int32_t number) {\n    switch (kind) {\n";
        int kind = -1;
        for (const auto& [key, h] : effective[o]) {
            if (key.first != kind) {
                if (kind >= 0) out << "            default: break;\n            }\n            break;\n";
                kind = key.first;
                out << "        case " << kind << ":\n            switch (number) {\n";
            }
            out << "            case " << key.second << ": return " << Function(d, h) << ";\n";
        }
        out << "            default: break;\n            }\n            break;\n        default: break;\n    }\n"
               "    return {};\n}\n\n";
    }
    out << "}  // namespace\n\n";
    const char* names[3] = {"kCreateTable", "kStepTable", "kDrawTable"};
    for (int s = 0; s < 3; ++s) {
        out << "const vrt::EventHandler::Function " << names[s] << "[kTableSize] = {\n";
        for (int o = 0; o < kObjects; ++o)
            out << "    " << (direct[s][o] >= 0 ? Function(d, direct[s][o]) : std::string("nullptr")) << ",\n";
        out << "};\n\n";
    }
    out << "const Dispatcher kDispatcherTable[kTableSize] = {\n";
    for (int o = 0; o < kObjects; ++o)
        out << "    " << (effective[o].empty() ? std::string("nullptr") : "Dispatch" + std::to_string(o)) << ",\n";
    out << "};\n\n";
    // The same answers as one flat table: a column per (kind, number) pair
    // some object answers, a row per object with a dispatcher, each cell an
    // index into the handler functions (0: none).
    constexpr int kKinds = 11;
    int span[kKinds] = {};
    std::map<Key, int> column;
    for (int o = 0; o < kObjects; ++o)
        for (const auto& [key, h] : effective[o]) {
            if (key.first < 0 || key.first >= kKinds || key.second < 0) {
                Fail(argv[1], "object " + std::to_string(o) + " answers an event outside the kinds");
                return Refused();
            }
            span[key.first] = std::max(span[key.first], key.second + 1);
            column.emplace(key, 0);
        }
    int columns = 0;
    for (auto& [key, c] : column) c = columns++;
    out << "const int32_t kEventSpan[kEventKinds] = {";
    int base = 0;
    std::vector<int> bases;
    for (int k = 0; k < kKinds; ++k) {
        out << (k > 0 ? ", " : "") << span[k];
        bases.push_back(base);
        base += span[k];
    }
    out << "};\nconst int32_t kEventBase[kEventKinds] = {";
    for (int k = 0; k < kKinds; ++k) out << (k > 0 ? ", " : "") << bases[static_cast<size_t>(k)];
    out << "};\nconst int16_t kEventColumn[] = {";
    int written = 0;
    for (int k = 0; k < kKinds; ++k)
        for (int n = 0; n < span[k]; ++n) {
            const auto it = column.find({k, n});
            out << (written++ % 20 == 0 ? "\n    " : " ") << (it == column.end() ? -1 : it->second) << ",";
        }
    if (written == 0) out << "\n    -1,";
    out << "\n};\nconst int32_t kEventColumnCount = " << columns << ";\n\n";
    std::map<int, int> slot;  // handler -> index into kDispatchFunctions
    std::vector<int> slotHandlers;
    for (int o = 0; o < kObjects; ++o)
        for (const auto& [key, h] : effective[o])
            if (slot.emplace(h, static_cast<int>(slotHandlers.size()) + 1).second) slotHandlers.push_back(h);
    out << "const vrt::EventHandler::Function kDispatchFunctions[] = {\n    nullptr,\n";
    for (int h : slotHandlers) out << "    " << Function(d, h) << ",\n";
    out << "};\n\nconst int16_t kDispatchRow[kTableSize] = {";
    int rows = 0;
    for (int o = 0; o < kObjects; ++o) out << (o % 20 == 0 ? "\n    " : " ") << (effective[o].empty() ? -1 : rows++) << ",";
    out << "\n};\n\nconst uint16_t kDispatchCells[] = {";
    for (int o = 0; o < kObjects; ++o) {
        if (effective[o].empty()) continue;
        std::vector<int> cells(static_cast<size_t>(columns), 0);
        for (const auto& [key, h] : effective[o]) cells[static_cast<size_t>(column[key])] = slot[h];
        out << "\n    ";
        for (int c : cells) out << c << ",";
    }
    if (rows == 0 || columns == 0) out << "\n    0,";
    out << "\n};\n\nconst HandlerInfo kHandlerInfo[] = {\n";
    for (const Handler& h : d.handlers) {
        const bool stub = h.tmpl < 0;
        out << "    {\"" << h.name << "\", handlers::" << h.name << ", " << h.owner << ", " << h.kind << ", "
            << h.number << ", " << (h.tmpl >= 0 ? kTemplates[h.tmpl].enumName : "Template::None") << ", "
            << (stub ? "true" : "false") << "},\n";
    }
    out << "};\nconst int kHandlerInfoCount = " << d.handlers.size() << ";\n\nconst int16_t kObjectParent[kTableSize] = {";
    for (int o = 0; o < kObjects; ++o) out << (o % 20 == 0 ? "\n    " : " ") << d.parent[o] << ",";
    out << "\n};\n\nconst DescendantOf kDescendants[] = {\n";
    std::set<std::pair<int, int>> seenDescendants;
    for (const auto& [o, a] : d.descendants)
        if (seenDescendants.insert({o, a}).second) out << "    {" << o << ", " << a << "},\n";
    if (seenDescendants.empty()) out << "    {-1, -1},\n";
    out << "};\nconst int kDescendantCount = " << seenDescendants.size() << ";\n\n}  // namespace vgame\n";

    if (!rowfiles::WriteOut(argv[3], out.str())) return 1;
    std::printf("vgame-tablegen: %zu handlers, %d dispatchers\n", d.handlers.size(), dispatchers);
    return 0;
}
