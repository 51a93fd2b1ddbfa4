/*
 * Ties a networked fighter to the match, both on the peer that owns it and on peers that show a
 * copy. Awake links the components, binds the network calls and enters a record in the roster.
 * SetUp then builds the model, applies the skills and separates owner from copy; it takes effect
 * once, from Start or from the first call to arrive, whichever is earlier. On a copy, Update
 * adjusts the stream's delay and derives the walk animation from the distance moved; on the owner
 * it returns at once. OnlineSpawn restarts that measuring.
 */
#include "online/character_online.h"

#include "bots/character_ai.h"
#include "fighter/character_animator.h"
#include "fighter/character_input.h"
#include "fighter/character_motor.h"
#include "fighter/player_model.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "match/tool_kit.h"
#include "online/message_catalogue.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/net/network.h"
#include "platform/net/transform_view.h"
#include "platform/scene/resources.h"
#include "ui/common_interface.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace online {

using engine::NetMessageInfo;
using engine::Quat;
using engine::Vec3;

float CharacterOnline::StreamDelay(float current, float oneWayDelay, float sendRate, float floor, float dt) {
    // The delay covers the one-way trip plus two send intervals: 0.05 s at 20 sends a second gives
    // 0.05 + 0.1 = 0.15. The upper bound is raised to the floor when the floor exceeds 0.4,
    // because std::clamp requires its low bound not to be above its high one.
    const float target = std::clamp(oneWayDelay + 2.0f / sendRate, floor, std::max(floor, 0.4f));
    if (target > current) {
        // The delay grows ten times faster than it shrinks. Going from 0.10 to 0.15 takes a
        // quarter of a second, and coming back takes two and a half.
        return std::min(target, current + 0.2f * dt);
    }
    return std::max(target, current - 0.02f * dt);
}

float CharacterOnline::CopyWalkSpeed(float current, float distance, float dt) {
    if (dt <= 0.0f) {
        return current;
    }
    // The animation value is a quarter of the speed: 0.08 units in 0.02 s is 4 units a second, so
    // the target is 1.0. Targets under 0.1, which is 0.4 units a second, count as standing still.
    float target = distance / dt * 0.25f;
    if (target < 0.1f) {
        target = 0.0f;
    }
    // At dt 0.02 this closes a tenth of the gap. The cap at 1 makes a frame longer than 0.2 s land
    // on the target instead of overshooting it.
    return current + (target - current) * std::min(dt * 5.0f, 1.0f);
}

void CharacterOnline::Awake() {
    firstState = true;
    xform = &gameObject();
    character = GetComponent<fighter::CharacterAnimator>();
    input = GetComponent<fighter::CharacterInput>();
    motor = GetComponent<fighter::CharacterMotor>();
    character->characterOnline = this;
    m_stream = GetComponent<engine::TransformView>();
    character->transformView = m_stream;
    // The configured delay is saved as the floor here, before Update starts changing
    // interpolationDelay; reading it later would pick up an adjusted value.
    m_streamFloor = m_stream ? m_stream->interpolationDelay : 0.0f;
    engine::NetworkIdentity* view = GetComponent<engine::NetworkIdentity>();
    // MakeRecord reads character->view and m_owner, so both are set before it runs.
    character->view = view;
    m_owner = view && view->isMine();
    if (view) {
        BindCalls(*view);
    }
    // The record goes into the roster at once, so an "OnlineStart" that follows finds it.
    MakeRecord();
}

void CharacterOnline::MakeRecord() {
    const engine::NetworkIdentity* view = character->view;
    const std::vector<engine::NetValue> none;
    const std::vector<engine::NetValue>& data = view ? view->instantiationData : none;
    std::string name = "?";
    int32_t id = 0;
    m_model = kFallbackModel;
    // The expected layout is name, player id, model name, then five skill levels. The size test
    // comes first so that the indexing after it is valid, and the type tests ensure that std::get
    // below does not throw.
    const bool readable = data.size() == 8 && std::holds_alternative<std::string>(data[0]) &&
                          std::holds_alternative<int32_t>(data[1]) && std::holds_alternative<std::string>(data[2]) &&
                          std::all_of(data.begin() + 3, data.end(),
                                      [](const engine::NetValue& v) { return std::holds_alternative<int32_t>(v); });
    if (readable) {
        name = std::get<std::string>(data[0]);
        id = std::get<int32_t>(data[1]);
        m_model = std::get<std::string>(data[2]);
        for (int i = 0; i < 5; ++i) {
            m_skills[i] = std::get<int32_t>(data[size_t(3 + i)]);
        }
    } else {
        engine::Log::Line("online: view " + std::to_string(view ? view->viewID : 0) +
                          " came without the fighter's eight values; it plays as \"?\"");
    }

    auto record = std::make_shared<match::PlayerInfo>(id - 1);
    record->name = name;
    record->pid = id;
    engine::Log::Line("Joined player ID: " + std::to_string(id));
    // isBot is copied here, during Awake, so a value set later would not reach the record.
    record->isBot = isBot;
    record->isPlayer = m_owner;
    character->isPlayer = m_owner;
    match::GameManager* gm = match::GameManager::Instance;
    std::shared_ptr<match::PlayerInfo> kept = record;
    if (gm) {
        // Both name and id must match; a player with the same name but another id gets a record of
        // its own.
        auto it = std::find_if(gm->playerList.begin(), gm->playerList.end(),
                               [&](const auto& r) { return r->name == name && r->pid == id; });
        if (it != gm->playerList.end()) {
            kept = *it;
            engine::Log::Line("Find existing player : " + name);
        } else {
            gm->playerList.push_back(record);
        }
    }
    // A rejoining peer's record outlives its earlier fighter; only the link to the fighter is new.
    m_record = kept;
    character->info = kept.get();
    kept->character = character;
    engine::EventLog::Emit(
        "online_fighter",
        {{"name", name}, {"pid", id}, {"bot", isBot}, {"mine", m_owner}, {"rejoined", kept != record}});
}

void CharacterOnline::Start() {
    SetUp();
}

void CharacterOnline::SetUp() {
    if (m_setUp) {
        return;
    }
    // Set before the work rather than after it, so that a nested call returns at once. Running the
    // body twice would also build a second model and compound the skill factors below.
    m_setUp = true;
    match::GameManager* gm = match::GameManager::Instance;
    match::PlayerInfo& record = *character->info;
    const engine::Template* tmpl = engine::Resources::Load(m_model);
    if (!tmpl) {
        engine::Log::Line("online: no hero model \"" + m_model + "\" for " + record.name + "; it plays as " +
                          kFallbackModel);
        tmpl = engine::Resources::Load(kFallbackModel);
    }
    engine::Transform& t = transform();
    engine::GameObject& model = engine::Instantiate(*tmpl, t.position(), t.rotation(), &t);
    character->model = model.GetComponent<fighter::PlayerModel>();
    character->model->character = character;
    ui::CommonInterface* screen = ui::CommonInterface::Instance;
    if (screen) {
        // A bot's record also has isPlayer set on the peer that owns it, so isBot is ruled out
        // here to keep its label from being made as the local player's.
        character->hud = screen->CreateHud(t, record.isPlayer && !record.isBot, record.name, record.level);
        character->maxLevel = screen->LevelSlots();
    }
    // Each skill level changes its value by a tenth of the base: level 3 multiplies by 1.3 here,
    // and by 0.7 for rageFullSpeed and rollRate.
    character->projectileSpeed *= 1.0f + 0.1f * float(m_skills[0]);
    character->energyLevel = m_skills[1];
    character->rageFullSpeed *= 1.0f - 0.1f * float(m_skills[2]);
    motor->speed *= 1.0f + 0.1f * float(m_skills[3]);
    motor->rollRate *= 1.0f - 0.1f * float(m_skills[4]);
    character->EnsureStarted();
    character->Begin(false);

    engine::NavMeshAgent* agent = input ? input->agent() : nullptr;
    if (m_owner) {
        if (isBot) {
            if (auto* brain = GetComponent<bots::CharacterAI>()) {
                brain->iq = engine::Random::Range(3, 6);
            }
            if (agent) {
                // Read after the skill factor was applied to motor->speed, so the agent moves at
                // the raised speed.
                agent->SetSpeed(motor->speed);
            }
        } else {
            if (engine::Camera* cam = engine::Camera::main()) {
                cam->gameObject().SendMessage("SetTarget", &t);
            }
            if (gm) {
                gm->playerInfo = &record;
            }
        }
    } else {
        if (isBot && agent) {
            // The host's agent steers the bot; here it would only fight the stream.
            agent->SetEnabled(false);
            input->SetAgent(nullptr);
        }
        // A copy is moved by the stream and acts through the bound calls, so its own input, motor
        // and character components are turned off.
        input->SetEnabled(false);
        motor->SetEnabled(false);
        character->SetEnabled(false);
        if (direction) {
            direction->SetActive(false);
        }
        if (screen) {
            screen->CreateJoinInfo(record.name);
        }
    }

    // From here on only the room host continues, and only for fighters that are not bots. Another
    // peer's fighter leads to ClientStart for its owner. The host's own creates the requested bots
    // and then starts the match, provided it has not started; with no bots requested, that branch
    // does nothing.
    if (!engine::Network::isMasterClient() || isBot || !gm) {
        return;
    }
    if (!m_owner) {
        gm->ClientStart(character->view->ownerActor);
    } else if (match::ToolKit::bots > 0 && !gm->serverStarted) {
        gm->CreateBots(match::ToolKit::bots);
        gm->ServerStart();
    }
}

void CharacterOnline::Update() {
    if (m_owner) {
        return;
    }
    if (m_stream && character->info && character->info->isDead) {
        m_stream->Hold(); // a fallen copy lies where it fell on this screen
    }
    if (m_stream) {
        m_stream->interpolationDelay = StreamDelay(m_stream->interpolationDelay, engine::Network::oneWayDelay(),
                                                   m_stream->sendRate, m_streamFloor, engine::Time::deltaTime());
    }
    const Vec3 position = transform().position();
    engine::Animator* anim = character->model ? character->model->animator : nullptr;
    // There is no earlier position to measure from on the first frame or just after a respawn, so
    // this frame only stores one and sets the walk speed to zero.
    if (firstState) {
        m_LastPosition = position;
        m_AnimatorSpeed = 0.0f;
        firstState = false;
    } else {
        const float dt = engine::Time::deltaTime();
        const float distance = std::sqrt(engine::SqrMagnitude(position - m_LastPosition));
        m_AnimatorSpeed = CopyWalkSpeed(m_AnimatorSpeed, distance, dt);
        m_LastPosition = position;
        // A respawn's move to its new place is no jump; the stream takes it a moment to bring it.
        m_sinceSpawn += dt;
        if (dt > 0.0f && m_sinceSpawn > 0.5f && gameObject().activeInHierarchy()) {
            const float speed = distance / dt;
            // These tallies describe how the copy moves and correct nothing. Adding a bool counts
            // the frames on which it holds, and rfind with position 0 tests whether the state's
            // name begins with "Dead".
            copyMotion.frames += 1;
            copyMotion.fastest = std::max(copyMotion.fastest, speed);
            copyMotion.jumps += speed > kJumpSpeed;
            const bool alive = character->info && !character->info->isDead;
            const bool deadPose = anim && anim->GetCurrentState(0).name.rfind("Dead", 0) == 0;
            copyMotion.deadPose += alive && deadPose;
            copyMotion.deadSliding += deadPose && speed > kSlideSpeed;
            copyMotion.tilted += glm::dot(engine::Up(transform().rotation()), engine::kUp) < kUpright;
        }
    }
    if (anim) {
        anim->SetFloat("Speed", m_AnimatorSpeed);
    }
}

// Without the firstState reset, a respawn 20 units away within 0.02 s would read as 1000 units a
// second, a walk target of 250. Clearing m_sinceSpawn also keeps the next half second out of the
// copyMotion tallies.
void CharacterOnline::OnlineSpawn(Vec3 pos, Quat rot) {
    if (auto* stream = GetComponent<engine::TransformView>()) {
        stream->TakeNextWithoutInterpolation();
    }
    firstState = true;
    m_sinceSpawn = 0.0f;
    character->OnlineSpawn(pos, rot);
}

// The handlers copy the character pointer when they are made, so Awake must assign it before
// calling this. The types listed for each Bind match the handler's parameters in order, leaving
// out the closing NetMessageInfo.
void CharacterOnline::BindCalls(engine::NetworkIdentity& view) {
    using C = MessageCatalogue;
    // A call may come before this object's first frame: the fighter is set up by then, whichever comes first.
    fighter::CharacterAnimator* f = character;
    C::Bind<>(view, "RollOnline", [this, f](const NetMessageInfo&) {
        SetUp();
        f->RollOnline();
    });
    C::Bind<float>(view, "AttackAnim", [this, f](float ping, const NetMessageInfo&) {
        SetUp();
        f->AttackAnim(ping);
    });
    C::Bind<int32_t, float, Vec3, Quat>(
        view, "EventOnline", [this, f](int32_t bullet, float speed, Vec3 pos, Quat rot, const NetMessageInfo& m) {
            SetUp();
            f->EventOnline(bullet, speed, pos, rot, m);
        });
    C::Bind<float, Vec3, Quat, int32_t>(
        view, "AttackOnline", [this, f](float speed, Vec3 pos, Quat rot, int32_t bullet, const NetMessageInfo& m) {
            SetUp();
            f->AttackOnline(speed, pos, rot, bullet, m);
        });
    C::Bind<>(view, "RageOn", [this, f](const NetMessageInfo&) {
        SetUp();
        f->RageOn();
    });
    C::Bind<>(view, "RageOff", [this, f](const NetMessageInfo&) {
        SetUp();
        f->RageOff();
    });
    C::Bind<int32_t>(view, "PickupOnline", [this, f](int32_t bullet, const NetMessageInfo& m) {
        SetUp();
        f->PickupOnline(bullet, m);
    });
    C::Bind<int32_t, int32_t, bool>(view, "EnergyOnline",
                                    [this, f](int32_t level, int32_t energy, bool up, const NetMessageInfo& m) {
                                        SetUp();
                                        f->EnergyOnline(level, energy, up, m);
                                    });
    C::Bind<int32_t, int32_t, std::string, std::string>(
        view, "WinOnline",
        [this, f](int32_t score, int32_t kills, std::string winner, std::string loser, const NetMessageInfo&) {
            SetUp();
            f->WinOnline(score, kills, winner, loser);
        });
    C::Bind<int32_t, int32_t, int32_t, int32_t, int32_t>(
        view, "DamageOnline",
        [this, f](int32_t anim, int32_t part, int32_t score, int32_t kills, int32_t mt, const NetMessageInfo& m) {
            SetUp();
            f->DamageOnline(anim, part, score, kills, mt, m);
        });
    // This goes to the OnlineSpawn of this class, not straight to the fighter's, so that the
    // stream and the speed measuring are reset before the fighter is respawned.
    C::Bind<Vec3, Quat>(view, "OnlineSpawn", [this](Vec3 pos, Quat rot, const NetMessageInfo&) {
        SetUp();
        OnlineSpawn(pos, rot);
    });
}

} // namespace online
