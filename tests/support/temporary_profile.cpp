// Every test of a binary built with this file uses a profile of its own in a temporary directory.
#include "support/temporary_profile.h"

namespace {
const auto* const kProfile =
    ::testing::AddGlobalTestEnvironment(new testsupport::TemporaryProfile("arena-" ARENA_TEST_FOLDER "-test"));
} // namespace
