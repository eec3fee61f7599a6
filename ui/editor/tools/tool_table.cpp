#include "ui/editor/tools/tool_table.h"

#include "ui/editor/tools/fill_tool.h"
#include "ui/editor/tools/pencil_tool.h"
#include "ui/editor/tools/picker_tool.h"
#include "ui/editor/tools/shape_tools.h"

namespace pexor {
namespace {

template <class T>
std::unique_ptr<Tool> make() {
    return std::make_unique<T>();
}

constexpr ToolRow kTools[] = {
    {"铅笔", make<PencilTool>}, {"直线", make<LineTool>},   {"矩形", make<RectangleTool>},
    {"填充", make<FillTool>},   {"取色", make<PickerTool>}, {"橡皮", make<EraserTool>},
};

}  // namespace

std::span<const ToolRow> toolTable() {
    return kTools;
}

}  // namespace pexor
