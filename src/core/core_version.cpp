/*
 * Returns the version text that the build defines as VANTOREL_VERSION.
 */
#include "core_version.h"

namespace vantorel {

const char* coreVersion() { return VANTOREL_VERSION; }

}  // namespace vantorel
