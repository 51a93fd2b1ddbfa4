#pragma once

#include <string>

namespace engine {

/// The texts of a rating prompt: a title, a message and the two button captions.
struct RatingTexts {
    std::string title;
    std::string message;
    std::string rate;
    std::string later;
};

/// The local rating prompt. There is no store page to rate on, so it never decides by itself that the time
/// has come; forced, it shows (logged) until the player answers. The renderer may draw it while showing.
class RatingPrompt {
public:
    /// Offered at menu start: shown only when the prompt's own conditions are met.
    static void Offer(const RatingTexts& texts);
    /// Shown whatever the conditions.
    static void Force(const RatingTexts& texts);
    static void Close();
    static bool isShowing();
    static const RatingTexts& texts();
};

} // namespace engine
