#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/scene/template.h"

namespace engine {
namespace {

std::vector<std::string>* g_events = nullptr;

struct Probe : Component {
    explicit Probe(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
    void Log(const char* what) { g_events->push_back(tag + ":" + what); }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    World world;
    std::vector<std::string> events;
};

TEST_F(LifecycleTest, FirstFrameRunsAwakeEnableStartUpdateLate) {
    GameObject& go = world.CreateObject("a");
    go.AddComponent<Probe>("a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    world.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    world.Destroy(go);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
}

} // namespace
} // namespace engine
