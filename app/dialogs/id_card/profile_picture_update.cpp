#include "dialogs/id_card/profile_picture_update.h"

#include "cloud/storage_client.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "dialogs/id_card/id_card_dialog.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/file_picker.h"
#include "providers/my_auth_provider.h"
#include "widgets/build_toast.h"
#include "widgets/shared_preferance.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <stdexcept>

namespace {

struct ProfilePictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isOpen(const QPointer<IdCardView>& card) {
    return card && card->isOpen();
}

QByteArray readPickedFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ProfilePictureError(("cannot read the chosen file: " + file.errorString()).toStdString());
    return file.readAll();
}

} // namespace

std::optional<QString> profilePictureProblem(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg" && format != "png")
        return QStringLiteral("the chosen file is not a BMP, GIF, JPEG or PNG picture");
    if (reader.read().isNull())
        return QStringLiteral("the chosen picture cannot be read (") + reader.errorString() +
               QLatin1Char(')');
    return std::nullopt;
}

QString profilePictureUserId(const QString& storedNumber, const std::optional<UserModel>& user) {
    if (!storedNumber.isEmpty()) return storedNumber;
    if (user && user->mobileNumber) return *user->mobileNumber;
    if (user && user->id) return *user->id;
    return {};
}

QCoro::Task<> pickAndUpdateProfileImage(QPointer<IdCardView> card, ProfilePictureServices services,
                                        std::optional<UserModel> snapshotUser) {
    try {
        if (!services.filePicker) throw ProfilePictureError("no file picker");
        const std::optional<QString> picked = co_await services.filePicker->pickImageFile(card);
        if (!picked || picked->isEmpty()) co_return;
        const QByteArray bytes = readPickedFile(*picked);
        if (bytes.isEmpty()) co_return;
        if (card) card->setUploading(true);

        // Only a picture goes up: the filter can be bypassed by typing a name.
        if (const std::optional<QString> problem = profilePictureProblem(bytes))
            throw ProfilePictureError(problem->toStdString());

        const QString userId = profilePictureUserId(storedMobileNumber(), snapshotUser);
        if (userId.isEmpty()) {
            if (isOpen(card))
                BuildToast::show(card, QStringLiteral("User ID not found"), QStringLiteral("Error"));
            if (card) card->setUploading(false);
            co_return;
        }

        const QString objectName = StorageClient::profileImageObjectName(userId, Clock::nowMs());
        const Timings& t = Timings::current();
        const StorageClient::ObjectMetadata uploaded = co_await StorageClient::uploadObject(
            objectName, bytes, QStringLiteral("image/jpeg"), t.uploadDeadline);
        // The object is private: its address is asked for with the token the upload gave it.
        const QString url =
            co_await StorageClient::getDownloadUrl(objectName, uploaded.downloadTokens.value(0), t.restRead);
        if (!services.database) throw ProfilePictureError("the document database is not initialised");
        QStringList userDocument{QStringLiteral("users"), userId};
        QVariantMap fields{{QStringLiteral("profileImage"), url}};
        co_await services.database->update(std::move(userDocument), std::move(fields));

        if (isOpen(card)) {
            if (services.auth) services.auth->setProfileImage(url);
            card->showProfilePicture(url);
            BuildToast::show(card, QStringLiteral("Updated successfully!"),
                             QStringLiteral("Profile Picture"));
        }
    } catch (const std::exception& e) {
        const QString error = errorText(e);
        logLine(QStringLiteral("Profile image update error: ") + error);
        if (isOpen(card))
            BuildToast::show(card, QStringLiteral("Failed to update profile picture: ") + error,
                             QStringLiteral("Error"));
    }
    if (card) card->setUploading(false);
}
