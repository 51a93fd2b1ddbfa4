#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class NetworkIdentity;
class TransformView;
} // namespace engine

namespace fighter {
class CharacterAnimator;
class CharacterInput;
class CharacterMotor;
} // namespace fighter

namespace match {
class PlayerInfo;
}

namespace online {

/// How smoothly copies moved in this process: frames shown, the fastest a copy went in one frame, and the
/// frames in which one went faster than any fighter can run or roll (a jump), respawns left out; and the frames
/// in which a live copy showed a death pose, a fallen one slid or one stood tilted off upright.
struct CopyMotion {
    uint64_t frames = 0;
    float fastest = 0.0f;
    uint64_t jumps = 0;
    uint64_t deadPose = 0;
    uint64_t deadSliding = 0; ///< frames a copy in a death pose still moved (the stream bringing it to its fall)
    uint64_t tilted = 0;
};

/// Turns a networked "Owner_Online" or "Proxy_Online" into a working fighter on every peer: its record (a
/// rejoining peer's old one), hero model, label and skills from the instantiation data; the owner drives it,
/// the other peers show a copy that follows the stream and walks by its streamed speed. It binds the fighter
/// calls of the message catalogue, and on the room host it starts the match when the right fighters arrive.
class CharacterOnline : public engine::Component {
public:
    engine::GameObject* xform = nullptr;
    fighter::CharacterAnimator* character = nullptr;
    fighter::CharacterInput* input = nullptr;
    fighter::CharacterMotor* motor = nullptr;
    bool isBot = false;                      ///< set on "Proxy_Online"
    engine::GameObject* direction = nullptr; ///< a marker only the owner shows; may be none

    engine::Vec3 m_LastPosition{};
    float m_AnimatorSpeed = 0.0f;
    bool firstState = true;

    static inline CopyMotion copyMotion;
    /// Faster than a fighter's roll at the best skill: a copy going this fast in a frame jumped.
    static constexpr float kJumpSpeed = 30.0f;
    /// A fighter's root stands upright; one whose up axis leans further than 10 degrees (cosine) is tilted.
    static constexpr float kUpright = 0.985f;
    /// Faster than this a fallen copy visibly slides, units a second.
    static constexpr float kSlideSpeed = 1.0f;

    /// How far behind the owner a copy is shown, seconds: the one-way delay plus two samples (one may be lost), never
    /// under `floor` nor over 0.4 s; it rises at 0.2 s and falls at 0.02 s per second of `dt`, so a copy neither runs
    /// dry on a slow link nor lurches when the link changes.
    static float StreamDelay(float current, float oneWayDelay, float sendRate, float floor, float dt);

    /// The hero model used when the data names one that has no template.
    static constexpr const char* kFallbackModel = "Model 0";

    /// The copy's walk speed for one frame: the streamed distance per second scaled as the owner's input is,
    /// nothing below 0.1, eased from `current` by `dt` × 5.
    static float CopyWalkSpeed(float current, float distance, float dt);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void MakeRecord();
    void SetUp();
    void BindCalls(engine::NetworkIdentity& view);
    void OnlineSpawn(engine::Vec3 pos, engine::Quat rot);

    std::shared_ptr<match::PlayerInfo> m_record; ///< shared with the roster
    bool m_owner = false;
    bool m_setUp = false;
    float m_sinceSpawn = 0.0f;
    engine::TransformView* m_stream = nullptr;
    float m_streamFloor = 0.0f; ///< the template's delay, kept for good links
    std::string m_model;
    int32_t m_skills[5] = {0, 0, 0, 0, 0};
};

} // namespace online
