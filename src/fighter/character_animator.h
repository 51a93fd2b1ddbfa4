#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/graphics/particle_system.h"
#include "platform/net/network.h"

#include <cstdint>
#include <deque>
#include <string>

namespace engine {
struct AudioClip;
class CharacterController;
class Collider;
class GameObject;
struct Material;
class Transform;
} // namespace engine

namespace match {
class PlayerInfo;
}
namespace online {
class CharacterOnline;
}

namespace fighter {

class BotBrain;
class CharacterInput;
class FighterLabel;
struct FighterSounds;
class CharacterMotor;
class PlayerModel;

/// The fighter: one per fighter root object. It holds the fighter's energy, level, ammunition and rage,
/// runs the attack cycle and the rage meter each frame, takes hits and credits kills. Its companions (input
/// source, motor, movement bodies, bot brain) sit on the same object; the hero model is a child.
class CharacterAnimator : public engine::Component {
public:
    // ---- Roles and links ----
    bool online = false;                                ///< belongs to an online match
    bool isBot = false;                                 ///< a bot (set on bot templates)
    engine::NetworkIdentity* view = nullptr;            ///< online only: through which fighter calls go
    engine::Component* transformView = nullptr;         ///< online only: the transform stream
    online::CharacterOnline* characterOnline = nullptr; ///< online only
    float ping = 0.0f;                                  ///< lead time of an online attack, seconds
    /// Online, on an owner that is not the host: the service times of its throws whose shots the host has not
    /// sent back yet, oldest first.
    std::deque<double> throwsInFlight;
    bool isTutorial = false; ///< one of the tutorial's two demo fighters
    bool isPlayer = false;   ///< offline: the local player's fighter; online: this peer owns it
    engine::Transform* xform = nullptr;
    engine::CharacterController* controller = nullptr; ///< movement body of the local player
    engine::Collider* collider = nullptr;              ///< movement body of bots and copies
    CharacterInput* input = nullptr;
    CharacterMotor* motor = nullptr;

    // ---- Attack ----
    float controllerSpeed = 0.0f;           ///< input speed read this frame; also added to a shot's speed
    float attackRate = 0.2f;                ///< seconds from one press to the next accepted one
    float attackDelay = 0.12f;              ///< seconds from the press to the throw
    float attackAnimTime = 0.0f;            ///< earliest game time a new attack may start; -1 while one is pending
    float attackEventTime = -1.0f;          ///< game time of the pending throw; -1 when none
    engine::Transform* attackPos = nullptr; ///< where shots start
    float projectileSpeed = 10.0f;
    float projectileVertSpeed = 0.05f;
    engine::GameObject* body = nullptr; ///< the hit body holding the hit zones; shots hit only while shown
    PlayerModel* model = nullptr;

    // ---- Energy and ammunition ----
    int32_t energyLevel = 0;   ///< energy bonus level
    int32_t currentEnergy = 0; ///< 0 to 99 within the level; 100 at the top level
    int32_t maxLevel = 0;
    int32_t bullet = 0; ///< weapons carried
    BotBrain* ai = nullptr;
    match::PlayerInfo* info = nullptr;
    FighterLabel* hud = nullptr;

    // ---- Rage ----
    engine::Material* rageMat = nullptr;
    bool isRage = false;
    float currentRage = 0.0f;           ///< 0 to 1
    engine::EmitterId rageEffect;       ///< the burning look while the rage look shows
    float rageAdd = 0.2f;               ///< per kill
    float rageSpeed = 0.1f;             ///< drain per second while calm
    float rageFullSpeed = 0.2f;         ///< drain per second while raging
    int32_t energyAdd = 15;             ///< energy a kill gives
    engine::GameObject* item = nullptr; ///< hit marker shown on the killed fighter

    /// The local player: the fighter of the human on this device.
    bool IsLocalPlayer() const { return isPlayer && !isBot; }

    // ---- Core ----
    /// The fighter's start: its top level, its skills from the brain's iq as set at match start, and the
    /// first `Begin(false)`. Runs once, from Start, or sooner when the brain rests the fighter before that.
    void EnsureStarted();
    void Begin(bool revive);
    void OnlineSpawn(engine::Vec3 pos, engine::Quat rot);
    bool AddEnergy(int32_t energy);
    void EnergyOnline(int32_t level, int32_t energy, bool up, const engine::NetMessageInfo& msg);
    void BodyDisabled();
    void BodyEnabled();

    // ---- Combat ----
    bool IsAttacking() const { return attackEventTime != -1.0f; }
    void Roll();
    void RollOnline();
    void AttackAnim(float lead);
    void AttackEventHandle(float moveSpeed, engine::Vec3 pos, engine::Quat rot, float lag);
    void EventOnline(int32_t bullets, float moveSpeed, engine::Vec3 pos, engine::Quat rot,
                     const engine::NetMessageInfo& msg);
    void AttackOnline(float moveSpeed, engine::Vec3 pos, engine::Quat rot, int32_t bullets,
                      const engine::NetMessageInfo& msg);
    void AttackStart();
    void AttackEnd();
    void Reload();
    void Grunt();
    void Pick();
    bool Pickup();
    void PickupOnline(int32_t bullets, const engine::NetMessageInfo& msg);
    void FindNearbyItem();
    void AddRage();
    void ActivateRage();
    void DeactivateRage();
    void RageOn();
    void RageOff();

    // ---- Death and kill credit ----
    void ApplyDamage(CharacterAnimator& attacker, float dir, float height, engine::Vec3 fwd);
    void DamageOnline(int32_t anim, int32_t part, int32_t score, int32_t kills, int32_t mt,
                      const engine::NetMessageInfo& msg);
    engine::Routine DeadRoutine();
    void Win(int32_t enemyLevel, int32_t enemyScore, const std::string& enemyName);
    void WinOnline(int32_t score, int32_t kills, const std::string& winner, const std::string& loser);

    /// Death animation (1 to 4) and hit part (1 to 4) for a hit's direction value and height.
    static void DeathCodes(float dir, float height, int32_t& anim, int32_t& part);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void ApplySkills();
    void AttackStep(float now);
    void RageStep(float dt);
    void ShowAfterThrow();
    void PickupDisplay();
    void RageLook(bool on);
    void PlayEnergySound(bool up);
    /// One of the match's fighter sounds on the model, when the match and the model have it.
    void PlayMatchSound(const engine::AudioClip* FighterSounds::*clip, float volume);
    /// The local player's screen drops the thrown weapon's icon; a rage throw uses none.
    void ShowBulletThrown();
    /// A thrown weapon from the match's pool, flying along `rot` at the throw speed plus `moveSpeed`.
    void LaunchProjectile(engine::Vec3 pos, engine::Quat rot, float moveSpeed, bool host);
    /// The local player's rage bar and camera filters follow its rage.
    void ShowRageOnScreen(bool on);
    void EnableMovementBody(bool on);
    engine::GameObject* HitMarker(int32_t part) const;
    void Fall(int32_t anim, int32_t part, bool agentStops);
    bool OnlineHost() const;
    bool OnlineNotHost() const;
    void Send(std::string_view method, engine::RpcTarget target, std::initializer_list<engine::NetValue> args);

    bool m_started = false;
};

} // namespace fighter
