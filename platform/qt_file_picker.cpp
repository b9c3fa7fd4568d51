/*
 * Opens an image file dialog and completes with the chosen path. The start folder is the pictures
 * folder or the home folder, checked as a real directory.
 */
#include "platform/qt_file_picker.h"

#include "platform/qt_file_dialog_run.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

QString imagePickerStartFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // A folder that does not exist would be taken for a file name and pre-filled in the name field.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

QCoro::Task<std::optional<QString>> QtFilePicker::pickImageFile(QWidget* context) {
    // The dialog is parented to the context's top-level window. With no context it has no parent
    // and becomes application-modal below.
    QWidget* owner = context ? context->window() : nullptr;
    auto* dialog = new QFileDialog(owner, QStringLiteral("Select Image"), QString(), imageFileFilter());
    dialog->setObjectName(QStringLiteral("imageFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(imagePickerStartFolder());
    dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    // The dialog now belongs to runFileDialog, which deletes it once it completes.
    return runFileDialog(dialog);
}
