#pragma once
// The text of a string id in the interface language, for widgets.

#include <QString>

#include "util/string_table.h"

namespace vantorel {

/// The text of string `id` in the interface language.
inline QString uiText(int id) {
    return QString::fromStdString(LoadText(id));
}

}  // namespace vantorel
