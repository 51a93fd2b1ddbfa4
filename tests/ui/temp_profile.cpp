// Every test of this binary uses a profile of its own in a temporary directory.
#include "support/temporary_profile.h"

namespace {
const auto* const kProfile = ::testing::AddGlobalTestEnvironment(new testsupport::TemporaryProfile("arena-ui-test"));
} // namespace
