#include "platform/services/rating_prompt.h"

#include "platform/core/log.h"

namespace engine {
namespace {

RatingTexts g_texts;
bool g_showing = false;

} // namespace

void RatingPrompt::Offer(const RatingTexts& texts) {
    // The conditions of a store's prompt (installs, launches, days) are never met on a local build.
    g_texts = texts;
}

void RatingPrompt::Force(const RatingTexts& texts) {
    g_texts = texts;
    g_showing = true;
    Log::Line("Rating prompt: " + texts.title);
}

void RatingPrompt::Close() {
    g_showing = false;
}

bool RatingPrompt::isShowing() {
    return g_showing;
}

const RatingTexts& RatingPrompt::texts() {
    return g_texts;
}

} // namespace engine
