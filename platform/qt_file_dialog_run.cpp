#include "platform/qt_file_dialog_run.h"

#include <QCoroSignal>
#include <QFileDialog>

namespace {
// Carries the dialog's outcome past its deletion (its own signal would go with it).
class PickRelay : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done(bool accepted);
};
} // namespace

QCoro::Task<std::optional<QString>> runFileDialog(QPointer<QFileDialog> dialog) {
    if (!dialog) co_return std::nullopt;
    PickRelay relay;
    QObject::connect(dialog.data(), &QDialog::finished, &relay,
                     [&relay](int result) { Q_EMIT relay.done(result == QDialog::Accepted); });
    QObject::connect(dialog.data(), &QObject::destroyed, &relay, [&relay] { Q_EMIT relay.done(false); });
    dialog->open(); // returns at once; a native dialog may stand in for the widget
    const bool accepted = co_await qCoro(&relay, &PickRelay::done);

    std::optional<QString> picked;
    if (dialog) {
        const QStringList files = dialog->selectedFiles();
        if (accepted && !files.isEmpty() && !files.first().isEmpty()) picked = files.first();
        dialog->disconnect(&relay);
        dialog->deleteLater();
    }
    co_return picked;
}

#include "qt_file_dialog_run.moc"
