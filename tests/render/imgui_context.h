#pragma once

#include <imgui.h>

namespace engine {

// An ImGui context with its font atlas built, for tests that read draw lists without GL.
inline void CreateImGuiForTests() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}

} // namespace engine
