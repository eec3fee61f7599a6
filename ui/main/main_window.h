#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "icon/document.h"
#include "icon/window_formats.h"
#include "ui/editor/editor_host.h"
#include "widgets/prompts.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pexor {

class HtmlView;
class SurfaceWidget;

// Frame the window's outer size of 498 x 245 assumes: a fixed single frame
// of 3 pixels and a caption of 19, the classic desktop metrics. The client
// area is then 492 x 220 and holds every control at its place.
inline constexpr int kMainClientWidth = 498 - 2 * 3;
inline constexpr int kMainClientHeight = 245 - 2 * 3 - 19;
// The multi-size format's radio button is a fourth row of the format group:
// the group and the window grow by one row.
inline constexpr int kFormatRowHeight = 18;
inline constexpr int kMainClientHeightWithMultiSize = kMainClientHeight + kFormatRowHeight;

// The start-up window: previews, the icon surfaces, the format buttons and
// the commands, over the icon document. Controls are its own; they carry
// their form names as object names.
class MainWindow : public QWidget, public EditorHost {
    Q_OBJECT
public:
    MainWindow(IconDocument& document, Prompts& prompts);
    ~MainWindow() override;

    // Steps of the creation handler that other subsystems supply: the
    // read-aloud page, then the skin.
    std::function<void(MainWindow&)> showWelcomePageStep;
    std::function<void()> applySkinStep;
    // The creation handler: welcome page, skin, then an empty output icon.
    void runCreationHandler();

    IconFormat selectedFormat() const;

    // What the editor asks of this window.
    IconFormat format() const override { return selectedFormat(); }
    void showEditedIcon(int size, const ByteBuffer& icon) override;

    // Commands of the buttons.
    void selectPictures();
    void extractIcon();
    // Draws a classic format's sides from the previews onto the icon views.
    void extractClassic(IconFormat format);
    // The three classic formats' extractions by their names.
    void extract16() { extractClassic(IconFormat::Single16); }
    void extract32() { extractClassic(IconFormat::Single32); }
    void extractPair() { extractClassic(IconFormat::Pair); }
    void extractMultiSize();
    void saveIcon();
    void clearAll();
    void openIconEditor();
    void openMultiSizeEditor();
    // Whether the program may end: with an edited multi-size icon that was
    // never saved, only once the user agrees to lose the edits. 退出, Esc
    // and the title bar's close ask it.
    bool mayQuit();

    IconDocument& document() { return document_; }
    Prompts& prompts() { return prompts_; }
    FileDialogSettings& dialogSettings() { return fileDialog_; }
    // The welcome page's text, and the view it
    // is shown in.
    QString welcomeText() const;
    HtmlView& htmlView() { return *welcomeView_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // Writes the output icon to the file through a temporary one that is read
    // back through the ICO reader and compared with the icon size by size;
    // only an icon that reads back whole takes the file's place.
    struct CheckedWrite {
        Check written;                  // or why the file wasn't written
        std::optional<Fault> mismatch;  // what differed, when the check refused
    };
    CheckedWrite writeCheckedIcon(const std::string& fileName);
    // Makes the multi-size model, as written to these bytes, the icon.
    void takeMultiSizeIcon(const IconModel& model, ByteBuffer written);
    // Where the window shows the icon of one size: its drawing surface and
    // the label beside it.
    struct IconView {
        int size = 0;
        SurfaceWidget* surface = nullptr;
        QLabel* label = nullptr;
    };
    // The view of a size; every size an extraction makes has one.
    const IconView& iconView(int size) const;
    // Shows the sizes of the multi-size icon that have a view.
    void showMultiSizeIcon();

    IconDocument& document_;
    Prompts& prompts_;
    FileDialogSettings fileDialog_;
    // The file picked last for the first preview: its bytes, or why it
    // couldn't be read. The preview drops what isn't a picture; the
    // multi-size extraction still says why it can't use it.
    std::optional<Result<ByteBuffer>> picked_;
    // The output icon as the multi-size editor left it, while it holds edits
    // no file has: empty once saved, and unequal once something else took
    // the output icon's place.
    ByteBuffer unsavedEdits_;

    QGroupBox* pictureGroup_;
    SurfaceWidget* firstPicture_;
    SurfaceWidget* secondPicture_;
    QGroupBox* iconGroup_;
    SurfaceWidget* smallIcon_;
    SurfaceWidget* largeIcon_;
    QLabel* smallIconLabel_;
    QLabel* largeIconLabel_;
    QGroupBox* formatGroup_;
    QRadioButton* singleSmallFormat_;
    QRadioButton* singleLargeFormat_;
    QRadioButton* pairFormat_;
    QRadioButton* multiSizeFormat_;
    QPushButton* choosePicture_;
    QPushButton* extract_;
    QPushButton* edit_;
    QPushButton* save_;
    QPushButton* clear_;
    QPushButton* exit_;
    HtmlView* welcomeView_;
    std::vector<IconView> iconViews_;
};

// The welcome text the page reads aloud: names the tool and says what
// it does, in characters that GB2312 holds.
extern const char* const kWelcomeText;

}  // namespace pexor
