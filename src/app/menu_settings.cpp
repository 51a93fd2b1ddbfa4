/*
 * Builds three popups of the menu in code: settings, help and share. Each builder gets its frame
 * from MakePopup, takes the frame's first child as the panel, fills the popup with rows, pages or
 * texts, and finishes with a Close button. Frontend components added to the nodes do the later
 * work, so the builders hand them pointers to the nodes they need. Button handlers hold the popup,
 * the menu or a component by reference, so those must live as long as the buttons do.
 */
#include "app/menu_settings.h"

#include "frontend/audio_toggle.h"
#include "frontend/guide_window.h"
#include "frontend/main_menu.h"
#include "frontend/quality_options.h"
#include "frontend/share_screen.h"
#include "platform/camera/quality_settings.h"
#include "platform/core/world.h"
#include "platform/services/share_service.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_builder.h"

#include <array>
#include <string>

namespace game {
namespace {

using namespace ui::build;
using engine::GameObject;
using engine::Vec4;

// Adds a Close button 70 units above the panel's bottom edge and makes the same button the popup's
// back button. It is returned so that a caller can move it, as BuildSharePopup does to make room
// for Send.
engine::Button& CloseButton(engine::World& w, engine::Transform& panel, engine::Popup& popup) {
    engine::Button& close = MakeButton(w, panel, "Close", {.anchor = {0.5f, 0}, .position = {0, 70}, .size = {260, 90}},
                                       kSlot, "Menu_Close", 40, [&popup] { popup.Close(); });
    popup.backButton = &close;
    return close;
}

// Adds a caption and a switch, with `y` measured from the panel's top edge, negative going down.
// The switch is a button covered by two labelled plates, On and Off, and the AudioToggle gets
// pointers to both along with the kind of audio it stands for.
void BuildAudioRow(engine::World& w, engine::Transform& panel, const char* name, const char* term, float y,
                   frontend::AudioToggle::Kind kind) {
    GameObject& row = Node(w, panel, "Setting", {.anchor = {0.5f, 1}, .position = {0, y}, .size = {900, 100}});
    TextNode(w, row.transform(), "Caption", {.position = {-220, 0}, .size = {400, 90}}, engine::Localization::Get(term),
             44);
    // Built with no label and no handler: the plates carry the text, and the handler needs the
    // toggle, which can be added only once the button's object exists.
    engine::Button& button =
        MakeButton(w, row.transform(), name, {.position = {230, 0}, .size = {260, 90}}, kSlot, nullptr, 0, nullptr);
    auto& toggle = button.gameObject().AddComponent<frontend::AudioToggle>();
    toggle.kind = kind;
    GameObject& on = Fill(w, button.transform(), "On");
    Paint(on, kButton, "rounded");
    Label(on, engine::Localization::Get("Settings_On"), 40);
    GameObject& off = Fill(w, button.transform(), "Off");
    Paint(off, kSlot, "rounded");
    Label(off, engine::Localization::Get("Settings_Off"), 40, Vec4(0.7f, 0.7f, 0.7f, 1.0f));
    toggle.on = &on;
    toggle.off = &off;
    // Fills the handler slot left by the null callback above. MakeButton must add an entry even
    // for a null callback, because back() needs a list that is not empty.
    button.onClick.back() = [&toggle] { toggle.Press(); };
}

// The three levels a device can earn, shown with the one in force lit.
void BuildQualityRow(engine::World& w, engine::Transform& panel, float y) {
    GameObject& row = Node(w, panel, "Quality", {.anchor = {0.5f, 1}, .position = {0, y}, .size = {1000, 100}});
    TextNode(w, row.transform(), "Caption", {.position = {-340, 0}, .size = {300, 90}},
             engine::Localization::Get("Settings_Quality"), 44);
    struct Choice {
        const char* name;
        const char* term;
        int level;
    };
    // Levels count from 1 while the array counts from 0, so each choice stores its level instead
    // of deriving it from the index.
    static constexpr std::array<Choice, 3> kChoices{{{"Quality Low", "Quality_Low", 1},
                                                     {"Quality Medium", "Quality_Medium", 2},
                                                     {"Quality High", "Quality_High", 3}}};
    // The handlers run after this function has returned, so the image pointers live in a shared
    // array that each copy of `light` keeps alive. The copies are taken while some pointers are
    // still null, but they see the ones the loop fills in later because the array is the same.
    auto marks = std::make_shared<std::array<engine::Image*, 3>>();
    // Colours the buttons by the level QualitySettings reports, not by the one pressed, so the row
    // shows what is in force even if the two differ.
    const auto light = [marks] {
        for (size_t i = 0; i < kChoices.size(); ++i) {
            (*marks)[i]->color = engine::QualitySettings::GetQualityLevel() == kChoices[i].level ? kButton : kSlot;
        }
    };
    for (size_t i = 0; i < kChoices.size(); ++i) {
        const Choice& c = kChoices[i];
        // Centres lie 210 units apart: i = 0, 1, 2 gives x = -60, 150, 360. Buttons 190 wide leave
        // gaps of 20, and the last ends at 455, inside the row's half width of 500.
        engine::Button& button =
            MakeButton(w, row.transform(), c.name, {.position = {-60 + 210.0f * float(i), 0}, .size = {190, 90}}, kSlot,
                       c.term, 36, [level = c.level, light] {
                           // The choice comes first because `light` reads the level back.
                           frontend::QualityOptions::Choose(level);
                           light();
                       });
        (*marks)[i] = button.gameObject().GetComponent<engine::Image>();
    }
    // The first lighting has to wait for the loop to end, since `light` follows all three
    // pointers.
    light();
}

} // namespace

engine::Popup& BuildSettingsPopup(engine::World& w, engine::Transform& top) {
    engine::Popup& popup = MakePopup(w, top, "Settings Popup", {1200, 680}, "Settings_Title");
    engine::Transform& panel = *popup.transform().GetChild(0);
    // Rows are 120 units apart and 100 high, which leaves 20 between neighbours.
    BuildAudioRow(w, panel, "Music Toggle", "Settings_Music", -170, frontend::AudioToggle::Kind::Music);
    BuildAudioRow(w, panel, "Sound Toggle", "Settings_Sound", -290, frontend::AudioToggle::Kind::Sound);
    BuildQualityRow(w, panel, -410);
    CloseButton(w, panel, popup);
    return popup;
}

// The pages lie on top of one another at the same spot and go to the GuideWindow in reading order,
// together with a blank counter and the Next button.
engine::Popup& BuildHelpPopup(engine::World& w, engine::Transform& top, frontend::MainMenu& menu) {
    engine::Popup& popup = MakePopup(w, top, "Help Popup", {1300, 720}, "Help_Title");
    engine::Transform& panel = *popup.transform().GetChild(0);
    // The window is a child of the popup, so its last page closes the popup that owns it.
    GameObject& window = Fill(w, popup.transform(), "Help Window");
    auto& guide = window.AddComponent<frontend::GuideWindow>();
    // The page count is fixed here, so another page needs both a higher bound and a matching
    // Help_Page term.
    for (int n = 1; n <= 3; ++n) {
        const std::string term = "Help_Page" + std::to_string(n);
        GameObject& page = Node(w, window.transform(), "Help Page", {.position = {0, 40}, .size = {1100, 260}});
        Label(page, engine::Localization::Get(term), 40);
        guide.images.push_back(&page);
    }
    guide.page = &TextNode(w, window.transform(), "Help Counter", {.position = {520, 290}, .size = {160, 60}}, "", 36);
    guide.button = &MakeButton(w, window.transform(), "Help Next", {.position = {330, -260}, .size = {260, 90}},
                               kButton, "Help_Next", 40, [&guide] { guide.Next(); });
    MakeButton(w, panel, "Help Demo", {.anchor = {0.5f, 0}, .position = {-330, 70}, .size = {320, 90}}, kVideoButton,
               "Help_Demo", 36, [&popup, &menu] {
                   // The help popup is closed before the tutorial opens, so the two are not asked
                   // to be open together.
                   popup.Close();
                   menu.OpenTutorial();
               });
    CloseButton(w, panel, popup);
    return popup;
}

// Both language versions of the message are built, as fixed text and not as localized terms. They
// cover the same area, so ShareScreen gets pointers to each line and to the scan picture to show
// one version at a time.
engine::Popup& BuildSharePopup(engine::World& w, engine::Transform& top, frontend::MainMenu& menu) {
    engine::Popup& popup = MakePopup(w, top, "Share Popup", {1100, 700}, "Share_Title");
    engine::Transform& panel = *popup.transform().GetChild(0);
    GameObject& screen = Fill(w, popup.transform(), "Share Screen");
    auto& variant = screen.AddComponent<frontend::ShareScreen>();
    // The code to scan stands for the link on phones that read it with their camera.
    GameObject& scan = Node(w, screen.transform(), "Scan", {.position = {-300, 20}, .size = {240, 240}});
    Paint(scan, kWhite, "rect");
    // Cells are numbered row by row from the top left: cell 7 is column 2 of row 1, at x = 0, y =
    // 48. Squares of 40 on a step of 48 leave gaps of 8.
    for (int cell = 0; cell < 25; ++cell) {
        if ((cell * 7 + cell / 5) % 3 != 0) {
            GameObject& dot =
                Node(w, scan.transform(), "Cell",
                     {.position = {-96 + 48.0f * float(cell % 5), 96 - 48.0f * float(cell / 5)}, .size = {40, 40}});
            Paint(dot, Vec4(0.05f, 0.05f, 0.08f, 1.0f), "rect");
        }
    }
    TextNode(w, scan.transform(), "Caption", {.position = {0, -150}, .size = {300, 50}},
             engine::Localization::Get("Share_Scan"), 30);
    variant.scan = &scan;
    // These lines leave room for the picture: centred on 150 and 560 wide, they start at -130,
    // while the picture ends at -180. The English lines are centred on 0 and start at -450, so
    // they would run across it.
    variant.cn1 = &TextNode(w, screen.transform(), "Share Line", {.position = {150, 90}, .size = {560, 80}},
                            "和朋友一起大乱斗", 44, kGold)
                       .gameObject();
    variant.cn2 = &TextNode(w, screen.transform(), "Share Line", {.position = {150, 10}, .size = {560, 80}},
                            "分享链接，邀请好友加入", 34)
                       .gameObject();
    variant.en1 = &TextNode(w, screen.transform(), "Share Line", {.position = {0, 90}, .size = {900, 80}},
                            "Brawl with your friends", 44, kGold)
                       .gameObject();
    variant.en2 = &TextNode(w, screen.transform(), "Share Line", {.position = {0, 10}, .size = {900, 80}},
                            "Send them the link and meet in the arena", 34)
                       .gameObject();
    engine::Text& done =
        TextNode(w, panel, "Share Done", {.anchor = {0.5f, 0}, .position = {0, 190}, .size = {900, 60}},
                 engine::Localization::Get("Share_Copied"), 32, kRoll);
    done.gameObject().SetActive(false);
    // Send and Close stand as one pair centred on the panel, 60 units apart.
    MakeButton(w, panel, "Share Send", {.anchor = {0.5f, 0}, .position = {-160, 70}, .size = {320, 90}}, kButton,
               "Share_Send", 36, [&menu, &done] {
                   // Text and link are read at the press, so a shareUrl set after the popup was
                   // built is still used.
                   engine::ShareService::Share(engine::Localization::Get("Share_Text"), menu.shareUrl);
                   done.gameObject().SetActive(true);
               });
    // Send spans -320 to 0. Close is 260 wide, so a centre of 190 puts it at 60 to 320, which
    // gives the pair equal margins.
    CloseButton(w, panel, popup).GetComponent<engine::RectTransform>()->anchoredPosition.x = 190.0f;
    return popup;
}

} // namespace game
