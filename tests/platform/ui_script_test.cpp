/*
 * Checks the script parser by itself, without a world or a runner. One test reads a script that
 * uses most of the verbs and looks at the fields of each step; the other feeds in one bad line at
 * a time and compares the whole error message.
 */
#include "platform/ui/ui_script.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UiScript, ReadsEveryVerbWithNamesThatKeepTheirSpaces) {
    // The comment and the blank line make no step but still count as lines: eleven lines give nine
    // steps, and the first step is at walk.txt:3.
    const ParsedScript script = ParseUiScript("# a walk\n"
                                              "\n"
                                              "wait 0.5\n"
                                              "tap Play Again\n"
                                              "key left shift\n"
                                              "type 玩家 one\n"
                                              "drag Hero List -300 12.5\n"
                                              "  expect visible Pause  \n"
                                              "expect hidden Pause\n"
                                              "expect scene Menu\n"
                                              "screenshot out/menu.png\n",
                                              "walk.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    // Fatal on a mismatch, since the checks below index up to s[8].
    ASSERT_EQ(script.steps.size(), 9u);
    const auto& s = script.steps;
    EXPECT_EQ(s[0].verb, ScriptVerb::Wait);
    EXPECT_FLOAT_EQ(s[0].seconds, 0.5f);
    EXPECT_EQ(s[0].where, "walk.txt:3");
    EXPECT_EQ(s[1].verb, ScriptVerb::Tap);
    EXPECT_EQ(s[1].name, "Play Again");
    // Key names may contain a space and are written here in lower case.
    EXPECT_EQ(s[2].key, Key::LeftShift);
    EXPECT_EQ(s[3].name, "玩家 one");
    EXPECT_EQ(s[4].verb, ScriptVerb::Drag);
    EXPECT_EQ(s[4].name, "Hero List");
    // The last two words are the distances and what stands before them is the name, so "Hero List
    // -300 12.5" splits into "Hero List" and (-300, 12.5).
    EXPECT_EQ(s[4].delta, Vec2(-300.0f, 12.5f));
    EXPECT_EQ(s[5].verb, ScriptVerb::ExpectVisible);
    // The step keeps its line without the spaces around it.
    EXPECT_EQ(s[5].line, "expect visible Pause");
    EXPECT_EQ(s[6].verb, ScriptVerb::ExpectHidden);
    EXPECT_EQ(s[7].verb, ScriptVerb::ExpectScene);
    EXPECT_EQ(s[7].name, "Menu");
    EXPECT_EQ(s[8].verb, ScriptVerb::Screenshot);
    EXPECT_EQ(s[8].name, "out/menu.png");
}

TEST(UiScript, ABadLineIsOneMessageNamingFileAndLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // A number has to fill its whole word, so "2x" fails. A negative wait is refused too, although
    // a drag distance may be negative.
    for (const Case c : {
             Case{"jump 3", "s.txt:2: unknown step 'jump'"},
             Case{"wait", "s.txt:2: wait needs SECONDS"},
             Case{"wait soon", "s.txt:2: 'soon' is not a number of seconds"},
             Case{"wait -1", "s.txt:2: '-1' is not a number of seconds"},
             Case{"wait 2x", "s.txt:2: '2x' is not a number of seconds"},
             Case{"tap", "s.txt:2: tap needs NAME"},
             Case{"type", "s.txt:2: type needs TEXT"},
             Case{"screenshot", "s.txt:2: screenshot needs FILE"},
             Case{"screenshot notes.txt", "s.txt:2: screenshot needs a FILE ending in .png, not 'notes.txt'"},
             Case{"key", "s.txt:2: key needs KEYNAME"},
             Case{"cheat", "s.txt:2: cheat needs COMMAND"},
             Case{"key Hyper", "s.txt:2: unknown key 'Hyper'"},
             Case{"drag Hero 10", "s.txt:2: drag needs NAME DX DY"},
             Case{"drag Hero ten 10", "s.txt:2: 'ten' is not a number"},
             Case{"drag Hero 10 up", "s.txt:2: 'up' is not a number"},
             Case{"expect", "s.txt:2: expect needs visible, hidden or scene, not ''"},
             Case{"expect shown Pause", "s.txt:2: expect needs visible, hidden or scene, not 'shown'"},
             Case{"expect scene", "s.txt:2: expect scene needs SCENENAME"},
             Case{"expect visible", "s.txt:2: expect visible needs NAME"},
         }) {
        SCOPED_TRACE(c.line);
        const ParsedScript script = ParseUiScript(std::string("wait 1\n") + c.line + "\ntap Resume\n", "s.txt");
        EXPECT_FALSE(script.ok());
        EXPECT_EQ(script.error, c.error);
        // One bad line discards the whole script, including the valid `wait 1` before it.
        EXPECT_TRUE(script.steps.empty());
    }
}

} // namespace
} // namespace engine
