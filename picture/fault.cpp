// The printed form of a fault, with its format's name from the format table.
#include "picture/picture.h"

#include <ostream>

#include "picture/decode.h"

namespace pexor {

// Each name is spelt as its enumerator; a value outside the listed cases prints as "Corrupt".
const char* faultKindName(FaultKind kind) {
    switch (kind) {
        case FaultKind::NotAPicture:
            return "NotAPicture";
        case FaultKind::Unsupported:
            return "Unsupported";
        case FaultKind::TooLarge:
            return "TooLarge";
        case FaultKind::Truncated:
            return "Truncated";
        case FaultKind::Corrupt:
            return "Corrupt";
        case FaultKind::OutOfMemory:
            return "OutOfMemory";
        case FaultKind::Missing:
            return "Missing";
        case FaultKind::NoPermission:
            return "NoPermission";
        case FaultKind::CannotOpen:
            return "CannotOpen";
        case FaultKind::Folder:
            return "Folder";
        case FaultKind::NotRegular:
            return "NotRegular";
        case FaultKind::ReadError:
            return "ReadError";
        case FaultKind::WriteError:
            return "WriteError";
        case FaultKind::Usage:
            return "Usage";
    }
    return "Corrupt";
}

// A fault with no format prints only its message; any other is prefixed by the format's name and a
// blank, as in "GIF holds no image".
std::string faultText(const Fault& fault) {
    if (fault.format == PictureFormat::None) return fault.message;
    return std::string(pictureFormatName(fault.format)) + " " + fault.message;
}

std::ostream& operator<<(std::ostream& out, FaultKind kind) {
    return out << faultKindName(kind);
}

// Kind, a colon, then the text, as in "Corrupt: GIF holds no image".
std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    return out << fault.kind << ": " << faultText(fault);
}

}  // namespace pexor
