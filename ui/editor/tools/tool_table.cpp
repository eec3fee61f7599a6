#include "ui/editor/tools/tool_table.h"

#include "ui/editor/tools/fill_tool.h"
#include "ui/editor/tools/pencil_tool.h"
#include "ui/editor/tools/picker_tool.h"
#include "ui/editor/tools/selection_tools.h"
#include "ui/editor/tools/shape_tools.h"

namespace pexor {
namespace {

template <class T>
std::unique_ptr<Tool> make() {
    return std::make_unique<T>();
}

// The keys are the ones painting programs share: B for the brush, E the
// eraser, G the gradient or fill, I the eyedropper, L the line, U the shapes,
// M the rectangle select (marquee), V the move tool.
constexpr ToolRow kTools[] = {
    {"铅笔", 'B', make<PencilTool>},        {"直线", 'L', make<LineTool>},
    {"矩形", 'U', make<RectangleTool>},     {"填充", 'G', make<FillTool>},
    {"取色", kPickerKey, make<PickerTool>}, {"橡皮", 'E', make<EraserTool>},
    {"选择", kSelectKey, make<SelectTool>}, {"移动", 'V', make<MoveTool>},
};

}  // namespace

std::span<const ToolRow> toolTable() {
    return kTools;
}

int toolForKey(char key) {
    for (std::size_t i = 0; i < std::size(kTools); ++i)
        if (kTools[i].key == key) return int(i);
    return -1;
}

}  // namespace pexor
