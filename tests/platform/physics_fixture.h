#pragma once

#include "platform/core/world.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

/// Writes "receiver<-other" for every trigger contact its object hears.
struct ContactLog : Component {
    explicit ContactLog(std::vector<std::string>& log) : log(log) {}
    std::vector<std::string>& log;
    void OnTriggerEnter(Collider& other) override { log.push_back(gameObject().name + "<-" + other.gameObject().name); }
};

/// A world with physics installed and helpers that build the objects the game's scenes hold.
class PhysicsTest : public ::testing::Test {
protected:
    explicit PhysicsTest(LayerMatrix layers = LayerMatrix::All())
        : physics(world.AddSystem<PhysicsWorld>(PhysicsWorldDef{layers})) {}

    GameObject& Sphere(const std::string& name, Vec3 at, float radius, bool trigger, int layer = Layer::kDefault,
                       Transform* parent = nullptr) {
        GameObject& go = world.CreateObject(name, parent);
        go.SetLayer(layer);
        go.transform().SetPosition(at);
        go.AddComponent<ContactLog>(contacts);
        auto& c = go.AddComponent<SphereCollider>();
        c.SetRadius(radius);
        c.SetTrigger(trigger);
        return go;
    }
    GameObject& Box(const std::string& name, Vec3 at, Vec3 size, int layer = Layer::kStaticWorld) {
        GameObject& go = world.CreateObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>().SetSize(size);
        return go;
    }
    /// A sphere that moves: a kinematic rigid body that tests push around.
    GameObject& Mover(const std::string& name, Vec3 at, float radius, bool trigger, int layer = Layer::kDefault) {
        GameObject& go = Sphere(name, at, radius, trigger, layer);
        go.AddComponent<Rigidbody>().isKinematic = true;
        return go;
    }
    std::vector<std::string> TakeContacts() { return std::exchange(contacts, {}); }

    // One frame is one physics step, so each Step() runs exactly one.
    World world{WorldDef{.fixedFrameTime = 0.02f}};
    PhysicsWorld& physics;
    std::vector<std::string> contacts;
};

} // namespace engine::test
