#pragma once

namespace vantorel {

/// The program's version text, for example "1.3.1".
const char* coreVersion();

}  // namespace vantorel
