#pragma once

#include "frontend/model_data.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

#include <array>
#include <string>

namespace engine {
class Animator;
class Bar;
class Button;
class Camera;
class GameObject;
class Text;
class Transform;
} // namespace engine

namespace frontend {

/// What a hero card shows: which of its panels, and their texts.
struct CardLayout {
    enum class Panel { Select, Buy, Task, TotalKills, Share };
    Panel panel = Panel::Select;
    bool chosen = false;     ///< the chosen hero's marker (Select only)
    std::string content;     ///< single-match task text
    std::string content2;    ///< total-kills task text
    std::string progress2;   ///< "kills/needed"
    float bar2 = 0.0f;       ///< total-kills progress
    bool affordable = false; ///< the price in white, else red
};

/// The card of a hero for its state: owned, for sale (a price wins over any task), or won by a task (share
/// first, then a single-match task, then lifetime kills). `kills` is the lifetime kill count.
CardLayout LayoutCard(const ModelData& hero, bool unlocked, bool selected, int32_t money, int32_t kills);

/// A hero's card in the shop, drawn over its model: Buy, Select, or the task that unlocks it.
class ModelHud : public engine::Component {
public:
    engine::GameObject* root = nullptr; ///< everything shown
    engine::Button* buy = nullptr;
    engine::Button* select = nullptr;
    engine::GameObject* task = nullptr;  ///< single-match task
    engine::GameObject* task2 = nullptr; ///< total-kills task
    engine::GameObject* task3 = nullptr; ///< share task
    engine::Text* nameLabel = nullptr;
    engine::Text* priceLabel = nullptr;
    engine::Text* content = nullptr;
    engine::Text* content2 = nullptr;
    engine::Bar* bar2 = nullptr;
    engine::Text* progress2 = nullptr;
    engine::GameObject* on = nullptr;
    engine::GameObject* off = nullptr;
    float targetHeight = 2.3f; ///< above the model's feet, world units
    float offset = 60.0f;      ///< canvas units above that point, times the model's scale
    std::array<engine::GameObject*, 5> skills{};
    engine::GameObject* skillBorder = nullptr;
    engine::Transform* nameT = nullptr;

    engine::Ref<engine::GameObject> target;
    engine::Animator* animator = nullptr;
    engine::Camera* cam = nullptr;
    int id = 0;

    void Init(engine::Transform& model, int index, bool selected, const ModelData& hero, int32_t money, int32_t kills);
    void Select();
    void Buy();
    void ShareSuccess();
    void Deselect();
    void UpdatePrice(int32_t price, int32_t money);
    void OnCenter(const engine::GameObject* item);

    static constexpr engine::Vec4 kAffordable{1.0f};
    static constexpr engine::Vec4 kTooDear{1.0f, 0.25f, 0.2f, 1.0f};

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Routine FaceCamera();
    void Apply(const CardLayout& card);
    void Unlock();
};

} // namespace frontend
