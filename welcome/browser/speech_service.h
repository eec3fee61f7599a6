#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pexor::speech {

// The speech service the welcome page's frame asks for, answered inside the
// browser program instead of on the network. Two addresses:
//   /sockets/tts.asp?...&text=<escaped UTF-8>   a page for the 235 x 200
//       frame that shows the text and plays it through an <audio> element
//       that starts by itself;
//   /sockets/tts.wav?text=<escaped UTF-8>       the spoken text as a WAV
//       file, made on this machine.
// A text that is missing, empty, malformed or too long gives a quiet page
// (the skin's colour, nothing written on it) and no audio.

inline constexpr std::string_view kPagePath = "/sockets/tts.asp";
inline constexpr std::string_view kAudioPath = "/sockets/tts.wav";
inline constexpr std::string_view kDonePath = "/sockets/tts.done";

struct Answer {
    int status = 200;
    std::string contentType;
    std::vector<std::uint8_t> body;
};

// Whether the request (path and query) asks for audio, the slow answer that
// belongs off the thread that serves the pages.
bool asksForAudio(std::string_view target);

// Whether the request is the page saying it has spoken.
bool saysDone(std::string_view target);

// The decoded text a request for audio will speak, or empty: the page asks
// for it right away so that the audio is made while the page shows.
std::string audioText(std::string_view target);

// The answer to a request, by path and query ("/sockets/tts.asp?..."). The
// audio answer blocks while it speaks.
Answer answer(std::string_view target);

// The page for a decoded text; the quiet page for the empty text.
std::string pageFor(std::string_view utf8Text);

}  // namespace pexor::speech
