/*
 * Gives each UI test a fresh world with a laid-out menu and the means to act on it. The
 * constructor builds the objects through Node and MakeButton and leaves the dialog closed. A test
 * then acts through PressKey, through a press at Pixels of an object or through the popup, and
 * reads the outcome from the focus, the fields or the click list.
 */
#pragma once

// A small menu for the UI tests: a column of three buttons with a fourth to the right of the middle one, a
// name field under them, and a closed dialog popup with two buttons. No scaler: a canvas unit is a pixel of
// the 1280 x 720 screen, the centre at (640, 360).

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Screen::SetSize(1280, 720);
        auto& rect = root.AddComponent<RectTransform>();
        rect.anchorMin = Vec2(0.0f);
        rect.anchorMax = Vec2(1.0f);
        rect.sizeDelta = Vec2(0.0f);
        canvas.backButton = MakeButton(root, "Back", {-500, 300}).GetComponent<Button>();
        play = &MakeButton(root, "Play", {0, 100}, "Play now");
        shop = &MakeButton(root, "Shop", {0, 0});
        quit = &MakeButton(root, "Quit", {0, -100});
        help = &MakeButton(root, "Help", {300, 0});
        GameObject& field = Node(root, "Name", {0, -220});
        name = &field.AddComponent<InputField>();
        GameObject& shade = Node(root, "Dialog", {0, 0}, {1280, 720});
        dialog = &shade.AddComponent<Popup>();
        yes = &MakeButton(shade, "Yes", {-150, 0});
        no = &MakeButton(shade, "No", {150, 0});
        no->GetComponent<Button>()->onClick.push_back([this] { dialog->Close(); });
        // With the dialog open, Escape clicks No, whose handler above closes it.
        dialog->backButton = no->GetComponent<Button>();
        dialog->Close();
        // Every button counts its clicks by name.
        for (GameObject* b : {&canvas.backButton->gameObject(), play, shop, quit, help, yes, no}) {
            b->GetComponent<Button>()->onClick.push_back([this, b] { clicks.push_back(b->name); });
        }
    }

    // The default size leaves gaps between the column's buttons: Play covers 60 to 140 above the
    // centre and Shop -40 to 40.
    GameObject& Node(GameObject& parent, const char* nodeName, Vec2 position, Vec2 size = {200, 80}) {
        GameObject& go = world.CreateObject(nodeName, &parent.transform());
        auto& rect = go.AddComponent<RectTransform>();
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return go;
    }
    // The label is a child object, so Play can be found by its name or by its text, while its
    // clicks are still recorded as "Play".
    GameObject& MakeButton(GameObject& parent, const char* nodeName, Vec2 position, const char* label = nullptr) {
        GameObject& go = Node(parent, nodeName, position);
        go.AddComponent<Button>();
        if (label) {
            GameObject& text = world.CreateObject("Label", &go.transform());
            text.AddComponent<RectTransform>();
            text.AddComponent<Text>().text = label;
        }
        return go;
    }
    // World rects are in canvas units, which equal pixels only without a scaler; under one, divide
    // by unitsPerPixel().
    static Vec2 Pixels(const GameObject& go) { return go.GetComponent<RectTransform>()->WorldRect().center(); }

    // Down and up are both set before the first frame, so the press has to register although the
    // key is up again by then.
    void PressKey(Key key) {
        input.keyboard().SetKey(key, true);
        input.keyboard().SetKey(key, false);
        world.Step();
        world.Step();
    }

    // Must stay the first member: the references below are initialised from it in order of
    // declaration, and canvas from root.
    World world;
    InputSystem& input = InputSystem::Of(world);
    UiNavigation& navigation = UiNavigation::Of(world);
    GameObject& root = world.CreateObject("Menu");
    Canvas& canvas = root.AddComponent<Canvas>();
    GameObject* play = nullptr;
    GameObject* shop = nullptr;
    GameObject* quit = nullptr;
    GameObject* help = nullptr;
    InputField* name = nullptr;
    Popup* dialog = nullptr;
    GameObject* yes = nullptr;
    GameObject* no = nullptr;
    std::vector<std::string> clicks;
};

} // namespace engine
