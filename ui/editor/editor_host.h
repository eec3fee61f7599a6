#pragma once

#include "base/bytes.h"
#include "icon/window_formats.h"

namespace pexor {

// What the editor needs of the window that opens it, and no more.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The icon format as the host's buttons choose it, read when asked.
    virtual IconFormat format() const = 0;
    // Shows the edited icon of a size where the host shows the extracted one.
    virtual void showEditedIcon(int size, const ByteBuffer& icon) = 0;
};

}  // namespace pexor
