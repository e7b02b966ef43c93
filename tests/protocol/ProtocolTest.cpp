#include "PluginFixture.h"

using namespace testing_support;

class Protocol : public ::testing::TestWithParam<const PluginKind*>
{
};

TEST_P(Protocol, EffectRecordShowsIdentityAndCapabilities)
{
    Instance fx(*GetParam());
    const AEffect* e = fx->effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numPrograms, 10);
    EXPECT_EQ(e->numParams, GetParam()->numParams);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsHasVu | effFlagsCanMono | effFlagsCanReplacing);
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, Protocol, ::testing::Values(&kDistortion, &kChorus), kindName);
