/*
 * Calls Profile::CopyWhenDue on each Draw, which does nothing while no profile is open.
 */
#include "platform/store/profile_copies.h"

#include "platform/store/profile.h"

namespace engine {

void ProfileCopies::Draw() {
    Profile::CopyWhenDue();
}

} // namespace engine
