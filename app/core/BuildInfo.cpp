/*
 * Wraps the build's version macro in a function, so callers need no macro.
 */
#include "app/core/BuildInfo.h"

#include "BuildVersion.h"

namespace app {

const char* BuildInfo::Version() { return RESTAURANT_BUILD_VERSION; }

}  // namespace app
