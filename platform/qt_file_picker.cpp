#include "platform/qt_file_picker.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace {
// Carries the dialog's outcome past its deletion (its own signal would go with it).
class PickRelay : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done(bool accepted);
};
} // namespace

QCoro::Task<std::optional<QString>> QtFilePicker::pickImageFile(QWidget* context) {
    QWidget* owner = context ? context->window() : nullptr;
    QPointer<QFileDialog> dialog = new QFileDialog(
        owner, QStringLiteral("Select Image"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), imageFileFilter());
    dialog->setObjectName(QStringLiteral("imageFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);

    PickRelay relay;
    QObject::connect(dialog.data(), &QDialog::finished, &relay,
                     [&relay](int result) { Q_EMIT relay.done(result == QDialog::Accepted); });
    QObject::connect(dialog.data(), &QObject::destroyed, &relay, [&relay] { Q_EMIT relay.done(false); });
    dialog->open();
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

#include "qt_file_picker.moc"
