#pragma once

// A profile of the test binary's own in a temporary directory, removed at the end of the run.
#include "platform/core/log.h"
#include "platform/store/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class TemporaryProfile : public ::testing::Environment {
public:
    explicit TemporaryProfile(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override {
        std::string pattern = "/tmp/" + m_prefix + "-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        engine::Log::SetQuiet(true);
        engine::Profile::SetDirectory(m_dir);
    }
    void TearDown() override {
        engine::Profile::Close();
        std::filesystem::remove_all(m_dir);
    }

private:
    std::string m_prefix;
    std::string m_dir;
};

} // namespace testsupport
