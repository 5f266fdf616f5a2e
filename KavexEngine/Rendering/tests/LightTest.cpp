// Light types (registry, lookup, cluster names) and lights.
#include <gtest/gtest.h>

#include <cmath>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PLight.h"

namespace {

TEST(LightTypeTest, RegistryByIdAndName) {
  EXPECT_EQ(PLightType::GetSemanticFromID(3), &PLightType::s_spotLight);
  EXPECT_EQ(PLightType::GetSemanticFromID(4), nullptr);
  EXPECT_EQ(PLightType::GetSemanticFromID(32), nullptr);
  // The mask is one bit shifted by the id: directional has id 1, hence 0x2.
  EXPECT_EQ(PLightType::s_directionalLight.m_mask, 0x2u);
  EXPECT_EQ(PLightType::s_spotLight.m_id, 3u);

  auto* d = PLightType::GetType();
  EXPECT_EQ(d->getSemanticForString("AmbientLight"), &PLightType::s_ambientLight);
  EXPECT_EQ(d->getSemanticForString("spotlight"), nullptr);  // names compare exactly
  EXPECT_EQ(d->getSemanticForString(nullptr), nullptr);
  PArray<PLightType*> all;
  ASSERT_EQ(d->getAllSemantics(all), PE_NOERROR);
  ASSERT_EQ(all.getCount(), 4u);
  // The list runs from the newest registration to the oldest, which puts the spot light first and
  // the point light last; a type built later goes in front of them.
  EXPECT_EQ(all[0], &PLightType::s_spotLight);
  EXPECT_EQ(all[3], &PLightType::s_pointLight);
  PArray<PLightType*> none;
  {
    PFailingAllocations failing(0);  // the array cannot be sized: 13
    EXPECT_EQ(d->getAllSemantics(none), PE_OUT_OF_MEMORY);
  }
  EXPECT_EQ(none.getCount(), 0u);

  // Starts as a valid pointer so that the null below proves a failed lookup clears the target.
  void* value = &PLightType::s_ambientLight;
  PTypeFixupContext context{};
  EXPECT_EQ(PNamedSemantic<PLightType>::ResolveFixupForNamedSemanticPointer(&value, "AreaLight", 10, context),
            PE_NOT_FOUND);
  EXPECT_EQ(value, nullptr);
}

TEST(LightTypeTest, TakenIdsNamesAndBadIdsStayUnregistered) {
  struct Case {
    const char* what;
    const char* name;
    uint32_t id;
    bool registered;
  };
  const Case cases[] = {
      {"taken id", "AreaLight", 1, false},           {"taken name", "SpotLight", 9, false},
      {"id past the table", "AreaLight", 32, false}, {"no name", nullptr, 10, false},
      {"free id and name", "AreaLight", 31, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Lives for this block only, so its destructor runs before the checks below. In the taken-id
      // case that destructor must leave slot 1 alone, as the slot belongs to the built-in
      // directional light.
      PLightType type(c.name, c.id);
      EXPECT_EQ(type.isRegistered(), c.registered);
      EXPECT_EQ(type.m_mask, c.registered ? 1u << c.id : 0u);
      if (c.registered) {
        EXPECT_EQ(PLightType::GetSemanticFromID(c.id), &type);
        EXPECT_EQ(PLightType::GetFirstRegistered(), &type);
      }
    }
    // Leaving scope unregisters only what was registered.
    EXPECT_EQ(PLightType::GetSemanticFromID(1), &PLightType::s_directionalLight);
    EXPECT_EQ(PLightType::GetSemanticFromID(31), nullptr);
    EXPECT_EQ(PLightType::GetFirstRegistered(), &PLightType::s_spotLight);
  }
}

TEST(LightTest, DefaultsAndConeAngles) {
  PLight light;
  EXPECT_EQ(light.m_color.m_elements[0], 0.5f);
  EXPECT_EQ(light.m_color.m_elements[3], 1.0f);
  EXPECT_EQ(light.m_lightType, &PLightType::s_pointLight);
  EXPECT_FLOAT_EQ(light.m_outerConeAngle, 3.14159265f / 8);
  EXPECT_EQ(light.m_outerRange, 3.4028235e38f);
  EXPECT_EQ(light.m_localToWorldMatrix, nullptr);
  EXPECT_EQ(light.m_shadowCaster, nullptr);

  struct Case {
    float falloff, penumbra, inner, outer;
  };
  // Both angles start at half the falloff. Half the penumbra is then added to the outer one when
  // positive and to the inner one when negative: 1.0 and 0.2 give 0.5 and 0.6, 1.0 and -0.2 give
  // 0.4 and 0.5. That keeps inner at or below outer.
  const Case cases[] = {{1.0f, 0.2f, 0.5f, 0.6f}, {1.0f, -0.2f, 0.4f, 0.5f}, {1.0f, 0.0f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.penumbra);
    light.setConeAnglesFromFalloffAndPenumbra(c.falloff, c.penumbra);
    EXPECT_FLOAT_EQ(light.m_innerConeAngle, c.inner);
    EXPECT_FLOAT_EQ(light.m_outerConeAngle, c.outer);
  }
  // A NaN penumbra goes the way of a negative one: it spoils the inner angle only, and outer stays
  // at 1.0 / 2.
  light.setConeAnglesFromFalloffAndPenumbra(1.0f, NAN);
  EXPECT_TRUE(std::isnan(light.m_innerConeAngle));
  EXPECT_FLOAT_EQ(light.m_outerConeAngle, 0.5f);

  // x carries the falloff and y the penumbra: 0.8 / 2 = 0.4 inner, 0.4 + 0.4 / 2 = 0.6 outer. A
  // null value leaves the angles as they are.
  const Vector4 animated(0.8f, 0.4f, 0, 0);
  light.setConeAnglesFromFalloffAndPenumbraFromAnimation(&animated);
  EXPECT_FLOAT_EQ(light.m_innerConeAngle, 0.4f);
  EXPECT_FLOAT_EQ(light.m_outerConeAngle, 0.6f);
  light.setConeAnglesFromFalloffAndPenumbraFromAnimation(nullptr);
  EXPECT_FLOAT_EQ(light.m_outerConeAngle, 0.6f);

  PLight::BindClassDescriptor();
  PClassDescriptor* d = PLight::GetClassDescriptor();
  ASSERT_NE(d->findOwnDataMember("m_lightType"), nullptr);
  EXPECT_TRUE(d->findOwnDataMember("m_lightType")->isPointer());
  // Raw storage with the class's alignment; constructInstance builds the light in place, and the
  // intensity of 1 shows that the defaults were set.
  alignas(PLight) unsigned char memory[sizeof(PLight)];
  ASSERT_TRUE(d->constructInstance(memory));
  EXPECT_EQ(reinterpret_cast<PLight*>(memory)->m_intensity, 1.0f);
}

}  // namespace
