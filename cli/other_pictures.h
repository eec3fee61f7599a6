#pragma once

#include <map>
#include <memory>

#include "base/result.h"
#include "cli/options.h"
#include "icon/icon_model.h"
#include "output/output_table.h"
#include "picture/picture.h"

namespace pexor::cli {

// The other pictures of a platform's icon set (--dark-file FILE and the
// like): each read and made ready once, when a writer first asks for it, as
// the main picture is (refused when damaged unless --allow-truncated,
// turned upright unless --keep-orientation), then scaled to each side asked
// with the options' filter. A fault names the option and its file.
class OtherPictures {
public:
    explicit OtherPictures(const Options& options) : options_(options) {}

    Result<IconSize> square(output::OtherPicture picture, int side);

private:
    Result<std::shared_ptr<const Picture>> ready(output::OtherPicture picture);

    const Options& options_;
    std::map<output::OtherPicture, std::shared_ptr<const Picture>> ready_;
};

}  // namespace pexor::cli
