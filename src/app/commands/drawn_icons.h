#pragma once
// Tool bar icons drawn by the program where the icon theme has none (24 x 24).

#include <QIcon>
#include <QString>

namespace vantorel {

/// The icon called `name` ("select", "zoom-in", "zoom-out", "rotate", "path", "merge",
/// "radius", "pen", "arrange", "contour", "drag", "order"); a question mark for an
/// unknown name, so a button is never blank.
QIcon DrawnIcon(const QString& name);

}  // namespace vantorel
