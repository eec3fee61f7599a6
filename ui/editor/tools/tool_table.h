#pragma once

#include <memory>
#include <span>

#include "ui/editor/tools/tool.h"

namespace pexor {

// The editor's tools in the order its buttons show them: the button's text
// (also its accessible name) and how to make the tool.
struct ToolRow {
    const char* name;
    std::unique_ptr<Tool> (*make)();
};
std::span<const ToolRow> toolTable();

}  // namespace pexor
