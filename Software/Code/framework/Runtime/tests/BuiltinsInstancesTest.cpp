// Instance and variable built-ins over the test kit's object table.
#include <gtest/gtest.h>

#include "vrtkit/FakeGame.h"

using namespace vrt;
using vrtkit::FakeGame;

namespace {

// Exercises instance lookup, existence checks, motion, parents and variable checks on a small
// object tree: 2 is a child of 1, and 3 stands alone. Tests create instances in the game and pass
// either object tables or value handles to the built-ins. Most results come back through a handle
// given as the first argument, so a test checks the value's type as well as its content.
class InstanceBuiltins : public ::testing::Test {
protected:
    InstanceBuiltins() {
        game.DefineObject(1);
        game.DefineObject(2, 1);  // a child of 1
        game.DefineObject(3);
    }
    ObjectVariableTable* Object(int i) { return game.GetObjectVariableTable(i); }
    FakeGame game;
};

TEST_F(InstanceBuiltins, FindAndCountCoverDescendants) {
    InstanceVariableTable* a = game.Create(1, 0, 0);
    InstanceVariableTable* b = game.Create(2, 0, 0);
    EXPECT_EQ(Builtin_instance_number(Object(1)), 2);
    EXPECT_EQ(Builtin_instance_number(Object(3)), 0);
    EXPECT_EQ(Builtin_instance_number(nullptr), 0);
    // Index 0 is a and 1 is b, found through the child object. A negative index counts as 0, so -4
    // gives a, while 2 is past the end.
    struct Row {
        int32_t n;
        InstanceVariableTable* expected;
    } rows[] = {{0, a}, {1, b}, {-4, a}, {2, nullptr}};
    for (const Row& r : rows) {
        ScopedHandle found;
        Builtin_instance_find(found.get(), Object(1), r.n);
        // A miss is the plain integer 0, not a null instance, so the type is checked too.
        if (r.expected == nullptr) {
            EXPECT_EQ(found->GetType(), kInteger);
            EXPECT_EQ(found->ToInt(), 0);
        } else {
            EXPECT_EQ(found->ToInstance(), r.expected) << r.n;
        }
    }
}

TEST_F(InstanceBuiltins, NearestKeepsTheFirstOfEquals) {
    InstanceVariableTable* a = game.Create(1, 10, 0);
    game.Create(1, -10, 0);
    // At distance 5 from the origin (3, 4, 5) it beats the other two, which both lie at 10.
    InstanceVariableTable* c = game.Create(1, 3, 4);
    ScopedHandle n1, n2, none;
    Builtin_instance_nearest(n1.get(), 0, 0, Object(1));
    EXPECT_EQ(n1->ToInstance(), c);
    Builtin_instance_nearest(n2.get(), 0, 100, Object(3));
    EXPECT_EQ(n2->ToInt(), 0);
    game.Destroy(c);
    // With c gone, the instances at 10 and -10 tie, and the one created first must win.
    Builtin_instance_nearest(none.get(), 0, 0, Object(1));
    EXPECT_EQ(none->ToInstance(), a);
}

TEST_F(InstanceBuiltins, ExistsByValueType) {
    // An instance of the child object makes object 1 exist as well, while object 3 has none.
    InstanceVariableTable* a = game.Create(2);
    ScopedHandle id(NewIntValue(a->GetId())), ref, object, childless, text(NewStringValue(U"x")),
        gone(NewIntValue(424242));
    MakeInstanceRefValue(ref.get(), a);
    MakeObjectValue(object.get(), Object(1));
    MakeObjectValue(childless.get(), Object(3));
    EXPECT_TRUE(Builtin_instance_exists(&id.get()));
    EXPECT_TRUE(Builtin_instance_exists(&ref.get()));
    EXPECT_TRUE(Builtin_instance_exists(&object.get()));
    EXPECT_FALSE(Builtin_instance_exists(&childless.get()));
    EXPECT_FALSE(Builtin_instance_exists(&text.get()));
    EXPECT_FALSE(Builtin_instance_exists(&gone.get()));
    EXPECT_FALSE(Builtin_instance_exists(nullptr));
}

TEST_F(InstanceBuiltins, MotionParentsAndVariables) {
    InstanceVariableTable* a = game.Create(2);
    ScopedHandle self;
    MakeInstanceRefValue(self.get(), a);
    // Direction 90 at speed 2 points up, and y grows downwards, so vspeed is -2. The second call
    // adds 1 to hspeed. The cosine of 90 degrees leaves a tiny remainder, hence the tolerance.
    Builtin_motion_add(&self.get(), nullptr, 90, 2);
    Builtin_motion_add(&self.get(), nullptr, 0, 1);
    EXPECT_NEAR(GetInstanceVariable(a, kVarHSpeed)->value->ToReal(), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(GetInstanceVariable(a, kVarVSpeed)->value->ToReal(), -2.0);
    // The instance's record must follow the variable, not just the variable table.
    EXPECT_NEAR(a->GetRecord()->hspeed, 1.0, 1e-12);

    ScopedHandle child(NewIntValue(2)), orphan(NewIntValue(1)), text(NewStringValue(U"a"));
    ScopedHandle p1, p2, p3;
    Builtin_object_get_parent(p1.get(), &child.get());
    EXPECT_EQ(p1->ToObjectTable(), Object(1));
    Builtin_object_get_parent(p2.get(), &orphan.get());
    // An object without a parent gives an object value holding null, unlike text input, which
    // gives undefined.
    EXPECT_EQ(p2->GetType(), kObject);
    EXPECT_EQ(p2->ToObjectTable(), nullptr);
    Builtin_object_get_parent(p3.get(), &text.get());
    EXPECT_EQ(p3->GetType(), kUndefined);

    EXPECT_FALSE(Builtin_variable_global_exists(700));
    Globals().Slot(700).value->AssignInt(1);
    EXPECT_TRUE(Builtin_variable_global_exists(700));
    // Globals are shared between tests, so the slot is released and made undefined again.
    ReleaseHandle(Globals().Slot(700));
    MakeEmptyValue(Globals().Slot(700), kUndefined);
    EXPECT_FALSE(Builtin_variable_global_exists(-1));
    EXPECT_FALSE(Builtin_variable_global_exists(785));
    EXPECT_EQ(a->PeekHolder(300), nullptr);
    // PeekHolder only looks, while this check creates the holder; it still answers false because
    // nothing has been assigned yet.
    EXPECT_FALSE(Builtin_variable_local_exists(a, nullptr, 300));
    EXPECT_NE(a->PeekHolder(300), nullptr);  // asking made it
    GetInstanceVariable(a, 300)->value->AssignReal(1.5);
    EXPECT_TRUE(Builtin_variable_local_exists(a, nullptr, 300));
}

}  // namespace
