/*
 * Runs the speech page's script inside a QJSEngine that holds a minimal fake browser. The script
 * is cut out of the HTML that pageFor makes. The tests check the speaker badge and the page's
 * fetch: the badge stays visible until the audio element fires ended or error, and the done fetch
 * is sent exactly once whatever follows. A page without audio sends its single fetch only after
 * load.
 */
#include <gtest/gtest.h>

#include <QJSEngine>
#include <QJSValue>

#include <string>

#include "welcome/browser/speech_service.h"

namespace pexor::speech {
namespace {

// Just enough of a browser for the speech page's script: elements by id that
// record their listeners and their style, a fetch that records
// its address, and the load and animation frame callbacks.
constexpr const char* kFakeBrowser = R"(
var fetched = [];
var loadListeners = [];
function element(id) {
    return {id: id, style: {visibility: ''}, error: null, listeners: {},
            addEventListener: function(type, f) { this.listeners[type] = f; }};
}
var elements = {};
var document = {getElementById: function(id) { return elements[id] || null; }};
function fetch(url) { fetched.push(url); return {catch: function() {}}; }
function addEventListener(type, f) { if (type === 'load') loadListeners.push(f); }
function requestAnimationFrame(f) { f(); }
function fire(id, type) { elements[id].listeners[type](); }
)";

// Takes the text between the first "<script>" and the first "</script>"; 8 is the length of
// "<script>". When either tag is missing the result is empty, so nothing runs and the behaviour
// checks fail.
std::string scriptOf(const std::string& page) {
    const std::size_t start = page.find("<script>");
    const std::size_t end = page.find("</script>");
    if (start == std::string::npos || end == std::string::npos) return {};
    return page.substr(start + 8, end - start - 8);
}

// One evaluation of the page's script against a fresh fake browser, kept so that later events can
// be fired into the same engine.
struct PageRun {
    QJSEngine engine;
    explicit PageRun(bool withAudio) {
        engine.evaluate(QString::fromUtf8(kFakeBrowser));
        // The elements are registered before the script runs so that its getElementById calls find
        // them. Without audio none exist, and the lookups return null.
        if (withAudio)
            engine.evaluate(
                "elements.speech = element('speech');"
                "elements.speaker = element('speaker');");
        const QJSValue result =
            engine.evaluate(QString::fromStdString(scriptOf(pageFor(withAudio ? "欢迎" : ""))));
        // A script error here would otherwise show only as later false expressions.
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
    }
    // Evaluates a JavaScript expression in the page's engine and reads the result as a boolean.
    bool is(const char* expression) { return engine.evaluate(expression).toBool(); }
};

TEST(SpeechPageScript, TheBadgeStaysWhileTheSpeechPlays) {
    PageRun run(true);
    EXPECT_FALSE(run.is("elements.speaker.style.visibility === 'hidden'"));
    EXPECT_TRUE(run.is("fetched.length === 0"));
}

TEST(SpeechPageScript, TheBadgeGoesWhenTheSpeechEndsOrFails) {
    // Both ways the speech can stop must hide the badge; each runs in a page of its own.
    for (const char* event : {"ended", "error"}) {
        SCOPED_TRACE(event);
        PageRun run(true);
        run.engine.evaluate(QStringLiteral("fire('speech', '%1')").arg(event));
        EXPECT_TRUE(run.is("elements.speaker.style.visibility === 'hidden'"));
        // ... and the page says it has spoken, once, whatever follows.
        run.engine.evaluate("fire('speech', 'ended'); fire('speech', 'error')");
        // The events fired after the first must add no second fetch.
        EXPECT_TRUE(run.is("fetched.length === 1 && fetched[0] === 'tts.done'"));
    }
}

TEST(SpeechPageScript, APageWithoutSpeechSaysSoOnceDrawn) {
    PageRun run(false);
    EXPECT_TRUE(run.is("fetched.length === 0"));
    // The fake runs animation frame callbacks at once, so firing the load listeners is all that
    // the fetch waits on.
    run.engine.evaluate("loadListeners.forEach(function(f) { f(); })");
    EXPECT_TRUE(run.is("fetched.length === 1"));
}

}  // namespace
}  // namespace pexor::speech
