/*
 * Edits a UTF-8 text by whole characters and tells listeners about it. Submit, Type and Backspace
 * each keep the old text, edit, then call Changed, which stays silent if nothing differs.
 */
#include "platform/ui/input_field.h"

#include "platform/core/game_object.h"

namespace engine {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Byte offset where the text reaches `limit` characters (its size when shorter).
size_t CutAt(std::string_view text, int limit) {
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (StartsCharacter(text[i]) && characters++ == limit) {
            return i;
        }
    }
    return text.size();
}

int Characters(std::string_view text) {
    int n = 0;
    for (char c : text) {
        n += StartsCharacter(c) ? 1 : 0;
    }
    return n;
}

} // namespace

void InputField::Changed(const std::string& before) {
    if (text == before) {
        return;
    }
    // Iterates over a copy, so a listener may add or remove listeners during the call.
    const auto listeners = onValueChanged;
    for (const auto& listener : listeners) {
        listener(text);
    }
}

void InputField::Submit(const std::string& typed) {
    const std::string before = text;
    text = typed;
    // Count UTF-8 characters, not bytes, so a limit never cuts a character in two.
    if (characterLimit > 0) {
        text.resize(CutAt(text, characterLimit));
    }
    // Value listeners run before the end-edit ones, which are called even when the text is
    // unchanged.
    Changed(before);
    const auto listeners = onEndEdit;
    for (const auto& listener : listeners) {
        listener(text);
    }
}

void InputField::Type(std::string_view utf8) {
    const std::string before = text;
    if (characterLimit > 0) {
        // Room is negative when code has set a text longer than the limit; nothing is added then.
        const int room = characterLimit - Characters(text);
        utf8 = utf8.substr(0, room > 0 ? CutAt(utf8, room) : 0);
    }
    text += utf8;
    Changed(before);
}

void InputField::Backspace() {
    const std::string before = text;
    size_t end = text.size();
    // Steps back over continuation bytes to the character's first byte, which the resize also
    // drops: a two-byte character moves `end` from 2 to 1, leaving size 0.
    while (end > 0 && !StartsCharacter(text[end - 1])) {
        --end;
    }
    text.resize(end > 0 ? end - 1 : 0);
    Changed(before);
}

} // namespace engine
