#pragma once

#include "icon/icon_format.h"
#include "runtime/base/bytes.h"

namespace pexor {

// What the editor needs of the window that opens it, and no more.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The icon format as the host's buttons choose it, read when asked.
    virtual IconFormat format() const = 0;
    // Shows the edited icons where the host shows the extracted ones; a null
    // icon is a size the format doesn't have, which stays as it is.
    virtual void showEditedIcons(const ByteBuffer* icon16, const ByteBuffer* icon32) = 0;
};

}  // namespace pexor
