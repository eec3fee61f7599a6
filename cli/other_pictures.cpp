/*
 * Reads, decodes and caches the extra pictures the platform options name, then scales one of them
 * to a single square side on request. square asks ready for the decoded picture: ready returns a
 * cached one, or finds the file among options_.platform.others, reads it whole, decodes it once
 * for kLargestScaledSide and refuses it through judgeDamage unless --allow-truncated allows the
 * damage. Only pictures that pass are cached, so one that fails is read again on the next request.
 * Every fault's message starts with the option and its file.
 */
#include "cli/other_pictures.h"

#include <algorithm>

#include "base/files.h"
#include "cli/decoded_picture.h"
#include "icon/picture_icon.h"
#include "scale/square_scale.h"

namespace pexor::cli {

Result<std::shared_ptr<const Picture>> OtherPictures::ready(output::OtherPicture picture) {
    // A cache hit hands back the same shared picture without reading the file again.
    if (const auto at = ready_.find(picture); at != ready_.end()) return at->second;
    const auto given =
        std::find_if(options_.platform.others.begin(), options_.platform.others.end(),
                     [picture](const OtherFile& f) { return f.picture == picture; });
    if (given == options_.platform.others.end()) {
        return Fault{FaultKind::Usage, std::string(otherPictureOption(picture)) + " was not given"};
    }
    const std::string named = std::string(otherPictureOption(picture)) + " " + given->file + ": ";
    const Result<ByteBuffer> read = readWholeFileOrFault(given->file);
    if (!read.ok()) return Fault{read.fault().kind, named + read.fault().message};
    // Decoded for the largest side any layer is made at.
    const int sides[] = {kLargestScaledSide};
    PictureResult made = iconPictureOf(
        read->span(), sides, {.allowDamage = true, .keepOrientation = options_.keepOrientation});
    if (!made.ok()) return Fault{made.fault().kind, named + printedFault(made.fault())};
    const std::optional<Fault>& damage = made.value()->damage;
    const DamageVerdict verdict = judgeDamage(damage, options_.allowTruncated);
    if (!verdict.refusal.empty()) return Fault{damage->kind, named + verdict.refusal};
    ready_.emplace(picture, made.value());
    return made.value();
}

Result<IconSize> OtherPictures::square(output::OtherPicture picture, int side) {
    const std::shared_ptr<const Picture> made = PEXOR_TRY(ready(picture));
    const int sides[] = {side};
    IconModel model = iconModelOf(*made, sides, options_.scale);
    // One side was asked for, so exactly one valid size is expected; anything else becomes an
    // Unsupported fault.
    if (model.sizes.size() != 1 || !model.sizes[0].valid()) {
        return Fault{FaultKind::Unsupported, std::string(otherPictureOption(picture)) +
                                                 ": the square of " + std::to_string(side) +
                                                 " could not be made"};
    }
    return std::move(model.sizes[0]);
}

}  // namespace pexor::cli
