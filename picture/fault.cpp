// The printed form of a fault, with its format's name from the format table.
#include "picture/picture.h"

#include <ostream>

#include "picture/decode.h"

namespace pexor {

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
    }
    return "Corrupt";
}

std::string faultText(const Fault& fault) {
    if (fault.format == PictureFormat::None) return fault.message;
    return std::string(pictureFormatName(fault.format)) + " " + fault.message;
}

std::ostream& operator<<(std::ostream& out, FaultKind kind) {
    return out << faultKindName(kind);
}

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    return out << fault.kind << ": " << faultText(fault);
}

}  // namespace pexor
