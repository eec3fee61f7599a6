#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <span>
#include <string>

class QProcess;

namespace pexor {

// The HTML view control. It remembers what it was told to show and hosts a
// browser that renders it. The browser (Qt WebEngine) is costly to bring
// up: its libraries, its helper processes, its OpenGL context, a noticeable
// part of a second and some 170 MB. So it is a program of its own that the
// view runs, when told to start it, with its window inside the view's
// window (see browser_protocol.h); until then the view keeps the address and
// shows nothing. Once the page has spoken, the browser hands back a picture
// of it and ends, and the view shows that picture from then on: the panel
// looks the same, and Chromium's memory is given back. Without a browser
// program, or on a window system that can't put one program's window inside
// another's (only X11 can), the view stays plain.
class HtmlView : public QWidget {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent);
    ~HtmlView() override;

    // The browser program's file image, carried by the program. Kept by
    // reference: the bytes must live as long as the program.
    static void setBrowserModule(std::span<const std::uint8_t> image);
    // Whether a browser program has been given.
    static bool hasBrowserComponent();

    // Starts showing the address and returns at once; a view whose browser
    // has not started yet shows it once the browser starts.
    void navigate(const std::string& address);
    // The same for a page held in memory: `html` is shown as if it had been
    // loaded from `baseAddress`, against which its relative addresses
    // resolve.
    void showHtml(const std::string& html, const std::string& baseAddress);
    // The address shown, or the base address of a page from memory.
    const std::string& address() const { return address_; }
    // The page from memory; empty when the view shows an address.
    const std::string& html() const { return html_; }

    // Runs the browser and has it show the address or the page. Does nothing
    // when it already runs, and when it can't be run the view stays plain.
    void startBrowser();
    // Starts the browser right after the view has first been painted, so that
    // the window it sits in is on screen before the browser's start-up work.
    void startBrowserAfterFirstPaint();
    // Whether the browser program runs.
    bool browserRunning() const;
    // The picture the browser handed back when it ended; null before.
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sendPage();
    void readAnswer();
    void browserEnded();

    std::string address_;
    std::string html_;
    QProcess* browser_ = nullptr;
    bool startOnPaint_ = false;
    std::string answer_;       // what the browser has written so far
    bool answerDone_ = false;  // a picture, or what is none, has been read
    QImage picture_;
};

}  // namespace pexor
