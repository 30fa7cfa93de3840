#pragma once
// The window's own commands: Edit (32823), Cancel and exit (32824), the languages
// (32836, 32837) and the measurement unit (32847).

namespace vantorel {

class MainWindow;

/// Binds 32823, 32824, 32836, 32837 and 32847 of `window`'s command set. Inch
/// (32848), the manual (32838) and About (32839) stay unbound and so disabled.
void bindWindowCommands(MainWindow& window);

}  // namespace vantorel
