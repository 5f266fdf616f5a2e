/*
 * Checks how input sources are built, copied and replaced, and how the mapper turns device state
 * into one value per action. The first fixture registers the semantics that the lookup helpers
 * search by name; the second adds a single fake joypad, starts the devices and binds the mapper to
 * them. Tests write key, button, delta and channel state straight into the mapper and joypad, so
 * no device update is needed before a value is read. Later tests cover failed allocations and the
 * repair of sources whose class and type disagree.
 */
#include <gtest/gtest.h>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PInputMapper.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "Kavex/Framework/PInputSource.h"

namespace {

// T picks the descriptor to search, so a name such as "Empty" is looked up separately for keys,
// joypad buttons and mouse buttons.
template <class T>
T* named(const char* name) {
  return GetNamedSemanticDescriptor<T>()->getSemanticForString(name);
}
PInputKeySemantic* key(const char* n) { return named<PInputKeySemantic>(n); }
PInputJoypadButtonSemantic* button(const char* n) { return named<PInputJoypadButtonSemantic>(n); }
PInputMouseButtonSemantic* mouseButton(const char* n) { return named<PInputMouseButtonSemantic>(n); }

class InputSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterInputSemantics(); }
};

TEST_F(InputSourceTest, ValidationRepairsMembers) {
  // A joypad button given as a key (same layout, value 12): "Empty".
  PInputSourceKey k(reinterpret_cast<PInputKeySemantic*>(button("Button_A")), key("Key_Z"));
  EXPECT_EQ(k.m_positiveKeySemantic, key("Empty"));
  EXPECT_EQ(k.m_positiveValue, 0);
  EXPECT_EQ(k.m_negativeValue, 52);
  EXPECT_EQ(k.typeKind(), PInputSourceKind::Key);

  // Key_A has the value 27, which is no joypad button, so it is replaced; the null negative button
  // is left as null.
  PInputSourceJoypadButton b(reinterpret_cast<PInputJoypadButtonSemantic*>(key("Key_A")), nullptr);
  EXPECT_EQ(b.m_positiveButtonSemantic, button("Empty"));
  EXPECT_EQ(b.m_negativeButtonSemantic, nullptr);  // below 11 stays

  PInputSourceMouseButton right(mouseButton("Button_RightMB"));
  EXPECT_EQ(right.m_buttonValue, 13);
  PInputSourceMouseButton none(nullptr);
  EXPECT_EQ(none.m_mouseButtonSemantic, mouseButton("Empty"));

  // With no modifier button a valid modifier key is dropped too. The Y source below has a button
  // and keeps Key_A with its value 27.
  PInputSourceMouseDeltaX dx(nullptr, key("Key_A"));
  EXPECT_EQ(dx.m_modifierButtonSemantic, mouseButton("Empty"));
  EXPECT_EQ(dx.m_modifierKeySemantic, key("Empty"));
  PInputSourceMouseDeltaY dy(mouseButton("Button_LeftMB"), key("Key_A"));
  EXPECT_EQ(dy.m_modifierKeyValue, 27);
  EXPECT_EQ(dy.typeKind(), PInputSourceKind::MouseDeltaY);

  PInputSourceJoypadAxis axis(nullptr);
  EXPECT_EQ(axis.m_axisValue, 0);
}

TEST_F(InputSourceTest, ClonesAndReplacement) {
  PInputAction action("Jump");
  PInputSourceKey source(key("Key_Space"), nullptr, 2, true, 0.5f);
  action.addSource(&source);
  // Each call stores its own clone, so the stack object stays with the test and a source added
  // twice gives two entries.
  action.addSource(&source);
  ASSERT_EQ(action.m_arraySize, 2u);
  EXPECT_NE(action.getInputAt(0), action.getInputAt(1));
  EXPECT_NE(action.getInputAt(0), &source);
  auto* copy = static_cast<PInputSourceKey*>(action.getInputAt(1));
  EXPECT_EQ(copy->m_positiveValue, 79);
  EXPECT_EQ(copy->m_id, 2u);
  EXPECT_TRUE(copy->m_invert);
  EXPECT_EQ(copy->m_scale, 0.5f);
  // Both the index just past the end and a negative one give null.
  EXPECT_EQ(action.getInputAt(2), nullptr);
  EXPECT_EQ(action.getInputAt(-1), nullptr);
  EXPECT_STREQ(action.m_name.c_str(), "Jump");
  {
    PFailingAllocations failing(0);  // no storage for a third pointer
    // A failed add must leave the stored pointers and both counts alone; this is checked after the
    // scope, when allocation works again.
    action.addSource(&source);
    EXPECT_GT(failing.injected(), 0);
    // Sources and actions come from the engine heap: none to be had.
    EXPECT_EQ(source.clone(), nullptr);
    EXPECT_EQ(CreateInputSource(PInputSourceKind::JoypadAxis), nullptr);
    EXPECT_EQ(action.clone(), nullptr);
  }
  EXPECT_EQ(action.m_arraySize, 2u);
  EXPECT_EQ(action.m_inputSources.getCount(), 2u);
  EXPECT_EQ(action.getInputAt(1), copy);

  PInputSource* rotate = new PInputSourcePlain(PInputSourceKind::TouchRotate, 3);
  // The class already fits the type, so the same pointer comes back and still has to be deleted
  // here.
  EXPECT_EQ(ReplaceSourceByKind(rotate), rotate);
  delete rotate;

  // The class says key while the type semantic will say joypad axis. The replacement starts from
  // defaults: id 4, the inversion and the scale 2 are not carried over.
  PInputSource* wrong = new PInputSourceKey(key("Key_A"), nullptr, 4, true, 2.0f);
  wrong->m_typeSemantic = GetInputTypeSemantic(PInputSourceKind::JoypadAxis);
  PInputSource* fixed = ReplaceSourceByKind(wrong);  // the old one is deleted
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->classKind(), PInputSourceKind::JoypadAxis);
  EXPECT_EQ(fixed->m_id, 0u);
  EXPECT_FALSE(fixed->m_invert);
  EXPECT_EQ(fixed->m_scale, 1.0f);
  EXPECT_EQ(static_cast<PInputSourceJoypadAxis*>(fixed)->m_joypadAxisSemantic, nullptr);
  delete fixed;

  // Each kind below Count must be constructible, with class and type in agreement, and a clone
  // must keep the class.
  for (int32_t k = 0; k < static_cast<int32_t>(PInputSourceKind::Count); ++k) {
    PInputSource* s = CreateInputSource(static_cast<PInputSourceKind>(k));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->classKind(), s->typeKind());
    PInputSource* c = s->clone();
    EXPECT_EQ(c->classKind(), s->classKind());
    delete c;
    delete s;
  }
}

class OnePad : public PJoystickSystem {
 public:
  PInputDevice* createJoypad(int32_t index) override { return index == 0 ? new PInputJoypadDevice : nullptr; }
};

class ActionValueTest : public InputSourceTest {
 protected:
  // The joystick system is set before the devices start and the mapper binds last, once there are
  // devices to bind.
  void SetUp() override {
    InputSourceTest::SetUp();
    ResetPlatformInputState();
    SetJoystickSystem(&pads);
    StartInputDevices();
    mapper.bindDevices();
  }
  // Reverse order of SetUp: the mapper lets go of the devices before they stop, and the joystick
  // system is unset before its object, a fixture member, is destroyed.
  void TearDown() override {
    mapper.releaseDevices();
    StopInputDevices();
    SetJoystickSystem(nullptr);
  }
  // Adds an axis source of the stick channel set to v.
  void addStick(const char* action, int32_t channel, float v, bool invert = false) {
    // The value stays in the channel for later sources too. The channel also indexes the four
    // names below, so it must be 0 to 3.
    mapper.joypad(0)->m_embeddedChannels[channel].m_value = v;
    const char* names[] = {"XAxis_0", "YAxis_0", "XAxis_1", "YAxis_1"};
    PInputSourceJoypadAxis s(named<PInputAxisSemantic>(names[channel]), 0, invert);
    mapper.addInput(action, &s);
  }
  OnePad pads;
  PInputMapper mapper;
};

TEST_F(ActionValueTest, LargestMagnitudeWinsFirstOfEqual) {
  // 0.4 and -0.4 tie in magnitude, so the first added wins. For "b", -0.7 beats 0.5 and keeps its
  // sign.
  addStick("a", 0, 0.4f);
  addStick("a", 1, -0.4f);
  EXPECT_FLOAT_EQ(mapper.getActionValue("a"), 0.4f);
  addStick("b", 2, -0.7f);
  addStick("b", 3, 0.5f);
  EXPECT_FLOAT_EQ(mapper.getActionValue("b"), -0.7f);
  addStick("c", 0, 0.4f, true);
  EXPECT_FLOAT_EQ(mapper.getActionValue("c"), -0.4f);
  EXPECT_EQ(mapper.getActionValue("missing"), 0.0f);
  EXPECT_EQ(mapper.getActionValue(nullptr), 0.0f);
  // Sources added under one name share an action, and asking for an unknown or null name creates
  // none.
  EXPECT_EQ(mapper.m_arraySize, 3u);
  PInputAction* a = mapper.getAction("a");
  // The array holds plain pointers, so the clones are deleted before the count drops to 0;
  // otherwise they would leak.
  for (PInputSource* s : a->m_inputSources) delete s;
  a->m_inputSources.resize(0);  // an action without sources
  EXPECT_EQ(mapper.getActionValue("a"), 0.0f);
}

TEST_F(ActionValueTest, SourceKinds) {
  // The value is positive minus negative, times the scale 2: Key_D (30) alone gives 2, both give
  // 0, Key_A (27) alone gives -2.
  PInputSourceKey pair(key("Key_D"), key("Key_A"), 0, false, 2.0f);
  mapper.setKeyState(30, 1, 0);
  EXPECT_FLOAT_EQ(mapper.getSourceValue(pair), 2.0f);
  mapper.setKeyState(27, 1, 0);
  EXPECT_FLOAT_EQ(mapper.getSourceValue(pair), 0.0f);  // both held
  mapper.setKeyState(30, 0, 0);
  EXPECT_FLOAT_EQ(mapper.getSourceValue(pair), -2.0f);
  // Key_A is still held on keyboard 0, so the 0 read here shows that state is kept per keyboard.
  // An id out of range also reads 0.
  PInputSourceKey otherKeyboard(key("Key_A"), nullptr, 1);
  EXPECT_EQ(mapper.getSourceValue(otherKeyboard), 0.0f);
  PInputSourceKey badId(key("Key_A"), nullptr, 99);
  EXPECT_EQ(mapper.getSourceValue(badId), 0.0f);

  PInputSourceJoypadButton buttons(button("Button_Cross"), button("Button_B"), 0, true);
  // 12 is the value of Button_Cross, the same as Button_A has above; the inversion turns the 1
  // into -1.
  mapper.setJoypadButtonState(12, 1, 0);
  EXPECT_FLOAT_EQ(mapper.getSourceValue(buttons), -1.0f);

  // Mouse buttons ignore the sign.
  PInputSourceMouseButton right(mouseButton("Button_RightMB"), 0, true);
  mapper.m_rightDown = true;
  EXPECT_FLOAT_EQ(mapper.getSourceValue(right), 1.0f);
  PInputSourceMouseButton none(nullptr);
  EXPECT_EQ(mapper.getSourceValue(none), 0.0f);

  PInputSourceMouseDeltaX free(nullptr, nullptr);
  PInputSourceMouseDeltaY dragLeft(mouseButton("Button_LeftMB"), nullptr, 0, true);
  // A delta counts 0.05 per unit: 20 gives 1, and 10 gives 0.5, inverted to -0.5. The Y source
  // reads 0 until its modifier button is down.
  mapper.m_deltaX = 20;
  mapper.m_deltaY = 10;
  EXPECT_FLOAT_EQ(mapper.getSourceValue(free), 1.0f);
  EXPECT_EQ(mapper.getSourceValue(dragLeft), 0.0f);
  mapper.m_leftDown = true;
  EXPECT_FLOAT_EQ(mapper.getSourceValue(dragLeft), -0.5f);

  PInputSourcePlain pinch(PInputSourceKind::TouchPinch);
  EXPECT_EQ(mapper.getSourceValue(pinch), 0.0f);
  // A source whose class does not match its type reads 0 until fixed.
  PInputSourceKey odd(key("Key_A"), nullptr);
  odd.m_typeSemantic = GetInputTypeSemantic(PInputSourceKind::JoypadAxis);
  EXPECT_EQ(mapper.getSourceValue(odd), 0.0f);
}

TEST_F(ActionValueTest, AddInputOutOfMemoryLeavesTheActionsAsTheyWere) {
  PInputSourceKey k(key("Key_A"), nullptr);
  mapper.addInput("old", &k);
  // Fail each allocation of adding a new action in turn (the action, its name,
  // the array): the mapper keeps only named actions, the new one or none.
  for (int64_t n = 0;; ++n) {
    const uint32_t before = mapper.m_inputActions.getCount();
    // Once a round has created the action, later rounds only add a source to it, so the count must
    // not grow again.
    const bool had = mapper.getAction("new") != nullptr;
    PFailingAllocations failing(n, 1);
    mapper.addInput("new", &k);
    const bool ran = failing.injected() == 0;
    for (PInputAction* a : mapper.m_inputActions) EXPECT_FALSE(a->m_name.isNull()) << n;
    EXPECT_EQ(mapper.m_inputActions.getCount(), before + ((mapper.getAction("new") && !had) ? 1u : 0u)) << n;
    EXPECT_EQ(mapper.m_arraySize, mapper.m_inputActions.getCount()) << n;
    // A round in which nothing failed has gone past the last allocation, so the loop needs no
    // fixed number of rounds. It ends after the checks, so that the successful round is checked as
    // well.
    if (ran) break;
  }
  EXPECT_FLOAT_EQ(mapper.getActionValue("old"), 0.0f);
  ASSERT_NE(mapper.getAction("new"), nullptr);
}

TEST_F(ActionValueTest, FixInputSourcesAndRelease) {
  PInputSourceKey k(key("Key_A"), nullptr);
  mapper.addInput("x", &k);
  // The mapper's own clone is changed, not k; the repair has to put the replacement at the same
  // index.
  mapper.m_inputActions[0]->m_inputSources[0]->m_typeSemantic = GetInputTypeSemantic(PInputSourceKind::MouseButton);
  mapper.fixInputSources();
  EXPECT_EQ(mapper.getAction("x")->getInputAt(0)->classKind(), PInputSourceKind::MouseButton);
  mapper.releaseDevices();
  EXPECT_EQ(mapper.m_inputActions.getCount(), 0u);
  EXPECT_EQ(mapper.getAction("x"), nullptr);
  // Releasing dropped the actions along with the devices. Bind again, because TearDown releases
  // once more.
  mapper.bindDevices();
}

}  // namespace
