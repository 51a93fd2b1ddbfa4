#pragma once

#include <string>
#include <string_view>

namespace engine {

/// How the game's window is opened. One place for these values, which the front end's settings remember;
/// `arena --size WxH --fullscreen` sets them.
struct WindowSettings {
    int width = 1280; ///< pixels, windowed
    int height = 720; ///< pixels, windowed
    /// Covers the display at the desktop's own resolution (no mode change); the size is then only the
    /// window's size when it leaves fullscreen.
    bool fullscreen = false;
};

/// The largest side accepted: no GL implementation the game runs on offers a bigger framebuffer.
constexpr int kMaxWindowSide = 16384;

/// Reads "WIDTHxHEIGHT" (for example "1920x1080") into `settings`. False with `error` set, naming the text,
/// when it is not two whole numbers from 1 to kMaxWindowSide joined by one 'x'; `settings` is then unchanged.
bool ParseWindowSize(std::string_view text, WindowSettings& settings, std::string& error);

} // namespace engine
