/*
 * Binds the Little CMS 2 functions from a library opened by name at run time and keeps one loaded
 * copy for the program. loadLcmsLibrary returns either a full function table or an empty one
 * carrying an Unsupported fault, and lcmsLibrary hands every caller the same result.
 */
#include "picture/lcms_library.h"

#include "base/library.h"
#include "picture/library_names.h"

namespace pexor {
namespace {

void ignoreError(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

// Each function bound under its own name.
#define PEXOR_BIND(name) binder.bind(f.name, #name)

LcmsLibrary loadLcmsLibrary(const std::string& name) {
    LcmsLibrary library;
    LcmsFunctions& f = library.functions;
    SymbolBinder binder;
    binder.open(name);
    PEXOR_BIND(cmsSetLogErrorHandler);
    PEXOR_BIND(cmsOpenProfileFromMem);
    PEXOR_BIND(cmsCreate_sRGBProfile);
    PEXOR_BIND(cmsCreateRGBProfile);
    PEXOR_BIND(cmsCloseProfile);
    PEXOR_BIND(cmsGetColorSpace);
    PEXOR_BIND(cmsReadTag);
    PEXOR_BIND(cmsIsTag);
    PEXOR_BIND(cmsIsMatrixShaper);
    PEXOR_BIND(cmsBuildGamma);
    PEXOR_BIND(cmsBuildParametricToneCurve);
    PEXOR_BIND(cmsBuildTabulatedToneCurveFloat);
    PEXOR_BIND(cmsEvalToneCurveFloat);
    PEXOR_BIND(cmsFreeToneCurve);
    PEXOR_BIND(cmsCreateTransform);
    PEXOR_BIND(cmsDoTransform);
    PEXOR_BIND(cmsDeleteTransform);
    // One unbound function empties the whole table, so a caller gets every pointer or none and
    // needs only check the fault.
    if (!binder.missing().empty()) {
        library.functions = {};
        library.fault = Fault{FaultKind::Unsupported, "colour profiles need " + binder.missing()};
        return library;
    }
    f.cmsSetLogErrorHandler(ignoreError);
    return library;
}

#undef PEXOR_BIND

const LcmsLibrary& lcmsLibrary() {
    // A function-local static, so the load runs once even when threads race, and a failed load is
    // kept rather than retried.
    static const LcmsLibrary library = loadLcmsLibrary(builtLcmsLibraryName());
    return library;
}

}  // namespace pexor
