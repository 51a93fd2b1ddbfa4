// The menu's skills: levels from the heroes owned, the skills screen, its badge and the new-skill popup.
#include "frontend/main_menu.h"
#include "frontend/profile.h"
#include "match/tool_kit.h"
#include "platform/core/game_object.h"
#include "platform/text/localization.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"

#include <numeric>
#include <string>

namespace frontend {
namespace {

// Index n belongs to skill n + 1. The value stored under a key is the level last seen, not a yes
// or no: Open_Skill writes it and both display methods compare against it.
constexpr const char* kSeenKeys[kSkillCount] = {"skill1", "skill2", "skill3", "skill4", "skill5"};

// Numbers skills from 1, so callers pass n + 1: skill 2 with "Desc" gives "Skill2_Desc".
std::string SkillTerm(int skill, const char* what) {
    return "Skill" + std::to_string(skill) + "_" + what;
}

} // namespace

// Call this after a change of ownership and before UpdateSkillsDisplay, which reads the stored
// levels and does not compute them again.
void MainMenu::UpdateSkills() {
    StoreInToolKit(ComputeSkillLevels(data, match::ToolKit::list));
}

void MainMenu::UpdateSkillsDisplay() {
    using engine::Localization;
    const SkillLevels levels = FromToolKit();
    int32_t seen = 0;
    for (int n = 0; n < kSkillCount; ++n) {
        const int32_t level = levels[size_t(n)];
        const SkillItem& item = skills[size_t(n)];
        // A skill not owned yet shows what its first level would give.
        const int32_t shown = level > 0 ? level : 1;
        if (item.row) {
            SetGray(*item.row, level == 0);
        }
        if (item.level) {
            item.level->text = Localization::Format("Skill_Level", shown);
        }
        if (item.desc) {
            // Each level is worth 10 in the text: level 3 shows 30, and level 0 shows 10 like
            // level 1.
            item.desc->text = Localization::Format(SkillTerm(n + 1, "Desc"), shown * 10);
        }
        seen += Profile::GetInt(kSeenKeys[n]);
    }
    // Levels gained since the skills were last opened: levels 2, 1, 0, 0, 0 with 1 seen in total
    // give 3 - 1 = 2 on the badge.
    const int32_t fresh = std::accumulate(levels.begin(), levels.end(), 0) - seen;
    if (skillActiveMessage) {
        skillActiveMessage->SetActive(fresh >= 1);
    }
    if (fresh >= 1) {
        if (skillMessageLabel) {
            skillMessageLabel->text = std::to_string(fresh);
        }
        UpdateNewSkillDisplay();
    }
}

// Announces the first skill that has a level but was never seen, and stops there. A further level
// of a skill already seen counts on the badge but opens no popup here.
void MainMenu::UpdateNewSkillDisplay() {
    using engine::Localization;
    for (engine::GameObject* icon : newSkillIcons) {
        if (icon) {
            icon->SetActive(false);
        }
    }
    const SkillLevels levels = FromToolKit();
    for (int n = 0; n < kSkillCount; ++n) {
        if (levels[size_t(n)] <= 0 || Profile::GetInt(kSeenKeys[n]) != 0) {
            continue;
        }
        if (newSkillPopup) {
            newSkillPopup->Open();
        }
        if (newSkillIcons[size_t(n)]) {
            newSkillIcons[size_t(n)]->SetActive(true);
        }
        if (newSkillName) {
            newSkillName->text = Localization::Get(SkillTerm(n + 1, "Name"));
        }
        if (newSkillDesc) {
            newSkillDesc->text = Localization::Format(SkillTerm(n + 1, "Desc"), 10);
        }
        break;
    }
    if (newSkillLevel) {
        newSkillLevel->text = Localization::Format("Skill_Level", 1);
    }
}

// Stores the current levels as seen, so the next UpdateSkillsDisplay finds no difference and
// leaves the badge hidden.
void MainMenu::Open_Skill() {
    if (skillActiveMessage) {
        skillActiveMessage->SetActive(false);
    }
    const SkillLevels levels = FromToolKit();
    for (int n = 0; n < kSkillCount; ++n) {
        Profile::SetInt(kSeenKeys[n], levels[size_t(n)]);
    }
}

// Both gray materials must be assigned before the skills screen is refreshed, as they are
// dereferenced here.
void MainMenu::SetGray(engine::GameObject& target, bool on) {
    ui::SetGray(target, on, *gray, *grayText);
}

} // namespace frontend
