/*
 * Checks the shipped terms file, switching between languages, and what happens with unknown terms
 * or faulty files. Language and terms belong to the whole process, so the fixture loads the
 * shipped terms and sets English before each test and returns to English after it. Log lines are
 * collected in m_lines, where an empty list means that nothing was wrong.
 */
#include "platform/core/log.h"
#include "platform/text/localization.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the observer is set, so lines logged by the load itself do not count in the
        // tests.
        ASSERT_TRUE(Localization::Load(Localization::DefaultTermsPath()).ok);
        Localization::SetLanguage(Localization::kEnglish);
        Log::SetQuiet(true);
        Log::SetObserver([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    void TearDown() override {
        Log::SetObserver({});
        Log::SetQuiet(false);
        Localization::SetLanguage(Localization::kEnglish);
    }
    std::vector<std::string> m_lines;
};

// Every term the match screens use must exist with the placeholders the code fills.
TEST_F(LocalizationTest, ShippedTermsHaveBothLanguagesAndTheirPlaceholders) {
    // The number of arguments the calling code passes, so placeholders must run from {0} up to one
    // below it.
    struct Case {
        const char* term;
        int placeholders;
    };
    const Case cases[] = {{"You", 0},
                          {"HUD_Level", 1},
                          {"Battle_Survival", 1},
                          {"Battle_KillInfo", 2},
                          {"Battle_KillInfo_Join", 1},
                          {"Battle_KillInfo_Survival", 1},
                          {"Battle_KillInfo_Survival1", 1},
                          {"Message_Find", 1},
                          {"Skill_Level", 1},
                          {"Unlock_PvP", 1}};
    for (const char* language : {Localization::kEnglish, Localization::kChineseSimplified}) {
        Localization::SetLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.term);
            ASSERT_TRUE(Localization::HasTerm(c.term));
            const std::string text = Localization::Get(c.term);
            EXPECT_FALSE(text.empty());
            for (int i = 0; i < 2; ++i) {
                // Looks for the opening brace and number without the closing brace, so a
                // placeholder with a format, such as {0:n0}, is found too.
                const bool has = text.find("{" + std::to_string(i)) != std::string::npos;
                // Checks both directions. With a count of 1, {0} must be there and {1} must not,
                // since a surplus placeholder would reach the screen unfilled.
                EXPECT_EQ(has, i < c.placeholders) << text;
            }
        }
    }
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(LocalizationTest, LanguagesSwitchTextsAndFormat) {
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Get("You"), "You");
    EXPECT_EQ(Localization::Format("Battle_KillInfo", "Ann", "Bob"), "Ann took down Bob");
    // The comma comes from a number format inside the term, so this covers lookup and formatting
    // together.
    EXPECT_EQ(Localization::Format("Unlock_PvP", 1000), "Reach 1,000 points in Arena to unlock");

    Localization::SetLanguage("Chinese (Simplified)");
    EXPECT_EQ(Localization::CurrentLanguage(), "Chinese (Simplified)");
    EXPECT_EQ(Localization::Get("You"), "你");
    EXPECT_EQ(Localization::Format("HUD_Level", 3), "等级 3");

    Localization::SetLanguage("English");
    Localization::SetLanguage("Chinese"); // the system-language name
    EXPECT_EQ(Localization::CurrentLanguage(), "Chinese (Simplified)");
    EXPECT_TRUE(m_lines.empty());

    Localization::SetLanguage("Klingon");
    // An unknown language falls back to English, even though Chinese was the current one.
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(m_lines.size(), 1u);
}

TEST_F(LocalizationTest, UnknownTermShowsItsKeyAndLogsOnce) {
    EXPECT_EQ(Localization::Get("No_Such_Term"), "No_Such_Term");
    // The key itself serves as the pattern, and having no placeholder it ignores the argument.
    EXPECT_EQ(Localization::Format("No_Such_Term", 5), "No_Such_Term");
    // Two lookups of one unknown term, through Get and Format, leave a single line.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("No_Such_Term"), std::string::npos);
}

TEST_F(LocalizationTest, BadTermsFilesNameTheFileAndFaultAndKeepTheOldTerms) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Each text has one fault, and the expected fragment must point to it. The raw strings need
    // the delimiter j because some texts contain a closing parenthesis followed by a quote, which
    // would end a plain raw string early.
    const Case cases[] = {
        {"{not json", "malformed JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"j({"terms": {}})j", "languages"},
        {R"j({"languages": ["Chinese (Simplified)", "English"], "terms": {}})j", "first language"},
        {R"j({"languages": ["English"]})j", "\"terms\""},
        {R"j({"languages": ["English", "Chinese (Simplified)"], "terms": {"You": {"English": "You"}}})j",
         "term \"You\" has no \"Chinese (Simplified)\" text"},
        {R"j({"languages": ["English"], "terms": {"You": "You"}})j", "term \"You\""},
    };
    for (const Case& c : cases) {
        // The second argument is the name to use in messages; the text comes from the first and no
        // such file is read.
        const TermsLoadStatus status = Localization::Parse(c.json, "bad.json");
        EXPECT_FALSE(status.ok) << c.json;
        EXPECT_NE(status.message.find("bad.json"), std::string::npos) << status.message;
        EXPECT_NE(status.message.find(c.fault), std::string::npos) << status.message;
    }
    const TermsLoadStatus missing = Localization::Load("/nonexistent/terms.json");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("/nonexistent/terms.json"), std::string::npos);
    // Eight loads have failed by now, and the terms from the setup still answer. Get returns the
    // pattern with its placeholder unfilled.
    EXPECT_EQ(Localization::Get("HUD_Level"), "Lv.{0}") << "a failed load keeps the terms already loaded";
}

} // namespace
} // namespace engine
