/*
 * Points the process-wide profile store at a new temporary directory before each test and puts the
 * defaults back afterwards. Any open profile is closed before the directory changes and again
 * before the files are deleted. Log lines go through an observer into m_lines, where tests count
 * and search them.
 */
#pragma once

#include "platform/core/log.h"
#include "platform/store/profile.h"
#include "platform/store/store_secret.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Each test gets its own empty profile directory and no secret from the environment; log lines are kept.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/arena-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        unsetenv(kStoreKeyVariable);
        Profile::Close();
        Profile::SetDirectory(m_dir);
        Log::SetQuiet(true);
        Log::SetObserver([this](std::string_view line) { m_lines.emplace_back(line); });
    }

    void TearDown() override {
        Profile::Close();
        Profile::SetDirectory("");
        unsetenv(kStoreKeyVariable);
        // The observer captures this fixture, so it must be gone before the fixture is destroyed.
        Log::SetObserver({});
        Log::SetQuiet(false);
        std::filesystem::remove_all(m_dir);
    }

    std::string DbPath() const { return m_dir + "/profile.db"; }

    std::string m_dir;
    std::vector<std::string> m_lines;
};

} // namespace engine
