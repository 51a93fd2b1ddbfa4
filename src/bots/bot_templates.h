#pragma once

namespace bots {

/// Registers the fighter template "Proxy": an offline bot, driven by its brain.
void RegisterBotTemplates();

} // namespace bots
