#include "platform/ui/input_field.h"

#include "platform/core/game_object.h"

namespace engine {

void InputField::Submit(const std::string& typed) {
    text = typed;
    if (characterLimit > 0) {
        // Count UTF-8 characters, not bytes, so a limit never cuts a character in two.
        int characters = 0;
        size_t cut = text.size();
        for (size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == characterLimit) {
                cut = i;
                break;
            }
        }
        text.resize(cut);
    }
    const auto listeners = onEndEdit;
    for (const auto& listener : listeners) {
        listener(text);
    }
}

} // namespace engine
