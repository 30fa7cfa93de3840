#pragma once
// A named constant per command id of the command table (menus, tool bars, accelerators).
// The values live in the core, whose update rules use them too.

#include "edit/command_ids.h"
