#pragma once
// Applies the interface language to Qt's own texts and number formats.

#include "util/string_table.h"

namespace vantorel {

/// Sets Qt's default locale to the language and installs Qt's own translations
/// (standard buttons, file dialogs) when they are installed. Call once, after the
/// application object exists and before the main window is created.
void installInterfaceLanguage(Language language);

}  // namespace vantorel
