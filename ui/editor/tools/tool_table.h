#pragma once

#include <memory>
#include <span>

#include "ui/editor/tools/tool.h"

namespace pexor {

// The editor's tools in the order its buttons show them: the button's text
// (also its accessible name), the key that chooses it (a capital letter,
// pressed without Shift) and how to make the tool.
struct ToolRow {
    const char* name;
    char key;
    std::unique_ptr<Tool> (*make)();
};
std::span<const ToolRow> toolTable();
// The row of the tool a key chooses; -1 for a key that chooses none.
int toolForKey(char key);
// The eyedropper, which Alt gives for as long as it is held.
inline constexpr char kPickerKey = 'I';
// The rectangle select, which a paste chooses.
inline constexpr char kSelectKey = 'M';

}  // namespace pexor
