/*
 * Checks the table that says who may send which network call or instantiation. One test loads the
 * shipped file and spot-checks its entries; the other feeds faulty tables to the parser and
 * compares the complete error text. A refused table must leave no calls behind, so a caller cannot
 * go on with half a policy.
 */
#include "platform/net/wire/message_policy.h"

#include <gtest/gtest.h>

namespace {

TEST(MessagePolicy, TheShippedTableCoversTheGamesMessages) {
    net::MessagePolicy policy;
    std::string error;
    ASSERT_TRUE(policy.Load(net::MessagePolicy::DefaultPath(), error)) << error;
    EXPECT_EQ(policy.gameVersion(), "0.1");
    // An exact count, so adding or removing a call in the shipped table means updating this number
    // too.
    EXPECT_EQ(policy.calls().size(), 14u);
    EXPECT_EQ(policy.FindCall("EndOnline")->sender, net::SenderRule::Master);
    EXPECT_EQ(policy.FindCall("OnlineSpawn")->sender, net::SenderRule::Owner);
    EXPECT_EQ(policy.FindCall("OnlineStart")->args.size(), 5u);
    EXPECT_TRUE(policy.FindInstantiation("Item_Spawn")->pickup);
    EXPECT_EQ(policy.FindInstantiation("Owner_Online")->sender, net::SenderRule::Any);
    // An unknown name gives null, so code that looks up a name from outside must test the pointer
    // before using it.
    EXPECT_EQ(policy.FindCall("Teleport"), nullptr);
}

TEST(MessagePolicy, AFaultyTableIsRefusedNamingTheKeyAndValue) {
    // The text stops inside the open "calls" array. Each case supplies the entries and the closing
    // bracket, and the loop adds the final brace.
    const char* head = R"({"game_version": "0.1", "instantiations": [], "calls": [)";
    struct Case {
        std::string calls;
        std::string expected;
    };
    // Faults in one entry are reported by index and name, as in calls[0] "A". The duplicate case
    // has two entries that are each valid alone, so its message gives only the name.
    const Case cases[] = {
        {R"({"name": "A", "via": "object", "sender": "owner", "target": "others", "args": ["long"]}])",
         R"(t.json: calls[0] "A": "args" has "long"; accepted: bool, int, float, string, position, rotation, int[])"},
        {R"({"name": "A", "via": "object", "sender": "boss", "target": "others", "args": []}])",
         R"(t.json: calls[0] "A": "sender" is "boss"; accepted: any, owner, master)"},
        {R"({"name": "A", "via": "object", "sender": "owner", "args": []}])",
         R"(t.json: calls[0] "A": missing key "target")"},
        {R"({"name": "A", "via": "scene", "sender": "owner", "target": "all", "args": []}])",
         R"(t.json: calls[0] "A": a scene object has no owner; "sender" must be any or master)"},
        {R"({"name": "A", "via": "scene", "sender": "any", "target": "all", "args": []},
            {"name": "A", "via": "scene", "sender": "any", "target": "all", "args": []}])",
         R"(t.json: call "A" is listed twice)"},
    };
    for (const Case& c : cases) {
        net::MessagePolicy policy;
        std::string error;
        // "t.json" is just the label put in front of the error; the table comes from the string.
        EXPECT_FALSE(policy.Parse(std::string(head) + c.calls + "}", "t.json", error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(policy.calls().size(), 0u);
    }
    net::MessagePolicy policy;
    std::string error;
    EXPECT_FALSE(policy.Load("/nonexistent/policy.json", error));
    EXPECT_EQ(error, "/nonexistent/policy.json: cannot be read");
}

} // namespace
