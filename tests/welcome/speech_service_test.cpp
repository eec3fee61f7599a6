/*
 * Checks how the speech service answers request targets. The tts.asp page embeds the decoded text,
 * HTML-escaped, with an autoplaying audio element that points at tts.wav with the same escaped
 * text. tts.wav answers with a 16-bit mono PCM WAV of at least five seconds that is not silent.
 * Any text that fails strict percent and UTF-8 decoding, or exceeds kMaxTextBytes, yields the
 * quiet page and a 404 for the audio. decodeText and queryValue are also tested directly.
 */
#include "welcome/browser/speech_service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/main/main_window.h"
#include "welcome/browser/speech_text.h"

namespace pexor::speech {
namespace {

std::string bodyText(const Answer& a) {
    return std::string(a.body.begin(), a.body.end());
}

// The query the welcome page's frame sends, with the browser's line breaks
// and entities already resolved.
std::string pageTarget(const std::string& escapedText) {
    // The fixed parameters come first and the text comes last, so a case's escaped text is
    // appended unchanged.
    return "/sockets/tts.asp?dir=zh&speed=0&B=1&ID=503142&chr=MiaHead&vc=VW%20Lily&text=" +
           escapedText;
}

// Reads an unsigned little-endian value of `bytes` bytes from `at`, from the highest byte down.
// For example, 0x44 then 0xAC read as 2 bytes give 0xAC44 = 44100.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

TEST(SpeechService, PageForTheWelcomeTextShowsItAndPlaysItsAudio) {
    const std::string text = kWelcomeText;
    const Answer page = answer(pageTarget(encodeText(text)));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    const std::string html = bodyText(page);
    EXPECT_NE(html.find(text), std::string::npos);
    EXPECT_NE(html.find("<audio id=\"speech\" autoplay src=\"tts.wav?text=" + encodeText(text) +
                        "\"></audio>"),
              std::string::npos);
    EXPECT_NE(html.find("overflow:hidden"), std::string::npos);
    // The audio's text must come back from the same target the page was built from.
    EXPECT_EQ(audioText(pageTarget(encodeText(text))), text);
}

TEST(SpeechService, TextIsEscapedIntoThePage) {
    // All five HTML-special characters must be escaped, and none of the raw markup may survive.
    const std::string html = pageFor("<b>&\"'");
    EXPECT_NE(html.find("&lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
}

TEST(SpeechService, WelcomeTextIsSpokenAsAtLeastFiveSecondsOfMonoPcm) {
    const Answer wav = answer("/sockets/tts.wav?text=" + encodeText(kWelcomeText));
    ASSERT_EQ(wav.status, 200);
    EXPECT_EQ(wav.contentType, "audio/wav");
    const std::vector<std::uint8_t>& b = wav.body;
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size counts everything after the 8 bytes of "RIFF" and the size itself.
    EXPECT_EQ(le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le(b, 16, 4), 16u);  // a plain PCM format block
    EXPECT_EQ(le(b, 20, 2), 1u);   // PCM
    EXPECT_EQ(le(b, 22, 2), 1u);   // mono
    const std::uint32_t rate = le(b, 24, 4);
    EXPECT_GE(rate, 8000u);
    // Byte rate is rate × 1 channel × 2 bytes; for example, 16000 Hz gives 32000.
    EXPECT_EQ(le(b, 28, 4), rate * 2);
    EXPECT_EQ(le(b, 32, 2), 2u);
    EXPECT_EQ(le(b, 34, 2), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    const std::uint32_t dataBytes = le(b, 40, 4);
    EXPECT_EQ(dataBytes, b.size() - 44);
    const std::size_t samples = dataBytes / 2;
    // Each sample takes 2 bytes, so at 16000 Hz five seconds need 80000 samples, or 160000 data
    // bytes.
    EXPECT_GE(samples, 5u * rate) << "seconds: " << double(samples) / rate;
    // Speech, not silence: a fair share of loud samples.
    std::size_t loud = 0;
    for (std::size_t i = 0; i < samples; ++i)
        if (std::abs(static_cast<std::int16_t>(le(b, 44 + 2 * i, 2))) > 1000) ++loud;
    EXPECT_GT(loud, samples / 20);
}

TEST(SpeechService, BadTextGivesAQuietPageAndNoAudio) {
    // The quiet page is what pageFor makes from empty text: it has no audio element.
    const std::string quiet = pageFor("");
    EXPECT_EQ(quiet.find("<audio"), std::string::npos);
    const struct {
        const char* name;
        std::string escaped;
    } cases[] = {
        {"empty", ""},
        {"% at the end", "%41%"},
        {"% and one digit at the end", "%41%4"},
        {"%zz", "%zz%41"},
        {"invalid UTF-8: a lone trail byte", "%80"},
        {"invalid UTF-8: a lead byte cut short", "%E6%AC"},
        {"invalid UTF-8: an overlong slash", "%C0%AF"},
        {"invalid UTF-8: a surrogate", "%ED%A0%80"},
        {"invalid UTF-8: past U+10FFFF", "%F4%90%80%80"},
        {"a control character", "%41%00%42"},
        {"a raw blank", "A B"},
        {"just over the cap", std::string(kMaxTextBytes + 1, 'A')},
        {"1 MB of text", encodeText(std::string(1 << 20, 'A'))},
    };
    // Each bad text must fail to decode, still get a 200 page identical to the quiet one, and get
    // a 404 for its audio.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeText(c.escaped).has_value());
        const Answer page = answer(pageTarget(c.escaped));
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(bodyText(page), quiet);
        EXPECT_EQ(answer("/sockets/tts.wav?text=" + c.escaped).status, 404);
    }
    // No text at all, and an address the service doesn't have.
    EXPECT_EQ(bodyText(answer("/sockets/tts.asp?dir=zh")), quiet);
    // An unknown path is refused even with a valid text.
    EXPECT_EQ(answer("/other?text=%41").status, 404);
}

TEST(SpeechService, TextDecodesStrictlyButWhole) {
    // An escaped blank decodes, although the raw blank case above is refused.
    EXPECT_EQ(decodeText("%E6%AC%A2%20AB"), "欢 AB");
    EXPECT_EQ(decodeText("%e6%ac%a2"), "欢");  // either case of hex digits
    // Exactly kMaxTextBytes is accepted, while one byte more is refused above.
    EXPECT_EQ(decodeText(std::string(kMaxTextBytes, 'A'))->size(), kMaxTextBytes);
    // Parameters match by their whole name, so "textx" is skipped. An empty value gives "", while
    // a missing key gives no value.
    EXPECT_EQ(queryValue("a=1&text=%41&b", "text"), "%41");
    EXPECT_EQ(queryValue("textx=1&text=", "text"), "");
    EXPECT_FALSE(queryValue("a=1", "text").has_value());
}

}  // namespace
}  // namespace pexor::speech
