#include "platform/qt_save_picker.h"

#include "platform/qt_file_dialog_run.h"

#include <QDir>
#include <QFileDialog>

QCoro::Task<std::optional<QString>> QtSavePicker::pickSavePath(SaveRequest request, QWidget* parent) {
    // A folder that does not exist would leave the dialog in the process's working directory, where
    // Enter would save: make it first, and fall back to the home folder when it cannot be made.
    QString folder = request.directory.isEmpty() ? QDir::homePath() : request.directory;
    if (!QDir().mkpath(folder)) folder = QDir::homePath();
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, request.title,
                                   QDir(folder).filePath(request.suggestedName), request.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return runFileDialog(dialog);
}
