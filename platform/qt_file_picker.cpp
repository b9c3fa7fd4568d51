#include "platform/qt_file_picker.h"

#include "platform/qt_file_dialog_run.h"

#include <QFileDialog>
#include <QStandardPaths>

QCoro::Task<std::optional<QString>> QtFilePicker::pickImageFile(QWidget* context) {
    QWidget* owner = context ? context->window() : nullptr;
    auto* dialog = new QFileDialog(owner, QStringLiteral("Select Image"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   imageFileFilter());
    dialog->setObjectName(QStringLiteral("imageFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    return runFileDialog(dialog);
}
