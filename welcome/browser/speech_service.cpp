#include "welcome/browser/speech_service.h"

#include <optional>

#include "welcome/browser/speech_audio.h"
#include "welcome/browser/speech_text.h"

namespace pexor::speech {
namespace {

// The frame is 235 x 200, but the view shows only its top left 150 x 185:
// the text is set in that corner, in the colours of the start-up skin
// (window, text and accent), and the page never scrolls.
constexpr std::string_view kPageHead =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
    "html,body{margin:0;padding:0;overflow:hidden;width:235px;height:200px;"
    "background:#edf1f6;color:#1c2938}"
    "#panel{position:absolute;left:4px;top:10px;width:132px;"
    "font:12px/17px \"WenQuanYi Micro Hei\",sans-serif;overflow-wrap:anywhere}"
    "#speaker{display:block;color:#2c6cb0;font-weight:bold;margin-bottom:4px}"
    "#speaker:before{content:\"\";display:inline-block;width:0;height:0;margin-right:5px;"
    "border:5px solid transparent;border-right:7px solid #2c6cb0;border-left:0;"
    "vertical-align:-1px}"
    "</style></head><body>";
constexpr std::string_view kPageTail = "</body></html>";
// Once the audio has ended or failed, the page says so, once: then the
// browser can hand back a picture of the page and end. The "朗读中" badge
// goes at the same moment, so that it never claims a speech that is over;
// it is hidden rather than removed, so the text below it stays put. A
// page without audio says so as soon as it has been drawn (two animation
// frames after load).
constexpr std::string_view kSpokenScript =
    "<script>(function(){var sent=false;function done(){"
    "var badge=document.getElementById('speaker');if(badge)badge.style.visibility='hidden';"
    "if(!sent){sent=true;fetch('tts.done').catch(function(){});}}"
    "var a=document.getElementById('speech');"
    "if(a){a.addEventListener('ended',done);a.addEventListener('error',done);"
    "if(a.error)done();}"
    "else{addEventListener('load',function(){requestAnimationFrame(function(){"
    "requestAnimationFrame(done);});});}})();</script>";

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

struct Target {
    std::string_view path;
    std::string_view query;
};

Target split(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) return {target, {}};
    return {target.substr(0, question), target.substr(question + 1)};
}

std::optional<std::string> textOf(std::string_view query) {
    const std::optional<std::string_view> value = queryValue(query, "text");
    if (!value) return std::nullopt;
    return decodeText(*value);
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace

std::string pageFor(std::string_view utf8Text) {
    std::string page(kPageHead);
    if (!utf8Text.empty()) {
        // Relative, so the audio comes from wherever this page came from.
        page += "<audio id=\"speech\" autoplay src=\"tts.wav?text=" + encodeText(utf8Text) +
                "\"></audio><div id=\"panel\"><span id=\"speaker\">朗读中</span>" +
                escapeHtml(utf8Text) + "</div>";
    }
    page += kSpokenScript;
    page += kPageTail;
    return page;
}

bool asksForAudio(std::string_view target) {
    return split(target).path == kAudioPath;
}

bool saysDone(std::string_view target) {
    return split(target).path == kDonePath;
}

std::string audioText(std::string_view target) {
    const Target t = split(target);
    return t.path == kAudioPath || t.path == kPagePath ? textOf(t.query).value_or(std::string())
                                                       : std::string();
}

Answer answer(std::string_view target) {
    const Target t = split(target);
    const std::optional<std::string> text = textOf(t.query);
    if (t.path == kPagePath)
        return {200, "text/html; charset=utf-8", bytesOf(pageFor(text.value_or(std::string())))};
    if (t.path == kAudioPath && text) {
        std::vector<std::uint8_t> wav = speakAsWav(*text);
        if (!wav.empty()) return {200, "audio/wav", std::move(wav)};
    }
    return {404, "text/html; charset=utf-8", bytesOf(pageFor({}))};
}

}  // namespace pexor::speech
