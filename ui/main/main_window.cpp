/*
 * Builds the fixed-size start-up window and runs its buttons' commands over the shared icon
 * document: picking pictures into the previews, extracting an icon into the icon views, opening an
 * editor, saving with a read-back check, clearing and quitting. Classic formats are drawn from the
 * preview surfaces. The multi-size format decodes the picked file's bytes again, builds an
 * IconModel, writes it with modernIcon and keeps the model in document_.multiSize. picked_ and
 * unsavedEdits_ carry state between commands: selectPictures sets picked_ while save and clear
 * reset it, and the multi-size editor sets unsavedEdits_, which mayQuit compares with the output
 * icon.
 */
#include "ui/main/main_window.h"

#include <QCloseEvent>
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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/files.h"
#include "base/process.h"
#include "icon/extraction.h"
#include "icon/ico_check.h"
#include "icon/modern_icon.h"
#include "icon/picture_icon.h"
#include "picture/colour.h"
#include "picture/decode.h"
#include "ui/editor/editor_window.h"
#include "ui/editor/multi_size_editor.h"
#include "ui/main/main_window_names.h"
#include "ui/main/window_icon.h"
#include "widgets/accessible_text.h"
#include "widgets/controls.h"
#include "widgets/html_view.h"
#include "widgets/surface_widget.h"

namespace pexor {

const char* const kWelcomeText =
    "欢迎使用Pexor图标提取工具 它能把BMP JPEG GIF ICO CUR PCX PNG TIFF WebP "
    "AVIF和SVG图片转换为16x16或32x32的"
    "Windows图标文件 还可以逐个像素地编辑图标";

namespace {

// The window shows texts of its own where a file fails; why it failed goes
// to standard error, for whoever runs the program from a terminal.
Result<ByteBuffer> readPictureFile(const std::string& path) {
    // On failure the fault's message goes to standard error, and the failed Result is still
    // returned so that a caller can keep the reason.
    Result<ByteBuffer> read = mapWholeFileOrFault(path);
    if (!read.ok())
        std::fprintf(stderr, "pexor: %s: %s\n", path.c_str(), read.fault().message.c_str());
    return read;
}
// The bytes of a read, none where it failed.
ByteBuffer bytesOf(const Result<ByteBuffer>& read) {
    // A failed read gives an empty buffer, the same value that clearAll and saveIcon pass to clear
    // a preview.
    return read.ok() ? read.value() : ByteBuffer();
}
void logWriteFailure(const std::string& path, const Fault& fault) {
    std::fprintf(stderr, "pexor: cannot write %s: %s\n", path.c_str(), fault.message.c_str());
}

constexpr const char* kCaptionWarning = "警告";
constexpr const char* kCaptionOpenFile = "打开文件";
constexpr const char* kIconFilter = "图标文件|*.ico";
constexpr const char* kSavedIconMismatch = "保存的图标文件校验失败，原有文件未被改动，请重新保存。";
constexpr const char* kQuitWithUnsavedEdits = "图标已被编辑但尚未保存，确定要退出吗？";

QString formatCaption(IconFormat format) {
    return QString::fromUtf8(iconFormatRow(format)->caption);
}

QPushButton* makeButton(QWidget* parent, const char* text, int x, int y) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setGeometry(x, y, 66, 24);
    button->setAutoDefault(false);
    nameAfterText(button);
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

// Draws a size of an icon over what the surface shows, blending by its alpha.
void drawOver(Surface& surface, const IconSize& size, int left, int top) {
    for (int y = 0; y < size.side; ++y) {
        for (int x = 0; x < size.side; ++x) {
            const std::uint32_t under = surface.pixel(left + x, top + y);
            // A pixel with its mask set counts as the transparent value 0, whatever colour it
            // stores.
            const std::uint32_t p = size.maskAt(x, y) != 0 ? 0 : size.at(x, y);
            surface.drawPoint(left + x, top + y, colourOfArgb(blendOver(p, under)));
        }
    }
}

SurfaceWidget* makeSurface(QWidget* parent, int x, int y, int w, int h) {
    auto* surface = new SurfaceWidget(parent, w, h);
    surface->move(x, y);
    return surface;
}

QIcon mainWindowIcon() {
    const PictureResult decoded = decodePicture(windowIcon().span());
    // An undecodable window icon gives an empty QIcon.
    if (!decoded.ok()) return {};
    const Picture& p = *decoded.value();
    QImage image(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4,
                 QImage::Format_ARGB32);
    // The QImage only wraps the decoded pixels, which belong to decoded and go away on return.
    // copy() gives the pixmap an image that owns its pixels. The stride is width * 4 for the
    // 32-bit pixels.
    return QIcon(QPixmap::fromImage(image.copy()));
}

}  // namespace

// CustomizeWindowHint turns off the default decorations, so only the listed ones show: title,
// system menu, minimize and close, with no maximize for the fixed-size window.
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
    // The height includes the fourth format row that the multi-size button needs.
    setFixedSize(kMainClientWidth, kMainClientHeightWithMultiSize);

    pictureGroup_ =
        named(makeGroup(this, "图像文件预览", 8, 7, 114, 198), mainWindowNames::pictureGroup);
    firstPicture_ =
        named(makeSurface(pictureGroup_, 15, 18, 84, 84), mainWindowNames::firstPicture);
    secondPicture_ =
        named(makeSurface(pictureGroup_, 15, 105, 84, 84), mainWindowNames::secondPicture);
    firstPicture_->setDropsNonPictures(true);
    secondPicture_->setDropsNonPictures(true);

    iconGroup_ = named(makeGroup(this, "图标效果", 134, 7, 114, 102), mainWindowNames::iconGroup);
    smallIcon_ = named(makeSurface(iconGroup_, 12, 30, 16, 16), mainWindowNames::smallIcon);
    largeIcon_ = named(makeSurface(iconGroup_, 12, 60, 32, 32), mainWindowNames::largeIcon);
    smallIconLabel_ =
        named(makeLabel(iconGroup_, "16×16", 60, 31, 42, 18), mainWindowNames::smallIconLabel);
    largeIconLabel_ =
        named(makeLabel(iconGroup_, "32×32", 60, 69, 42, 18), mainWindowNames::largeIconLabel);
    smallIconLabel_->hide();
    largeIconLabel_->hide();
    // iconView looks sizes up in this list, so every size an extraction shows must have an entry
    // here.
    iconViews_ = {{16, smallIcon_, smallIconLabel_}, {32, largeIcon_, largeIconLabel_}};
    // The surfaces show pictures, not text: their names say what they show.
    firstPicture_->setAccessibleName(QStringLiteral("图像预览1"));
    firstPicture_->setAccessibleDescription(
        QStringLiteral("所选图片；16×16,32×32格式下为16×16的图片"));
    secondPicture_->setAccessibleName(QStringLiteral("图像预览2"));
    secondPicture_->setAccessibleDescription(QStringLiteral("16×16,32×32格式下为32×32的图片"));
    smallIcon_->setAccessibleName(QStringLiteral("16×16图标"));
    largeIcon_->setAccessibleName(QStringLiteral("32×32图标"));

    // Three classic rows fit in 84; the multi-size button adds one more row.
    formatGroup_ = named(makeGroup(this, "图标格式", 134, 121, 114, 84 + kFormatRowHeight),
                         mainWindowNames::formatGroup);
    singleSmallFormat_ = named(new QRadioButton(formatCaption(IconFormat::Single16), formatGroup_),
                               mainWindowNames::singleSmallFormat);
    singleSmallFormat_->setGeometry(6, 21, 84, 18);
    singleLargeFormat_ = named(new QRadioButton(formatCaption(IconFormat::Single32), formatGroup_),
                               mainWindowNames::singleLargeFormat);
    singleLargeFormat_->setGeometry(6, 39, 84, 18);
    pairFormat_ = named(new QRadioButton(formatCaption(IconFormat::Pair), formatGroup_),
                        mainWindowNames::pairFormat);
    pairFormat_->setGeometry(6, 57, 102, 18);
    multiSizeFormat_ = named(new QRadioButton(formatCaption(IconFormat::MultiSize), formatGroup_),
                             mainWindowNames::multiSizeFormat);
    multiSizeFormat_->setGeometry(6, 75, 102, kFormatRowHeight);
    // Single 16 x 16 stays the format until the user picks another.
    singleSmallFormat_->setChecked(true);
    for (QRadioButton* format :
         {singleSmallFormat_, singleLargeFormat_, pairFormat_, multiSizeFormat_})
        nameAfterText(format);

    // Two ideographic spaces in 提取, edit_ and exit_; four blanks in clear_.
    choosePicture_ = named(makeButton(this, mainWindowNames::choosePicture, 260, 13),
                           mainWindowNames::choosePicture);
    extract_ = named(makeButton(this, "提\u3000\u3000取", 260, 42), mainWindowNames::extract);
    edit_ = named(makeButton(this, "编\u3000\u3000辑", 260, 71), mainWindowNames::edit);
    save_ = named(makeButton(this, "保存图标", 260, 100), mainWindowNames::save);
    clear_ = named(makeButton(this, "清    除", 260, 129), mainWindowNames::clear);
    exit_ = named(makeButton(this, "退\u3000\u3000出", 260, 175), mainWindowNames::exit);

    welcomeView_ = named(new HtmlView(this), mainWindowNames::welcomeView);
    welcomeView_->setGeometry(336, 13, 152, 189);
    welcomeView_->setEnabled(false);

    connect(choosePicture_, &QPushButton::clicked, this, [this] { selectPictures(); });
    connect(extract_, &QPushButton::clicked, this, [this] { extractIcon(); });
    connect(edit_, &QPushButton::clicked, this, [this] { openIconEditor(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveIcon(); });
    connect(clear_, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(exit_, &QPushButton::clicked, this, [this] {
        // Exit asks the same question as Escape and the close box before ending the program with
        // code 0.
        if (mayQuit()) endProgram(0);
    });

    // Centred on the screen, frame included.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The move places the frame's corner, while the window is sized by its client area. The
        // offsets 3 and 22 (frame, plus frame and caption) shift the centred outer box to it.
        // Example: an area of 1920 x 1040 at 0,0 gives x = 711 + 3 = 714, and with outerHeight 263
        // gives y = 388 + 22 = 410.
        const QRect area = screen->availableGeometry();
        const int outerHeight = 245 + kFormatRowHeight;
        move(area.x() + (area.width() - 498) / 2 + 3,
             area.y() + (area.height() - outerHeight) / 2 + 22);
    }
}

// Escape closes the window from any control, like its close box: no control
// of this window takes the key, so it arrives here.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // close() reaches closeEvent, so Escape is held back by unsaved edits the same way.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!mayQuit()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool MainWindow::mayQuit() {
    // There is nothing to lose when no edits are pending, or when the output icon has since
    // changed so the edits are no longer what Save would write. Example: edit, then extract a
    // classic format, and the program quits without asking.
    if (unsavedEdits_.empty() || document_.outputIcon != unsavedEdits_) return true;
    return prompts_.messageBox(kQuitWithUnsavedEdits, box::kYesNo | box::kIconQuestion, "Pexor") ==
           box::kResultYes;
}

void MainWindow::runCreationHandler() {
    // Each step is optional; an empty std::function is skipped.
    if (showWelcomePageStep) showWelcomePageStep(*this);
    if (applySkinStep) applySkinStep();
    // The surfaces were filled when they were made, before the skin gave the
    // palette its button colour; nothing is drawn on them yet.
    for (SurfaceWidget* surface : {firstPicture_, secondPicture_, smallIcon_, largeIcon_})
        surface->clear();
    // Leaves the document with no output icon until an extraction.
    document_.dropIcon();
}

QString MainWindow::welcomeText() const {
    return QString::fromUtf8(kWelcomeText);
}

IconFormat MainWindow::selectedFormat() const {
    if (singleSmallFormat_->isChecked()) return IconFormat::Single16;
    if (singleLargeFormat_->isChecked()) return IconFormat::Single32;
    if (pairFormat_->isChecked()) return IconFormat::Pair;
    if (multiSizeFormat_->isChecked()) return IconFormat::MultiSize;
    // Reached only when no format button is checked.
    return IconFormat::None;
}

void MainWindow::selectPictures() {
    // The dialog settings are shared with saveIcon, which sets a save filter and the ico
    // extension, so each field is reset here.
    fileDialog_.filter = pictureFileFilter();
    fileDialog_.type = FileDialogSettings::Open;
    fileDialog_.defaultExtension.clear();
    const IconFormat format = selectedFormat();
    // Each picture dialog below depends on a format being chosen first.
    if (format == IconFormat::None) {
        prompts_.messageBox("请先设置图标格式!", box::kIconExclamation, kCaptionWarning);
        return;
    }
    // Two dialogs in turn: the first fills the first preview and picked_, and the second fills
    // only the second preview. A cancelled dialog leaves its preview as it was.
    if (format == IconFormat::Pair) {
        prompts_.messageBox("即将打开欲转换为16x16格式的图像文件。", box::kIconInformation,
                            kCaptionOpenFile);
        if (prompts_.runFileDialog(fileDialog_, this)) {
            // A failed read is kept too, so that the multi-size extraction can say why it cannot
            // use the file.
            picked_ = readPictureFile(fileDialog_.fileName);
            firstPicture_->setBackgroundPicture(bytesOf(*picked_));
        }
        prompts_.messageBox("即将打开欲转换为32x32格式的图像文件。", box::kIconInformation,
                            kCaptionOpenFile);
        if (prompts_.runFileDialog(fileDialog_, this))
            secondPicture_->setBackgroundPicture(bytesOf(readPictureFile(fileDialog_.fileName)));
        return;
    }
    if (prompts_.runFileDialog(fileDialog_, this)) {
        picked_ = readPictureFile(fileDialog_.fileName);
        firstPicture_->setBackgroundPicture(bytesOf(*picked_));
    }
}

void MainWindow::extractIcon() {
    // Multi-size works from picked_ rather than the preview, so the preview check below does not
    // apply to it.
    if (selectedFormat() == IconFormat::MultiSize) {
        extractMultiSize();
        return;
    }
    // Only the first preview is checked. For the pair format, an empty second preview still
    // extracts.
    if (firstPicture_->surface().backgroundPicture().empty()) {
        prompts_.messageBox("你还未载入图像文件！", box::kIconExclamation, kCaptionWarning);
        return;
    }
    // All views are hidden, then only the format's sizes are shown again.
    for (const IconView& view : iconViews_) {
        view.surface->hide();
        view.label->hide();
    }
    const IconFormat format = selectedFormat();
    extractClassic(format);
    for (int size : formatSizes(format)) {
        iconView(size).surface->show();
        iconView(size).label->show();
    }
}

const MainWindow::IconView& MainWindow::iconView(int size) const {
    for (const IconView& view : iconViews_)
        if (view.size == size) return view;
    // Reached only for a size with no view, which is a broken precondition of every caller.
    fatalError(FatalCode::SubscriptOutOfRange, kSubscriptOutOfRangeText);
}

void MainWindow::extractClassic(IconFormat format) {
    const IconFormatRow* row = iconFormatRow(format);
    // A format with no row, such as None, extracts nothing.
    if (row == nullptr) return;
    // The pair's 16 x 16 from the first picture, its 32 x 32 from the second.
    const Surface* previews[] = {&firstPicture_->surface(), &secondPicture_->surface()};
    std::vector<SideSurface> surfaces;
    for (const IconView& view : iconViews_)
        surfaces.push_back({view.size, &view.surface->surface()});
    document_.takeExtraction(extractFormat(format, previews, surfaces, displayStretchMode()),
                             row->options);
    // Only the sides this format makes are repainted.
    for (int size : row->sides) iconView(size).surface->update();
}

// The multi-size format makes its icon as pexor-ico does by default, from
// the picture file picked for the preview, decoded afresh for 256 (the
// preview decoded it for its own size). A file the preview dropped (empty,
// unreadable, no picture) is refused with its reason.
void MainWindow::extractMultiSize() {
    // picked_ is empty until a dialog picks a file, and again after Save or Clear. A failed read
    // still counts as picked and is reported below.
    if (!picked_) {
        prompts_.messageBox("你还未载入图像文件！", box::kIconExclamation, kCaptionWarning);
        return;
    }
    for (const IconView& view : iconViews_) {
        view.surface->hide();
        view.label->hide();
    }
    const std::span<const int> sides = formatSizes(IconFormat::MultiSize);
    const ByteBuffer chosen = bytesOf(*picked_);
    PictureResult picture =
        picked_->ok() ? iconPictureOf(chosen.span(), sides) : PictureResult(picked_->fault());
    IconModel model = picture.ok() ? iconModelOf(*picture.value(), sides) : IconModel{};
    Result<ByteBuffer> icon = modernIcon(model);
    if (!icon.ok()) {
        // When the picture failed, its fault is named instead of modernIcon's, because the model
        // was left empty by that failure.
        const std::string why = !picture.ok() ? faultText(picture.fault()) : icon.fault().message;
        std::fprintf(stderr, "pexor: %s\n", why.c_str());
        // The views are empty now: the icon of the picture before is no
        // longer the one shown, so it can't be saved or edited either.
        document_.dropIcon();
        document_.multiSize = {};
        prompts_.messageBox("无法从这个文件提取图标：" + why, box::kIconExclamation,
                            kCaptionWarning);
        return;
    }
    // This must come before the move below: takeMultiSizeIcon reads model, which the move into
    // EditedIcon::made empties.
    takeMultiSizeIcon(model, icon.take());
    document_.multiSize =
        EditedIcon::made(std::move(model), picture.ok() ? picture.take() : nullptr);
    showMultiSizeIcon();
}

// The 16 and 32 sizes go into the icon views, over the face colour as the
// desktop would show them.
void MainWindow::showMultiSizeIcon() {
    for (const IconView& view : iconViews_) {
        const IconSize* size = document_.multiSize.model.find(view.size);
        // Sizes the model lacks are skipped, and their views stay as they were.
        if (size == nullptr) continue;
        Surface& surface = view.surface->surface();
        // The background picture is cleared first, so drawOver blends over the colour clear()
        // left, not over an earlier picture.
        surface.setBackgroundPicture({});
        surface.clear();
        drawOver(surface, *size, 0, 0);
        view.surface->update();
        view.surface->show();
        view.label->show();
    }
}

void MainWindow::saveIcon() {
    // Empty before any extraction, and after a clear, a successful save or a failed multi-size
    // extraction.
    if (document_.outputIcon.empty()) {
        prompts_.messageBox("输出图标为空，不能被保存！", box::kIconExclamation, kCaptionWarning);
        return;
    }
    fileDialog_.type = FileDialogSettings::Save;
    fileDialog_.filter = kIconFilter;
    // The file name is cleared so that the dialog does not offer the last picture's name.
    fileDialog_.fileName.clear();
    fileDialog_.defaultExtension = "ico";
    // A cancelled dialog changes nothing: the icon and its edits stay.
    if (!prompts_.runFileDialog(fileDialog_, this)) return;
    const std::string fileName = fileDialog_.fileName;
    bool keepIcon = false;
    // Once the dialog is confirmed, the pictures, the model, the views and the pixel blocks are
    // cleared whatever the outcome. Only the output icon can stay, through keepIcon.
    picked_.reset();
    firstPicture_->setBackgroundPicture({});
    secondPicture_->setBackgroundPicture({});
    document_.multiSize = {};
    smallIcon_->clear();
    largeIcon_->clear();
    document_.dropPixelBlocks();
    smallIconLabel_->hide();
    largeIconLabel_->hide();
    if (fileName.empty()) {
        // An empty name after a confirmed dialog leaves keepIcon false, so the icon is dropped as
        // well.
        prompts_.messageBox("文件名称不能为空！", box::kIconExclamation, kCaptionWarning);
    } else if (const CheckedWrite saved = writeCheckedIcon(fileName); saved.mismatch) {
        // The file read back is not the icon: the earlier file stays,
        // and so does the icon, so that it can be saved again.
        std::fprintf(stderr, "pexor: %s: the saved icon reads back wrong: %s\n", fileName.c_str(),
                     saved.mismatch->message.c_str());
        prompts_.messageBox(kSavedIconMismatch, box::kIconExclamation, kCaptionWarning);
        keepIcon = true;
    } else if (!saved.written.ok()) {
        logWriteFailure(fileName, saved.written.fault());
        // The icon stays so that it can be saved elsewhere.
        prompts_.messageBox("图标文件无法写入，请选择其他位置重新保存。", box::kIconExclamation,
                            kCaptionWarning);
        keepIcon = true;
    }
    // Reached with keepIcon false after a successful write or an empty name.
    if (!keepIcon) document_.dropIcon();
}

MainWindow::CheckedWrite MainWindow::writeCheckedIcon(const std::string& fileName) {
    CheckedWrite result;
    // The check records what differed into result and returns false to refuse the replacement. It
    // compares with document_.icon and document_.options, which the last extraction or
    // takeMultiSizeIcon set.
    const ReadBackCheck sameIcon = [&](const ByteBuffer& readBack) {
        result.mismatch = checkIconFile(readBack.span(), document_.icon, document_.options);
        return !result.mismatch;
    };
    result.written =
        replaceFileAtomically(fileName, document_.outputIcon, Durability::Now, sameIcon);
    return result;
}

// Unlike saveIcon, this also removes the icon views' background pictures and drops the output icon
// unconditionally.
void MainWindow::clearAll() {
    picked_.reset();
    firstPicture_->setBackgroundPicture({});
    document_.multiSize = {};
    secondPicture_->setBackgroundPicture({});
    smallIcon_->setBackgroundPicture({});
    smallIcon_->clear();
    largeIcon_->setBackgroundPicture({});
    largeIcon_->clear();
    document_.dropIcon();
    document_.dropPixelBlocks();
    smallIconLabel_->hide();
    largeIconLabel_->hide();
}

void MainWindow::openIconEditor() {
    if (selectedFormat() == IconFormat::MultiSize) {
        openMultiSizeEditor();
        return;
    }
    pexor::openIconEditor(document_, prompts_, *this);
}

void MainWindow::openMultiSizeEditor() {
    // Editing needs both the written icon and the model it came from.
    if (document_.outputIcon.empty() || document_.multiSize.empty()) {
        prompts_.messageBox("您还未进行提取！", box::kIconExclamation, "Pexor");
        return;
    }
    // A classic extraction since replaced the output icon: edit only what
    // Save would write.
    const Result<ByteBuffer> saved = modernIcon(document_.multiSize.model);
    if (!saved.ok() || document_.outputIcon != saved.value()) {
        prompts_.messageBox("图标格式已更改，请先重新提取再编辑。", box::kIconExclamation, "Pexor");
        return;
    }
    MultiSizeEditor editor(document_.multiSize, prompts_, this);
    // A rejected editor leaves the document as it was.
    if (editor.exec() != QDialog::Accepted) return;
    // Edits of an earlier session, not saved since, stay unsaved.
    const bool edited = !editor.history().isClean() ||
                        (!unsavedEdits_.empty() && document_.outputIcon == unsavedEdits_);
    document_.multiSize = editor.icon();
    Result<ByteBuffer> written = modernIcon(document_.multiSize.model);
    // A failed write leaves an empty output icon, which saveIcon then refuses.
    takeMultiSizeIcon(document_.multiSize.model, written.ok() ? written.take() : ByteBuffer());
    // mayQuit compares these bytes with the output icon to tell whether the edits are still what
    // Save would write.
    if (edited) unsavedEdits_ = document_.outputIcon;
    showMultiSizeIcon();
}

// The document's icon is the model as written, which Save checks the file
// against.
void MainWindow::takeMultiSizeIcon(const IconModel& model, ByteBuffer written) {
    // Save's read-back check compares the file with this icon and these options.
    document_.icon = withAlphaMasks(model);
    document_.options = iconFormatRow(IconFormat::MultiSize)->options;
    document_.outputIcon = std::move(written);
}

void MainWindow::showEditedIcon(int size, const ByteBuffer& icon) {
    // The given bytes become the background picture of that size's view. iconView reports a size
    // without a view through fatalError.
    iconView(size).surface->setBackgroundPicture(icon);
}

}  // namespace pexor
