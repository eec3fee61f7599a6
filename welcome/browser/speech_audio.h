#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pexor::speech {

// Speaks a UTF-8 text with eSpeak NG's Mandarin voice ("cmn") and returns a
// WAV file: 16-bit mono PCM at the synthesiser's own rate. Empty when the
// synthesiser or its voice data can't be loaded. Blocks while it speaks
// (about a tenth of the speech's length); calls from several threads take
// turns, since the synthesiser keeps global state.
std::vector<std::uint8_t> speakAsWav(std::string_view utf8Text);

}  // namespace pexor::speech
