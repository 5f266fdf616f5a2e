/*
 * Checks the registered input semantics: named values that each semantic type keeps in its own
 * linked list. The lists are filled by one registration call and then read in several ways: by
 * walking them, by name through the type's descriptor, by value, as an array, and through fixups
 * that store a pointer as its name. They are global state shared by all tests, so every test needs
 * the registration to have run first. The last test empties the lists and fills them again,
 * leaving them usable for whatever runs after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Framework/PInputSemantics.h"

namespace {

// Registers before each test and undoes nothing afterwards. Repeating the registration is harmless
// because it has no effect while the lists are filled.
class InputSemanticsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterInputSemantics(); }
};

// Walks from the most recently constructed entry to the oldest. An empty list has a null head and
// gives an empty vector.
template <class T>
std::vector<std::string> listNames() {
  std::vector<std::string> names;
  for (T* v = T::GetFirstRegistered(); v; v = v->m_next) names.push_back(v->m_name);
  return names;
}

TEST_F(InputSemanticsTest, ListsHoldTheNewestFirst) {
  EXPECT_EQ(listNames<PInputMouseButtonSemantic>(),
            (std::vector<std::string>{"Button_LeftMB", "Button_MiddleMB", "Button_RightMB", "Empty"}));
  auto axes = listNames<PInputAxisSemantic>();
  ASSERT_EQ(axes.size(), 10u);
  EXPECT_EQ(axes.front(), "Gyro");
  EXPECT_EQ(axes.back(), "XAxis_0");
  auto buttons = listNames<PInputJoypadButtonSemantic>();
  ASSERT_EQ(buttons.size(), 44u);
  EXPECT_EQ(buttons.front(), "Button_0");
  EXPECT_EQ(buttons[2], "Button_X");
  EXPECT_EQ(buttons.back(), "Empty");
  // Keys: constructed from 122 down, so the list rises from "Key_A".
  auto keys = listNames<PInputKeySemantic>();
  // The 96 values from 27 to 122 take indices 0 to 95, so Key_AccentGrave with 122 stands at 122 -
  // 27 = 95. "Empty" was constructed first and comes last, making 97.
  ASSERT_EQ(keys.size(), 97u);
  EXPECT_EQ(keys[0], "Key_A");
  EXPECT_EQ(keys[95], "Key_AccentGrave");
  EXPECT_EQ(keys[96], "Empty");
  auto types = listNames<PInputTypeSemantic>();
  ASSERT_EQ(types.size(), 22u);
  EXPECT_EQ(types.front(), "MotionLinearAccelerationZ");
  EXPECT_EQ(types.back(), "Key");
}

TEST_F(InputSemanticsTest, NamesAndValues) {
  struct Row {
    const char* name;
    int32_t value;
  };
  // Letters count up from 27, so Key_Z is 27 + 25 = 52. Digits follow as 1 to 9 and then 0: Key_9
  // is 53 + 8 = 61 and Key_0 is 62.
  const Row keys[] = {{"Key_A", 27},         {"Key_B", 28},          {"Key_Z", 52},           {"Key_1", 53},
                      {"Key_9", 61},         {"Key_0", 62},          {"Key_Escape", 63},      {"Key_F2", 65},
                      {"Key_F12", 75},       {"Key_Enter", 76},      {"Key_Slash", 89},       {"Key_Delete", 99},
                      {"Key_Numpad_2", 101}, {"Key_Numpad_0", 109},  {"Key_Numpad_Enter", 114},
                      {"Key_Left_Control", 116}, {"Key_Left_Shift", 117}, {"Key_AccentGrave", 122}, {"Empty", 0}};
  auto* kd = GetNamedSemanticDescriptor<PInputKeySemantic>();
  for (const Row& r : keys) {
    PInputKeySemantic* k = kd->getSemanticForString(r.name);
    ASSERT_NE(k, nullptr) << r.name;
    EXPECT_EQ(k->getValue(), r.value) << r.name;
    EXPECT_STREQ(kd->getStringForSemantic(k), r.name);
  }
  // Numbered names count from 11, so Button_15 is 11 + 15 = 26, the same value as Button_Left.
  const Row buttons[] = {{"Button_X", 11},  {"Button_Square", 11}, {"Button_0", 11}, {"Button_A", 12},
                         {"Button_Cross", 12}, {"Button_R3", 22},  {"Button_Select", 19}, {"Button_Left", 26},
                         {"Button_15", 26}, {"Empty", 0}};
  auto* bd = GetNamedSemanticDescriptor<PInputJoypadButtonSemantic>();
  for (const Row& r : buttons) {
    PInputJoypadButtonSemantic* b = bd->getSemanticForString(r.name);
    ASSERT_NE(b, nullptr) << r.name;
    EXPECT_EQ(b->getValue(), r.value) << r.name;
  }
  // Aliases are distinct objects of one value, each keeping its own name.
  EXPECT_NE(bd->getSemanticForString("Button_Cross"), bd->getSemanticForString("Button_A"));
  EXPECT_STREQ(bd->getStringForSemantic(bd->getSemanticForString("Button_Cross")), "Button_Cross");
  EXPECT_EQ(GetNamedSemanticDescriptor<PInputAxisSemantic>()->getSemanticForString("Gyro")->getValue(), 10);
  EXPECT_EQ(GetNamedSemanticDescriptor<PInputMouseButtonSemantic>()->getSemanticForString("Button_RightMB")->getValue(),
            13);
}

TEST_F(InputSemanticsTest, LookupsStayWithinTheirType) {
  EXPECT_EQ(GetNamedSemanticDescriptor<PInputJoypadButtonSemantic>()->getSemanticForString("Key_A"), nullptr);
  EXPECT_EQ(GetNamedSemanticDescriptor<PInputKeySemantic>()->getSemanticForString("Button_A"), nullptr);
  // Names are compared with case: the type is called "Key", so "key" finds nothing.
  EXPECT_EQ(GetNamedSemanticDescriptor<PInputTypeSemantic>()->getSemanticForString("key"), nullptr);
  EXPECT_EQ(GetNamedSemanticDescriptor<PInputKeySemantic>()->getSemanticForString(nullptr), nullptr);
  EXPECT_EQ(GetNamedSemanticDescriptor<PInputKeySemantic>()->getStringForSemantic(nullptr), nullptr);
  EXPECT_EQ(GetNamedSemanticDescriptor<PInputTypeSemantic>()->getSemanticForString("TouchPinch"),
            GetInputTypeSemantic(PInputSourceKind::TouchPinch));
  EXPECT_EQ(GetInputSourceKind(GetInputTypeSemantic(PInputSourceKind::MouseDeltaY)), PInputSourceKind::MouseDeltaY);
  // Count serves as the answer for no kind, so callers must test for it before using the result as
  // a kind.
  EXPECT_EQ(GetInputSourceKind(nullptr), PInputSourceKind::Count);
  EXPECT_STREQ(GetNamedSemanticDescriptor<PInputAxisSemantic>()->m_name, "PInputAxisSemantic");
  // "Empty" by value is the joypad's "Empty"; value 11's first listed name.
  EXPECT_STREQ(FindInputSemanticByValue<PInputJoypadButtonSemantic>(11)->m_name, "Button_0");
  // 122 is the highest key value, so 123 is the first one past the end and gives null.
  EXPECT_EQ(FindInputSemanticByValue<PInputKeySemantic>(123), nullptr);
}

TEST_F(InputSemanticsTest, GetAllSemanticsFillsInListOrder) {
  PArray<PInputMouseButtonSemantic*> all;
  ASSERT_EQ(GetNamedSemanticDescriptor<PInputMouseButtonSemantic>()->getAllSemantics(all), PE_NOERROR);
  ASSERT_EQ(all.getCount(), 4u);
  EXPECT_STREQ(all[0]->m_name, "Button_LeftMB");
  EXPECT_STREQ(all[3]->m_name, "Empty");
  PArray<PInputKeySemantic*> keys;
  ASSERT_EQ(GetNamedSemanticDescriptor<PInputKeySemantic>()->getAllSemantics(keys), PE_NOERROR);
  EXPECT_EQ(keys.getCount(), 97u);
}

TEST_F(InputSemanticsTest, FixupsRoundTripByName) {
  PTypeFixupContext context{};
  auto* key = GetNamedSemanticDescriptor<PInputKeySemantic>()->getSemanticForString("Key_Numpad_Enter");
  const void* data = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(PNamedSemantic<PInputKeySemantic>::GetFixupForNamedSemanticPointer(key, &data, &size, context),
            PE_NOERROR);
  // The stored name includes its terminating zero: 16 characters and 1 make 17 bytes.
  EXPECT_EQ(size, sizeof("Key_Numpad_Enter"));
  void* back = nullptr;
  EXPECT_EQ(PNamedSemantic<PInputKeySemantic>::ResolveFixupForNamedSemanticPointer(&back, data, size, context),
            PE_NOERROR);
  EXPECT_EQ(back, key);
  const char missing[] = "Key_Nothing";
  // Set to a valid pointer first, so that the null afterwards shows that a failed lookup clears
  // the target and does not leave the old value.
  back = key;
  EXPECT_EQ(PNamedSemantic<PInputKeySemantic>::ResolveFixupForNamedSemanticPointer(&back, missing, sizeof(missing),
                                                                                    context),
            PE_NOT_FOUND);
  EXPECT_EQ(back, nullptr);
  EXPECT_EQ(PNamedSemantic<PInputKeySemantic>::ResolveFixupForNamedSemanticPointer(&back, nullptr, 0, context),
            PE_NOT_FOUND);
}

TEST(InputSemanticsLifetime, RegistrationIsOnceAndUndoes) {
  RegisterInputSemantics();
  PInputKeySemantic* first = PInputKeySemantic::GetFirstRegistered();
  RegisterInputSemantics();
  // An unchanged head shows that the second call added nothing, as new entries go to the front.
  EXPECT_EQ(PInputKeySemantic::GetFirstRegistered(), first);
  UnregisterInputSemantics();
  EXPECT_FALSE(AreInputSemanticsRegistered());
  EXPECT_EQ(PInputKeySemantic::GetFirstRegistered(), nullptr);
  EXPECT_EQ(PInputTypeSemantic::GetFirstRegistered(), nullptr);
  EXPECT_EQ(GetInputTypeSemantic(PInputSourceKind::Key), nullptr);
  RegisterInputSemantics();
  // Exactly 97 again: nothing is left over from the first registration and nothing is doubled.
  EXPECT_EQ(listNames<PInputKeySemantic>().size(), 97u);
}

}  // namespace
