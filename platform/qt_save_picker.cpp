#include "platform/qt_save_picker.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace {

// Carries the dialog's outcome, also when the dialog goes away with its parent window.
class PickRelay : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done(bool accepted);
};

} // namespace

QCoro::Task<std::optional<QString>> QtSavePicker::pickSavePath(SaveRequest request, QWidget* parent) {
    const QString start = request.directory.isEmpty()
                              ? request.suggestedName
                              : QDir(request.directory).filePath(request.suggestedName);
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent ? parent->window() : nullptr, request.title, start, request.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    PickRelay relay;
    QObject::connect(dialog.data(), &QFileDialog::finished, &relay,
                     [&relay](int result) { Q_EMIT relay.done(result == QDialog::Accepted); });
    QObject::connect(dialog.data(), &QObject::destroyed, &relay, [&relay] { Q_EMIT relay.done(false); });
    dialog->open(); // returns at once; a native dialog may stand in for the widget
    const bool accepted = co_await qCoro(&relay, &PickRelay::done);
    std::optional<QString> path;
    if (dialog) {
        const QStringList files = dialog->selectedFiles();
        if (accepted && !files.isEmpty()) path = files.first();
        dialog->deleteLater();
    }
    co_return path;
}

#include "qt_save_picker.moc"
