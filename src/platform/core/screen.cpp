/*
 * Keeps a world's pixel size and forwards the static Screen calls to the current world's
 * ScreenSize.
 */
#include "platform/core/screen.h"

#include "platform/core/world.h"

#include <algorithm>

namespace engine {
namespace {

ScreenSize& Current() {
    return World::Current().EnsureSystem<ScreenSize>();
}

} // namespace

void ScreenSize::SetSize(int width, int height) {
    m_width = std::max(width, 1);
    // SetSize(800, 0) stores 800 x 1, so aspect() does not divide by zero.
    m_height = std::max(height, 1);
}

int Screen::width() {
    return Current().width();
}
int Screen::height() {
    return Current().height();
}
void Screen::SetSize(int width, int height) {
    Current().SetSize(width, height);
}
float Screen::aspect() {
    return Current().aspect();
}

} // namespace engine
