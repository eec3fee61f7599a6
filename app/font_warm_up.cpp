#include "app/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace pexor {

FontWarmUp::FontWarmUp() {
    thread_ = std::thread([] {
        if (FcInit() == FcFalse) return;
        // The list Qt asks for when it first fills its font database, which
        // brings the caches' pages into memory.
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
        if (pattern != nullptr && objects != nullptr) {
            FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
            if (fonts != nullptr) FcFontSetDestroy(fonts);
        }
        if (objects != nullptr) FcObjectSetDestroy(objects);
        if (pattern != nullptr) FcPatternDestroy(pattern);
    });
}

FontWarmUp::~FontWarmUp() {
    wait();
}

void FontWarmUp::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace pexor
