// Must not compile: the fighter layer sits below the match layer, so the match manager's header is not on
// its include path.
#include "match/game_manager.h"
