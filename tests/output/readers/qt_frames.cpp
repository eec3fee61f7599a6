// Writes every image Qt's QImageReader gives of a file, for the readers'
// check: FOLDER/N.rgba (8-bit RGBA premultiplied, rows top-down) and a
// line "N WIDTH HEIGHT" on standard output for each. Exits 1, with Qt's
// error, when the file can't be read at all. Premultiplied, because Qt's ICO
// reader gives a 32-bit bitmap so: its colours are only as exact as that.
//   qt_frames FILE FOLDER
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qt_frames FILE FOLDER\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const int count = reader.imageCount();
    for (int i = 0; i < count || (count == 0 && i == 0); ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "%s\n", reader.errorString().toLocal8Bit().constData());
            return 1;
        }
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        std::ofstream out(std::string(argv[2]) + "/" + std::to_string(i) + ".rgba",
                          std::ios::binary);
        for (int y = 0; y < rgba.height(); ++y) {
            out.write(reinterpret_cast<const char*>(rgba.constScanLine(y)),
                      std::streamsize(rgba.width()) * 4);
        }
        std::printf("%d %d %d\n", i, rgba.width(), rgba.height());
    }
    return 0;
}
