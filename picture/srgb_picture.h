#pragma once

#include <memory>

#include "picture/picture.h"

namespace pexor {

// The picture with its colours turned into sRGB as its colour description
// says (Picture::colour), with Little CMS, perceptual intent; alpha is kept
// as it is. A picture without a description, or whose profile is sRGB's, is
// returned itself, not a copy, and Little CMS isn't even loaded for one
// without. `keep` keeps the stored numbers instead (a CMYK picture kept for
// its profile still becomes colours, by the plain formula).
//
// A description that can't be used (a profile Little CMS can't read, or one
// for other pixels than the picture's) leaves the numbers as stored, as
// browsers do: the copy returned keeps a description whose `unusable` says
// why, for the caller to warn.
std::shared_ptr<const Picture> srgbPicture(std::shared_ptr<const Picture> picture, bool keep);

}  // namespace pexor
