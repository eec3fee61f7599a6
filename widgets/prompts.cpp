/*
 * Turns numeric message-box flags and description|pattern file filters into Qt's QMessageBox and
 * QFileDialog settings, and maps the clicked Qt button back to a number. The flags' low four bits
 * choose the buttons and the high four bits choose the icon. qtNameFilters rewrites a filter into
 * a ';;'-joined text, which runFileDialog splits again into Qt name filters.
 */
#include "widgets/prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "picture/formats.h"

namespace pexor {
namespace {

QMessageBox::Icon iconOf(int flags) {
    // With flags 36 (kYesNo 4 plus kIconQuestion 32), 36 & 0xF0 is 32, which gives a question
    // icon; a high-nibble value not listed gives no icon.
    switch (flags & 0xF0) {
        case box::kIconError:
            return QMessageBox::Critical;
        case box::kIconQuestion:
            return QMessageBox::Question;
        case box::kIconExclamation:
            return QMessageBox::Warning;
        case box::kIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons buttonsOf(int flags) {
    // With flags 36, 36 & 0x0F is 4, which gives Yes and No; a low-nibble value not listed, kOk
    // included, gives OK alone.
    switch (flags & 0x0F) {
        case box::kOkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case 2:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case box::kYesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case box::kYesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case 5:
            return QMessageBox::Retry | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

int resultOf(int button) {
    // exec returns the standard button that was clicked; a button not listed here, OK among them,
    // maps to kResultOk.
    switch (button) {
        case QMessageBox::Cancel:
            return box::kResultCancel;
        case QMessageBox::Abort:
            return 2;
        case QMessageBox::Retry:
            return 3;
        case QMessageBox::Ignore:
            return 4;
        case QMessageBox::Yes:
            return box::kResultYes;
        case QMessageBox::No:
            return box::kResultNo;
        default:
            return box::kResultOk;
    }
}

}  // namespace

std::string pictureFileFilter() {
    return "图像文件|" + pictureFilePatterns() + "|所有文件(*.*)|*.*";
}

std::string qtNameFilters(const std::string& filter) {
    const QStringList items = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    // Items pair up as description, then patterns. For "A|*.bmp;*.jpg|B|*.*" this gives "A (*.bmp
    // *.jpg)" and "B (*)". A last item with no partner is dropped.
    for (int i = 0; i + 1 < items.size(); i += 2) {
        QStringList patterns = items[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file, with or without an extension.
        for (QString& p : patterns)
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        out << items[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;")).toStdString();
}

int QtPrompts::messageBox(const std::string& text, int flags, const std::string& caption) {
    QMessageBox box(iconOf(flags), QString::fromStdString(caption), QString::fromStdString(text),
                    buttonsOf(flags));
    // Task-modal: no owner, and the application's windows wait for it.
    box.setWindowModality(Qt::ApplicationModal);
    return resultOf(box.exec());
}

bool QtPrompts::runFileDialog(FileDialogSettings& settings, QWidget* owner) {
    QFileDialog dialog(owner);
    const bool save = settings.type == FileDialogSettings::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open takes an existing file only; save asks before replacing a file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(
        QString::fromStdString(qtNameFilters(settings.filter)).split(QStringLiteral(";;")));
    if (!settings.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(settings.defaultExtension));
    if (!settings.fileName.empty()) dialog.selectFile(QString::fromStdString(settings.fileName));
    // On cancel or an empty selection, false is returned and settings.fileName keeps its old
    // value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    // Only the first path is kept; both file modes used here let the user choose a single file.
    settings.fileName = dialog.selectedFiles().first().toStdString();
    // The dialog may change the current directory, as the original one did.
    QDir::setCurrent(QFileInfo(dialog.selectedFiles().first()).absolutePath());
    return true;
}

}  // namespace pexor
