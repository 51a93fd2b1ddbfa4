// Every test of this binary uses a profile of its own in a temporary directory.
#include "platform/core/log.h"
#include "platform/store/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class TemporaryProfile : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/arena-frontend-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        engine::Log::SetQuiet(true);
        engine::Profile::SetDirectory(m_dir);
    }
    void TearDown() override {
        engine::Profile::Close();
        std::filesystem::remove_all(m_dir);
    }

private:
    std::string m_dir;
};

const auto* const kProfile = ::testing::AddGlobalTestEnvironment(new TemporaryProfile);

} // namespace
