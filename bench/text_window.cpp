// A second yardstick for start-up: the bare window with one line of text in
// the main window's font, Latin and Chinese. The bare window draws no text,
// so it never fills Qt's font database or loads a font; this one pays for
// both, as any window with a label does.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pexor图标提取"));
    window.setFixedSize(492, 220);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Pexor 图标提取")));
    window.show();
    return QApplication::exec();
}
