#pragma once
// The writer-made package of the action tests: a parent object and a solid,
// boxed child whose user events carry function actions (relative, not and
// applies-to set as a game would), a plain object, two scripts and three
// rooms. Each test loads it afresh.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QrbWriter.h"
#include "ZdrRun.h"
#include "functions/tests/ShownErrors.h"
#include "lang/Code.h"
#include "lang/Errors.h"

namespace tarvo::test {

// A function action; arguments are expressions.
inline qrb::Action functionAction(const std::string& name, std::vector<std::string> args, bool question = false) {
    qrb::Action a;
    a.kind = 0;
    a.execution_kind = 1;
    a.function_name = name;
    a.question = question;
    a.argument_count = static_cast<int32_t>(args.size());
    a.argument_kinds.assign(args.size(), 0);
    a.argument_texts = std::move(args);
    return a;
}
inline qrb::Action relative(qrb::Action a) {
    a.may_be_relative = a.relative = true;
    return a;
}
inline qrb::Action negated(qrb::Action a) {
    a.not_flag = true;
    return a;
}
inline qrb::Action appliedTo(qrb::Action a, int32_t object) {
    a.applies_to = object;
    return a;
}

inline qrb::Game actionsGame() {
    qrb::Game g;
    qrb::Sprite box;
    box.name = "spr_box";
    box.width = box.height = 16;
    box.right = box.bottom = 15;
    box.bboxmode = 2;
    box.precise = false;
    qrb::Image frame;
    frame.width = frame.height = 16;
    frame.pixels.assign(256, 0xFF0000FFu);
    box.frames = {frame};
    g.sprites = {box};
    qrb::Script sum, bad;
    sum.name = "scr_sum";
    sum.text = "return string(argument0 + argument1 + argument2 + argument3 + argument4) + string(argument5);";
    bad.name = "scr_bad";
    bad.text = "return no_such_variable + 1;";
    g.scripts = {sum, bad};

    qrb::Object parent, child, point;
    parent.name = "obj_parent";
    parent.events.push_back({7, 10, {qrb::Action::Code("global.trail += 'parent ';")}});
    child.name = "obj_child";
    child.sprite = 0;
    child.solid = true;
    child.parent = 0;
    const int32_t kChild = 1;
    child.events = {
        // user 0: the parent's user 0, then its own code.
        {7, 10, {functionAction("action_inherited", {}), qrb::Action::Code("global.trail += 'child';")}},
        // user 1: a question that cannot compare, not ticked, guarding a score.
        {7, 11,
         {negated(functionAction("action_if_variable", {"3", "'3'", "0"}, true)),
          functionAction("action_set_score", {"7"})}},
        // user 2: relative score, life and health.
        {7, 12,
         {relative(functionAction("action_set_score", {"5"})), relative(functionAction("action_set_health", {"-150"}))}},
        // user 3: one life less for every child.
        {7, 13, {appliedTo(relative(functionAction("action_set_life", {"-1"})), kChild)}},
        // user 4: asks every child whether the score is above 10.
        {7, 14,
         {appliedTo(functionAction("action_if_score", {"10", "2"}, true), kChild),
          functionAction("action_set_health", {"42"})}},
        // user 5: a relative emptiness test beside self.
        {7, 15,
         {relative(functionAction("action_if_empty", {"200", "0", "1"}, true)),
          functionAction("action_set_health", {"1"})}},
        {7, 6, {qrb::Action::Code("global.lives_out += 1;")}},
        {7, 9, {qrb::Action::Code("global.health_out += 1;")}},
    };
    point.name = "obj_point";  // boxed, not solid
    point.sprite = 0;
    g.objects = {parent, child, point};

    qrb::Room first, second, last;
    first.name = "rm_first";
    first.instances = {{100, 100, 1, 100001, ""}, {300, 100, 1, 100002, ""}, {300, 300, 2, 100003, ""}};
    second.name = "rm_second";
    last.name = "rm_last";
    g.rooms = {first, second, last};
    g.room_order = {0, 1, 2};
    g.room_maxid = 100003;
    return g;
}

inline std::string actionsPackagePath() {
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "/actions.qrb";
        qrb::WritePackageFile(p, actionsGame());
        return p;
    }();
    return path;
}

// Loads the package; errors are ignored when shown, as a player might.
class ActionsPackageTest {
protected:
    static void loadPackage() {
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
        ASSERT_TRUE(zdrrun::LoadPackage(actionsPackagePath()));
        ARGUMENT_RELATIVE = false;
        ERROR_MEMO_CLEAR();
    }
    static std::string run(const std::string& code) {
        std::string out = zdrrun::RunZdr(code, false).output;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

}  // namespace tarvo::test
