#include "ui/main/main_window.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "icon/extraction.h"
#include "runtime/base/fatal.h"
#include "runtime/base/files.h"
#include "runtime/base/process.h"
#include "runtime/picture/decode.h"
#include "runtime/widgets/controls.h"
#include "runtime/widgets/html_view.h"
#include "runtime/widgets/surface_widget.h"
#include "ui/editor/editor_window.h"
#include "ui/main/window_icon.h"

namespace pexor {

const char* const kWelcomeText =
    "欢迎使用Pexor图标提取工具 它能把BMP JPEG GIF ICO CUR PCX PNG和TIFF图片转换为16x16或32x32的"
    "Windows图标文件 还可以逐个像素地编辑图标";

namespace {

constexpr const char* kCaptionWarning = "警告";
constexpr const char* kCaptionOpenFile = "打开文件";
constexpr const char* kPictureFilter =
    "图像文件|*.bmp;*.jpg;*.gif;*.tif;*.pcx;*.ico;*.cur;*.png|所有文件(*.*)|*.*";
constexpr const char* kIconFilter = "图标文件|*.ico";

QPushButton* makeButton(QWidget* parent, const char* text, int x, int y) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setGeometry(x, y, 66, 24);
    button->setAutoDefault(false);
    return button;
}

QGroupBox* makeGroup(QWidget* parent, const char* title, int x, int y, int w, int h) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    group->setGeometry(x, y, w, h);
    return group;
}

QLabel* makeLabel(QWidget* parent, const char* text, int x, int y, int w, int h) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(x, y, w, h);
    return label;
}

SurfaceWidget* makeSurface(QWidget* parent, int x, int y, int w, int h) {
    auto* surface = new SurfaceWidget(parent, w, h);
    surface->move(x, y);
    return surface;
}

QIcon mainWindowIcon() {
    const PictureResult decoded = decodePicture(windowIcon().span());
    if (!decoded.ok()) return {};
    const Picture& p = *decoded.picture;
    QImage image(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4,
                 QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image.copy()));
}

}  // namespace

MainWindow::MainWindow(IconDocument& document, Prompts& prompts)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      document_(document),
      prompts_(prompts) {
    buildLayout();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildLayout() {
    setWindowTitle(QStringLiteral("Pexor图标提取"));
    setWindowIcon(mainWindowIcon());
    setFixedSize(kMainClientWidth, kMainClientHeight);

    分组框2 = named(makeGroup(this, "图像文件预览", 8, 7, 114, 198), "分组框2");
    位图画板1 = named(makeSurface(分组框2, 15, 18, 84, 84), "位图画板1");
    位图画板2 = named(makeSurface(分组框2, 15, 105, 84, 84), "位图画板2");
    位图画板1->setDropsNonPictures(true);
    位图画板2->setDropsNonPictures(true);

    分组框3 = named(makeGroup(this, "图标效果", 134, 7, 114, 102), "分组框3");
    图标画板1 = named(makeSurface(分组框3, 12, 30, 16, 16), "图标画板1");
    图标画板2 = named(makeSurface(分组框3, 12, 60, 32, 32), "图标画板2");
    标签1 = named(makeLabel(分组框3, "16×16", 60, 31, 42, 18), "标签1");
    标签2 = named(makeLabel(分组框3, "32×32", 60, 69, 42, 18), "标签2");
    标签1->hide();
    标签2->hide();
    iconViews_ = {{16, 图标画板1, 标签1}, {32, 图标画板2, 标签2}};

    分组框1 = named(makeGroup(this, "图标格式", 134, 121, 114, 84), "分组框1");
    单选框1 = named(new QRadioButton(QStringLiteral("单16×16"), 分组框1), "单选框1");
    单选框1->setGeometry(6, 21, 84, 18);
    单选框2 = named(new QRadioButton(QStringLiteral("单32×32"), 分组框1), "单选框2");
    单选框2->setGeometry(6, 39, 84, 18);
    单选框3 = named(new QRadioButton(QStringLiteral("16×16,32×32"), 分组框1), "单选框3");
    单选框3->setGeometry(6, 57, 102, 18);
    单选框1->setChecked(true);

    // Two ideographic spaces in 提取, 编辑 and 退出; four blanks in 清除.
    选择图片 = named(makeButton(this, "选择图片", 260, 13), "选择图片");
    转换 = named(makeButton(this, "提\u3000\u3000取", 260, 42), "转换");
    编辑 = named(makeButton(this, "编\u3000\u3000辑", 260, 71), "编辑");
    保存 = named(makeButton(this, "保存图标", 260, 100), "保存");
    清除 = named(makeButton(this, "清    除", 260, 129), "清除");
    退出 = named(makeButton(this, "退\u3000\u3000出", 260, 175), "退出");

    超文本浏览框1 = named(new HtmlView(this), "超文本浏览框1");
    超文本浏览框1->setGeometry(336, 13, 152, 189);
    超文本浏览框1->setEnabled(false);

    // Outside the client area and hidden: it only carries the welcome text.
    标签3 = named(makeLabel(this, kWelcomeText, 512, 32, 48, 160), "标签3");
    标签3->setWordWrap(true);
    标签3->hide();

    connect(选择图片, &QPushButton::clicked, this, [this] { selectPictures(); });
    connect(转换, &QPushButton::clicked, this, [this] { extractIcon(); });
    connect(编辑, &QPushButton::clicked, this, [this] { openIconEditor(); });
    connect(保存, &QPushButton::clicked, this, [this] { saveIcon(); });
    connect(清除, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(退出, &QPushButton::clicked, this, [] { endProgram(0); });

    // Centred on the screen, frame included.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - 498) / 2 + 3, area.y() + (area.height() - 245) / 2 + 22);
    }
}

// Escape closes the window from any control, like its close box: no control
// of this window takes the key, so it arrives here.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::runCreationHandler() {
    if (showWelcomePageStep) showWelcomePageStep(*this);
    if (applySkinStep) applySkinStep();
    // The surfaces were filled when they were made, before the skin gave the
    // palette its button colour; nothing is drawn on them yet.
    for (SurfaceWidget* surface : {位图画板1, 位图画板2, 图标画板1, 图标画板2}) surface->clear();
    document_.outputIcon = ByteBuffer();
}

QString MainWindow::welcomeText() const {
    return 标签3->text();
}

IconFormat MainWindow::selectedFormat() const {
    if (单选框1->isChecked()) return IconFormat::Single16;
    if (单选框2->isChecked()) return IconFormat::Single32;
    if (单选框3->isChecked()) return IconFormat::Pair;
    return IconFormat::None;
}

void MainWindow::selectPictures() {
    通用对话框1.filter = kPictureFilter;
    通用对话框1.type = FileDialogSettings::Open;
    通用对话框1.defaultExtension.clear();
    const IconFormat format = selectedFormat();
    if (format == IconFormat::None) {
        prompts_.messageBox("请先设置图标格式!", box::kIconExclamation, kCaptionWarning);
        return;
    }
    if (format == IconFormat::Pair) {
        prompts_.messageBox("即将打开欲转换为16x16格式的图像文件。", box::kIconInformation,
                            kCaptionOpenFile);
        if (prompts_.runFileDialog(通用对话框1, this))
            位图画板1->setBackgroundPicture(readWholeFile(通用对话框1.fileName));
        prompts_.messageBox("即将打开欲转换为32x32格式的图像文件。", box::kIconInformation,
                            kCaptionOpenFile);
        if (prompts_.runFileDialog(通用对话框1, this))
            位图画板2->setBackgroundPicture(readWholeFile(通用对话框1.fileName));
        return;
    }
    if (prompts_.runFileDialog(通用对话框1, this))
        位图画板1->setBackgroundPicture(readWholeFile(通用对话框1.fileName));
}

void MainWindow::extractIcon() {
    if (位图画板1->surface().backgroundPicture().empty()) {
        prompts_.messageBox("你还未载入图像文件！", box::kIconExclamation, kCaptionWarning);
        return;
    }
    for (const IconView& view : iconViews_) {
        view.surface->hide();
        view.label->hide();
    }
    const IconFormat format = selectedFormat();
    switch (format) {
        case IconFormat::Single16:
            extract16();
            break;
        case IconFormat::Single32:
            extract32();
            break;
        case IconFormat::Pair:
            extractPair();
            break;
        case IconFormat::None:
            break;
    }
    for (int size : formatSizes(format)) {
        iconView(size).surface->show();
        iconView(size).label->show();
    }
}

const MainWindow::IconView& MainWindow::iconView(int size) const {
    for (const IconView& view : iconViews_)
        if (view.size == size) return view;
    fatalError(kSubscriptOutOfRange, kSubscriptOutOfRangeText);
}

void MainWindow::extract16() {
    document_.takeExtraction(
        pexor::extract16(位图画板1->surface(), 图标画板1->surface(), displayStretchMode()));
    图标画板1->update();
}

void MainWindow::extract32() {
    document_.takeExtraction(
        pexor::extract32(位图画板1->surface(), 图标画板2->surface(), displayStretchMode()));
    图标画板2->update();
}

void MainWindow::extractPair() {
    document_.takeExtraction(pexor::extractPair(位图画板1->surface(), 位图画板2->surface(),
                                                图标画板1->surface(), 图标画板2->surface(),
                                                displayStretchMode()));
    图标画板1->update();
    图标画板2->update();
}

void MainWindow::saveIcon() {
    if (document_.outputIcon.empty()) {
        prompts_.messageBox("输出图标为空，不能被保存！", box::kIconExclamation, kCaptionWarning);
        return;
    }
    通用对话框1.type = FileDialogSettings::Save;
    通用对话框1.filter = kIconFilter;
    通用对话框1.fileName.clear();
    通用对话框1.defaultExtension = "ico";
    bool keepIcon = false;
    if (prompts_.runFileDialog(通用对话框1, this)) {
        const std::string fileName = 通用对话框1.fileName;
        位图画板1->setBackgroundPicture({});
        位图画板2->setBackgroundPicture({});
        图标画板1->clear();
        图标画板2->clear();
        document_.dropPixelBlocks();
        标签1->hide();
        标签2->hide();
        if (fileName.empty()) {
            prompts_.messageBox("文件名称不能为空！", box::kIconExclamation, kCaptionWarning);
        } else if (!replaceFileAtomically(fileName, document_.outputIcon)) {
            // The icon stays so that it can be saved elsewhere.
            prompts_.messageBox("图标文件无法写入，请选择其他位置重新保存。", box::kIconExclamation,
                                kCaptionWarning);
            keepIcon = true;
        }
    }
    if (!keepIcon) document_.outputIcon = ByteBuffer();
}

void MainWindow::clearAll() {
    位图画板1->setBackgroundPicture({});
    位图画板2->setBackgroundPicture({});
    图标画板1->setBackgroundPicture({});
    图标画板1->clear();
    图标画板2->setBackgroundPicture({});
    图标画板2->clear();
    document_.outputIcon = ByteBuffer();
    document_.dropPixelBlocks();
    标签1->hide();
    标签2->hide();
}

void MainWindow::openIconEditor() {
    pexor::openIconEditor(document_, prompts_, *this);
}

void MainWindow::showEditedIcon(int size, const ByteBuffer& icon) {
    iconView(size).surface->setBackgroundPicture(icon);
}

}  // namespace pexor
