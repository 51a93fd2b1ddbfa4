/*
 * Each SDL event passes through Handle, which translates codes with the Map helpers and positions
 * into bottom-left pixels, then writes to the keyboard, mouse, touchscreen or gamepad device. Left
 * clicks and finger presses also go to the UI navigation, and typed text goes only there.
 * Controllers live in m_pads from OpenController to CloseController, and their axis and button
 * events find their device there by instance id. The InputSystem and Window are held by reference,
 * so both must outlive this object.
 */
#include "platform/render/sdl_input.h"

#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/render/window.h"
#include "platform/ui/ui_navigation.h"

#include <SDL2/SDL.h>

namespace engine {
namespace {

// Matches the keycode, which follows the keyboard layout, not the physical key position. An
// unlisted key returns false and leaves `key` unwritten, so callers must test the result before
// reading it.
bool MapKey(SDL_Keycode code, Key& key) {
    switch (code) {
    case SDLK_UP:
        key = Key::UpArrow;
        return true;
    case SDLK_DOWN:
        key = Key::DownArrow;
        return true;
    case SDLK_LEFT:
        key = Key::LeftArrow;
        return true;
    case SDLK_RIGHT:
        key = Key::RightArrow;
        return true;
    case SDLK_w:
        key = Key::W;
        return true;
    case SDLK_a:
        key = Key::A;
        return true;
    case SDLK_s:
        key = Key::S;
        return true;
    case SDLK_d:
        key = Key::D;
        return true;
    case SDLK_j:
        key = Key::J;
        return true;
    case SDLK_k:
        key = Key::K;
        return true;
    case SDLK_SPACE:
        key = Key::Space;
        return true;
    case SDLK_LCTRL:
        key = Key::LeftControl;
        return true;
    case SDLK_LSHIFT:
        key = Key::LeftShift;
        return true;
    case SDLK_RETURN:
        key = Key::Return;
        return true;
    case SDLK_ESCAPE:
        key = Key::Escape;
        return true;
    case SDLK_BACKSPACE:
        key = Key::Backspace;
        return true;
    case SDLK_F3:
        key = Key::F3;
        return true;
    default:
        return false;
    }
}

// Face buttons are renamed by position: A is the bottom one, South, and Y the top one, North. An
// unlisted button returns false and leaves `button` unwritten.
bool MapButton(Uint8 b, GamepadButton& button) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        button = GamepadButton::South;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        button = GamepadButton::East;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        button = GamepadButton::West;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        button = GamepadButton::North;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        button = GamepadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        button = GamepadButton::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        button = GamepadButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        button = GamepadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        button = GamepadButton::DpadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        button = GamepadButton::DpadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        button = GamepadButton::DpadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        button = GamepadButton::DpadRight;
        return true;
    default:
        return false;
    }
}

bool MapMouse(Uint8 b, MouseButton& button) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        button = MouseButton::Left;
        return true;
    case SDL_BUTTON_RIGHT:
        button = MouseButton::Right;
        return true;
    case SDL_BUTTON_MIDDLE:
        button = MouseButton::Middle;
        return true;
    default:
        return false;
    }
}

// The signed 16-bit range has one more step below zero than above, so each side has its own
// divisor: -32768 gives exactly -1 and 32767 exactly 1.
float AxisValue(Sint16 raw) {
    return raw < 0 ? float(raw) / 32768.0f : float(raw) / 32767.0f;
}

} // namespace

SdlInput::SdlInput(InputSystem& input, const Window& window) : m_input(input), m_window(window) {
    m_controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_controllers) {
        Log::Line(std::string("input: no game controllers (") + SDL_GetError() + "); keyboard, mouse and touch only");
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        OpenController(i);
    }
}

SdlInput::~SdlInput() {
    // CloseController erases its entry, so taking the first one each time empties the map without
    // keeping an iterator across the erase. Controllers must be closed before their subsystem
    // shuts down.
    while (!m_pads.empty()) {
        CloseController(m_pads.begin()->first);
    }
    if (m_controllers) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlInput::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    // A device index shifts as devices come and go, while the instance id stays the same for as
    // long as the device is connected, and later events carry it.
    const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (m_pads.count(id)) {
        return; // already opened (the start-up scan and the added event both report it)
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Line(std::string("input: game controller ") + std::to_string(deviceIndex) +
                  " could not be opened: " + SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    // SDL returns null for a controller without a name. The map stores only a pointer to the new
    // device, which has to stay valid until CloseController removes it.
    Gamepad& pad = m_input.AddDevice<Gamepad>(name ? name : "Gamepad");
    m_pads[id] = {controller, &pad};
}

void SdlInput::CloseController(int instanceId) {
    auto it = m_pads.find(instanceId);
    if (it == m_pads.end()) {
        return;
    }
    // Both pointers are read from the map entry, so the erase comes last.
    m_input.RemoveDevice(*it->second.device);
    SDL_GameControllerClose(it->second.controller);
    m_pads.erase(it);
}

// A press on a UI control acts at once, as the player expects from a tap; the press still reaches the input
// devices, so the touch controls see it too.
void SdlInput::PressUi(Vec2 pixels) {
    UiNavigation::Of(m_input.world()).Press(pixels);
}

// Scales by drawable over window size, then flips y because SDL counts down from the top. With an
// 800x600 window and a 1600x1200 drawable both scales are 2, so (100, 50) becomes (200, 1200 -
// 100) = (200, 1100).
Vec2 SdlInput::ToPixels(int x, int y) const {
    // Window coordinates can be smaller than the drawable on high-density screens.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window.handle(), &ww, &wh);
    // A window size of 0 counts as 1, which keeps the division defined.
    const float sx = float(m_window.drawableWidth()) / float(std::max(ww, 1));
    const float sy = float(m_window.drawableHeight()) / float(std::max(wh, 1));
    return {float(x) * sx, float(m_window.drawableHeight()) - float(y) * sy};
}

bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Key key;
        // Auto-repeat is dropped, since the device is told only of changes between up and down.
        // Repeats and unmapped keys still count as consumed.
        if (!event.key.repeat && MapKey(event.key.keysym.sym, key)) {
            m_input.keyboard().SetKey(key, event.type == SDL_KEYDOWN);
        }
        return true;
    }
    case SDL_TEXTINPUT:
        UiNavigation::Of(m_input.world()).TypeText(event.text.text);
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // A key let go while another window has the focus may not be reported here, and would
            // otherwise stay held.
            m_input.keyboard().ReleaseAll();
            return true;
        }
        return false;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            m_input.mouse().SetPosition(ToPixels(event.motion.x, event.motion.y));
        }
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MouseButton button;
        // Touches also arrive as synthetic mouse events; the touchscreen already has them.
        if (event.button.which != SDL_TOUCH_MOUSEID && MapMouse(event.button.button, button)) {
            // The position is set before the button, so the press is recorded where the click
            // happened even if no motion event came first.
            m_input.mouse().SetPosition(ToPixels(event.button.x, event.button.y));
            m_input.mouse().SetButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            if (button == MouseButton::Left && event.type == SDL_MOUSEBUTTONDOWN) {
                PressUi(ToPixels(event.button.x, event.button.y));
            }
        }
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger coordinates are fractions of the window, 0 to 1 from the top left, so they scale
        // straight to the drawable: y 0.25 on a 1200 pixel height gives 0.75 * 1200 = 900.
        const Vec2 p{event.tfinger.x * float(m_window.drawableWidth()),
                     (1.0f - event.tfinger.y) * float(m_window.drawableHeight())};
        // SDL's finger id is 64 bits wide; the mask keeps the low 31, so the int is never negative
        // and stays the same from down to up.
        const int finger = int(event.tfinger.fingerId & 0x7FFFFFFF);
        if (event.type == SDL_FINGERDOWN) {
            m_input.touchscreen().Begin(finger, p);
            PressUi(p);
        } else if (event.type == SDL_FINGERMOTION) {
            m_input.touchscreen().Move(finger, p);
        } else {
            m_input.touchscreen().End(finger, p);
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(event.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        auto it = m_pads.find(event.caxis.which);
        // A controller that was not opened has no device to update, but its event is still
        // consumed.
        if (it == m_pads.end()) {
            return true;
        }
        const float v = AxisValue(event.caxis.value);
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            it->second.device->SetAxis(GamepadAxis::LeftX, v);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            // SDL's stick y grows downwards; the sign is turned so that up is positive, and a raw
            // -32768 becomes 1.
            it->second.device->SetAxis(GamepadAxis::LeftY, -v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            it->second.device->SetAxis(GamepadAxis::RightX, v);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            it->second.device->SetAxis(GamepadAxis::RightY, -v);
            break;
        // The triggers are axes too and end here, ignored.
        default:
            break;
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = m_pads.find(event.cbutton.which);
        GamepadButton button;
        if (it != m_pads.end() && MapButton(event.cbutton.button, button)) {
            it->second.device->SetButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace engine
