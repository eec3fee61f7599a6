// The printed form of a fault, with its format's name from the format table.
#include "picture/picture.h"

#include <ostream>

#include "picture/decode.h"

namespace pexor {

const char* pictureFaultName(PictureFault kind) {
    switch (kind) {
        case PictureFault::NotAPicture:
            return "NotAPicture";
        case PictureFault::Unsupported:
            return "Unsupported";
        case PictureFault::TooLarge:
            return "TooLarge";
        case PictureFault::Truncated:
            return "Truncated";
        case PictureFault::Corrupt:
            return "Corrupt";
        case PictureFault::OutOfMemory:
            return "OutOfMemory";
    }
    return "Corrupt";
}

std::string faultText(const Fault& fault) {
    if (fault.format == PictureFormat::None) return fault.message;
    return std::string(pictureFormatName(fault.format)) + " " + fault.message;
}

std::ostream& operator<<(std::ostream& out, PictureFault kind) {
    return out << pictureFaultName(kind);
}

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    return out << fault.kind << ": " << faultText(fault);
}

}  // namespace pexor
