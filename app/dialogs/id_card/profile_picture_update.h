#pragma once

#include "models/user_model.h"
#include "platform/cloud/reply_limits.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class FilePicker;
class FirestoreKit;
class IdCardView;
class MyAuthProvider;

// What a profile picture change works with. The stores and the kit live for the whole process.
struct ProfilePictureServices {
    FilePicker* filePicker = nullptr;
    FirestoreKit* database = nullptr;
    QPointer<MyAuthProvider> auth; // the current user record learns the new picture
};

// The largest picture file taken: what the card's fetch reads back at most.
inline constexpr qint64 profilePictureMaxBytes = reply_limits::picture;
// The card's circle on a dense screen: a picture is tried at this size before it goes up.
inline constexpr QSize profilePictureShownSize{176, 176};

// Why `bytes` cannot be a profile picture, naming the bound it breaks: they must be a BMP, GIF, JPEG or
// PNG picture within the size and pixel bounds, that decodes at the card's size. Nothing when they can.
// Reads the header first and decodes only at the shown size; safe on any thread.
std::optional<QString> profilePictureProblem(const QByteArray& bytes);

// A picked file's bytes, or why they cannot be a profile picture (empty bytes and no problem: an empty
// file).
struct PickedPicture {
    QByteArray bytes;
    std::optional<QString> problem;
};

// Checks the picked file before reading it (a regular file within profilePictureMaxBytes), reads it and
// checks its picture, all on a worker.
QCoro::Task<PickedPicture> readPickedPicture(QString path);

// The id the picture is stored under: the stored mobile number, else the card's user's mobile number,
// else its id; empty when there is none.
QString profilePictureUserId(const QString& storedNumber, const std::optional<UserModel>& user);

// `pickAndUpdateProfileImage`: pick a picture, upload it unchanged as profile_images/<id>_<ms>.jpg
// (image/jpeg), take its download URL and set users/<id>.profileImage to it. The upload and the update
// complete even when the card closes meanwhile; only the card's own changes and the toasts are dropped
// then. Never throws.
QCoro::Task<> pickAndUpdateProfileImage(QPointer<IdCardView> card, ProfilePictureServices services,
                                        std::optional<UserModel> snapshotUser);
