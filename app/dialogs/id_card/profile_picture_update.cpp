/*
 * Checks a picked picture file, uploads it to cloud storage and records its download URL on the
 * user's document, reporting progress through the card. pickAndUpdateProfileImage runs the steps
 * in order: pick; read and check on a worker through readPickedPicture, checkAndRead and
 * profilePictureProblem; resolve the user id; upload; fetch the URL; update the database; then
 * update the auth provider and the card. Every failure ends as an exception caught at the end,
 * where it is logged and toasted. The card is held by a QPointer and tested with isOpen before
 * each visible change, so a closed or deleted card only loses the feedback.
 */
#include "dialogs/id_card/profile_picture_update.h"

#include "cloud/storage_client.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "dialogs/id_card/id_card_dialog.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/cloud/reply_limits.h"
#include "platform/file_picker.h"
#include "providers/my_auth_provider.h"
#include "widgets/build_toast.h"
#include "widgets/picture_decode.h"
#include "widgets/shared_preferance.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {

struct ProfilePictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A card that was deleted, or whose dialog has closed, counts as not open.
bool isOpen(const QPointer<IdCardView>& card) {
    return card && card->isOpen();
}

// "more than the 20 MiB a profile picture may have"
QString beyondTheBound() {
    return QStringLiteral("more than the %1 MiB a profile picture may have")
        .arg(profilePictureMaxBytes / reply_limits::MiB);
}

// Runs on a worker. Only a regular file within the bound is opened, so a FIFO or a device never blocks
// and a huge file is never read.
PickedPicture checkAndRead(const QString& path) {
    // The cheap checks come first (existence, regular file, then size), and only then is the file
    // opened.
    const QFileInfo info(path);
    if (!info.exists()) return {{}, QStringLiteral("cannot read the chosen file: it does not exist")};
    if (!info.isFile()) return {{}, QStringLiteral("the chosen file is not a regular file")};
    if (info.size() > profilePictureMaxBytes)
        return {{},
                QStringLiteral("the chosen file is %1 MiB, ")
                        .arg(double(info.size()) / double(reply_limits::MiB), 0, 'f', 1) +
                    beyondTheBound()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("cannot read the chosen file: ") + file.errorString()};
    PickedPicture picked;
    // Reading one byte past the bound lets profilePictureProblem catch a file that grew beyond it
    // after the size check.
    picked.bytes = file.read(profilePictureMaxBytes + 1); // a file that grew meanwhile is still bounded
    // An empty file comes back with no bytes and no problem, which the caller treats as nothing to
    // do.
    if (!picked.bytes.isEmpty()) picked.problem = profilePictureProblem(picked.bytes);
    return picked;
}

} // namespace

QCoro::Task<PickedPicture> readPickedPicture(QString path) {
    co_return co_await QtConcurrent::run(checkAndRead, path);
}

std::optional<QString> profilePictureProblem(const QByteArray& bytes) {
    if (bytes.size() > profilePictureMaxBytes)
        return QStringLiteral("the chosen file is ") + beyondTheBound();
    // The header is read first, so a wrong format or broken pixel bounds is found without a full
    // decode.
    const PictureHeader header = readPictureHeader(bytes);
    const QByteArray& format = header.format;
    if (format != "bmp" && format != "gif" && format != "jpeg" && format != "jpg" && format != "png")
        return QStringLiteral("the chosen file is not a BMP, GIF, JPEG or PNG picture");
    if (header.problem) return QStringLiteral("the chosen picture is ") + *header.problem;
    // What the card and the main view will decode, so what is taken always shows.
    if (decodePicture(bytes, profilePictureShownSize, PictureFit::Cover).isNull())
        return QStringLiteral("the chosen picture cannot be read");
    return std::nullopt;
}

QString profilePictureUserId(const QString& storedNumber, const std::optional<UserModel>& user) {
    // An empty stored number falls through to the user's mobile number, and then to the user's id.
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
        // A cancelled pick, or an empty path, ends quietly with nothing changed.
        if (!picked || picked->isEmpty()) co_return;
        // The file is checked, read and its picture tried off the UI thread.
        const PickedPicture file = co_await readPickedPicture(*picked);
        const QByteArray& bytes = file.bytes;
        // An empty file with no problem ends here before the spinner starts, so it needs no reset.
        if (bytes.isEmpty() && !file.problem) co_return;
        // The spinner also starts for a file that has a problem. The throw below then passes
        // through the catch, and the final setUploading(false) clears the spinner.
        if (card && !bytes.isEmpty()) card->setUploading(true);

        // Only a picture the card can show goes up: the filter can be bypassed by typing a name.
        if (file.problem) throw ProfilePictureError(file.problem->toStdString());

        const QString userId = profilePictureUserId(storedMobileNumber(), snapshotUser);
        // This early return resets the spinner itself, because co_return skips the reset after the
        // catch.
        if (userId.isEmpty()) {
            if (isOpen(card))
                BuildToast::show(card, QStringLiteral("User ID not found"), QStringLiteral("Error"));
            if (card) card->setUploading(false);
            co_return;
        }

        const QString objectName = StorageClient::profileImageObjectName(userId, Clock::nowMs());
        const Timings& t = Timings::current();
        co_await StorageClient::uploadObject(objectName, bytes, QStringLiteral("image/jpeg"),
                                             t.uploadDeadline);
        const QString url = co_await StorageClient::getDownloadUrl(objectName, t.restRead);
        if (!services.database) throw ProfilePictureError("the document database is not initialised");
        QStringList userDocument{QStringLiteral("users"), userId};
        QVariantMap fields{{QStringLiteral("profileImage"), url}};
        // The database write happens whether or not the card is still open. Only the steps below
        // depend on the card.
        co_await services.database->update(std::move(userDocument), std::move(fields));

        // The auth provider and the card learn the new URL only while the card is open. The stored
        // document already holds the URL either way.
        if (isOpen(card)) {
            if (services.auth) services.auth->setProfileImage(url);
            card->showProfilePicture(url);
            BuildToast::show(card, QStringLiteral("Updated successfully!"),
                             QStringLiteral("Profile Picture"));
        }
    } catch (const std::exception& e) {
        // Any exception thrown by a step above, including a failed upload or update, ends here. It
        // is logged every time and toasted only on an open card.
        const QString error = errorText(e);
        logLine(QStringLiteral("Profile image update error: ") + error);
        if (isOpen(card))
            BuildToast::show(card, QStringLiteral("Failed to update profile picture: ") + error,
                             QStringLiteral("Error"));
    }
    // Runs after success and after any caught failure. It clears the spinner on a card that still
    // exists, even one whose dialog has closed.
    if (card) card->setUploading(false);
}
