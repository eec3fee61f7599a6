#pragma once

#include <lcms2.h>

#include <string>

#include "picture/picture.h"

namespace pexor {

// The functions pictures' colours are turned into sRGB with, from Little
// CMS 2. It is opened when the first picture whose file describes its
// colours is made into an icon, not linked: a picture without a description
// (most are) never loads it. Each pointer has the type of the function in
// lcms2.h.
struct LcmsFunctions {
    decltype(&::cmsSetLogErrorHandler) cmsSetLogErrorHandler = nullptr;
    decltype(&::cmsOpenProfileFromMem) cmsOpenProfileFromMem = nullptr;
    decltype(&::cmsCreate_sRGBProfile) cmsCreate_sRGBProfile = nullptr;
    decltype(&::cmsCreateRGBProfile) cmsCreateRGBProfile = nullptr;
    decltype(&::cmsCloseProfile) cmsCloseProfile = nullptr;
    decltype(&::cmsGetColorSpace) cmsGetColorSpace = nullptr;
    decltype(&::cmsReadTag) cmsReadTag = nullptr;
    decltype(&::cmsIsTag) cmsIsTag = nullptr;
    decltype(&::cmsIsMatrixShaper) cmsIsMatrixShaper = nullptr;
    decltype(&::cmsBuildGamma) cmsBuildGamma = nullptr;
    decltype(&::cmsBuildParametricToneCurve) cmsBuildParametricToneCurve = nullptr;
    decltype(&::cmsBuildTabulatedToneCurveFloat) cmsBuildTabulatedToneCurveFloat = nullptr;
    decltype(&::cmsEvalToneCurveFloat) cmsEvalToneCurveFloat = nullptr;
    decltype(&::cmsFreeToneCurve) cmsFreeToneCurve = nullptr;
    decltype(&::cmsCreateTransform) cmsCreateTransform = nullptr;
    decltype(&::cmsDoTransform) cmsDoTransform = nullptr;
    decltype(&::cmsDeleteTransform) cmsDeleteTransform = nullptr;
};

// The functions, or a fault naming the library or function missing
// ("colour profiles need liblcms2.so.2, which could not be loaded: ...").
struct LcmsLibrary {
    LcmsFunctions functions;
    Check fault;
};

// Opens the library, binds every function and silences its error handler:
// a profile it can't read is reported by the caller, never printed by it.
LcmsLibrary loadLcmsLibrary(const std::string& name);

// The library the build found, loaded by the first call, once, whichever
// thread makes it; later calls wait for it and share the result.
const LcmsLibrary& lcmsLibrary();

}  // namespace pexor
