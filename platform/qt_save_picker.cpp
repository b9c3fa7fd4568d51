#include "platform/qt_save_picker.h"

#include "platform/qt_file_dialog_run.h"

#include <QDir>
#include <QFileDialog>

QCoro::Task<std::optional<QString>> QtSavePicker::pickSavePath(SaveRequest request, QWidget* parent) {
    const QString start = request.directory.isEmpty()
                              ? request.suggestedName
                              : QDir(request.directory).filePath(request.suggestedName);
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, request.title, start, request.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return runFileDialog(dialog);
}
