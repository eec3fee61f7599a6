/*
 * Turns UTF-8 text into an in-memory WAV file. The first call starts eSpeak NG in synchronous
 * mode, with a callback that appends each block of samples to the vector handed in as user data.
 * One mutex covers both start-up and every synthesis, and the collected samples get a 44-byte PCM
 * header.
 */
#include "welcome/browser/speech_audio.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <string>

namespace pexor::speech {
namespace {

constexpr const char* kVoice = "cmn";

// A function-local static, so the lock exists before any caller needs it.
std::mutex& synthesiserLock() {
    static std::mutex lock;
    return lock;
}

// Collects the samples of one text; the synthesiser hands them over in
// pieces through its callback.
int collectSamples(short* samples, int count, espeak_EVENT* events) {
    auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
    if (samples != nullptr && count > 0) out->insert(out->end(), samples, samples + count);
    return 0;
}

// The sample rate, or 0 when the synthesiser can't start. Runs once.
int startSynthesiser() {
    // A failed start is never retried: the static keeps 0, so every later call returns an empty
    // file.
    static const int rate = [] {
        const int r =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r <= 0 || espeak_SetVoiceByName(kVoice) != EE_OK) return 0;
        espeak_SetSynthCallback(collectSamples);
        return r;
    }();
    return rate;
}

// Lowest byte first, so 0x0102 with 2 bytes gives 02 01.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// For example, 1000 samples give 2000 data bytes, a RIFF size of 2036 and a 2044-byte file.
std::vector<std::uint8_t> wavFile(const std::vector<std::int16_t>& samples, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    putLittleEndian(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian(out, 16, 4);                                    // format block size
    putLittleEndian(out, 1, 2);                                     // PCM
    putLittleEndian(out, 1, 2);                                     // mono
    putLittleEndian(out, static_cast<std::uint32_t>(rate), 4);      // samples per second
    putLittleEndian(out, static_cast<std::uint32_t>(rate) * 2, 4);  // bytes per second
    putLittleEndian(out, 2, 2);                                     // bytes per sample
    putLittleEndian(out, 16, 2);                                    // bits per sample
    putTag(out, "data");
    putLittleEndian(out, dataBytes, 4);
    // The unsigned cast keeps the two's-complement bits, so -1 is written as FF FF.
    for (const std::int16_t sample : samples)
        putLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

}  // namespace

std::vector<std::uint8_t> speakAsWav(std::string_view utf8Text) {
    std::lock_guard<std::mutex> hold(synthesiserLock());
    const int rate = startSynthesiser();
    if (rate == 0) return {};
    const std::string text(utf8Text);
    std::vector<std::int16_t> samples;
    // The length counts the terminating NUL; in synchronous mode the call returns only after every
    // sample has reached collectSamples.
    if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     &samples) != EE_OK)
        return {};
    return wavFile(samples, rate);
}

}  // namespace pexor::speech
