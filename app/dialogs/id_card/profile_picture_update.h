#pragma once

#include "models/user_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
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

// Why `bytes` cannot be a profile picture (they must decode as a BMP, GIF, JPEG or PNG picture), or
// nothing when they can.
std::optional<QString> profilePictureProblem(const QByteArray& bytes);

// The id the picture is stored under: the stored mobile number, else the card's user's mobile number,
// else its id; empty when there is none.
QString profilePictureUserId(const QString& storedNumber, const std::optional<UserModel>& user);

// `pickAndUpdateProfileImage`: pick a picture, upload it unchanged as profile_images/<id>_<ms>.jpg
// (image/jpeg), take its download URL and set users/<id>.profileImage to it. The upload and the update
// complete even when the card closes meanwhile; only the card's own changes and the toasts are dropped
// then. Never throws.
QCoro::Task<> pickAndUpdateProfileImage(QPointer<IdCardView> card, ProfilePictureServices services,
                                        std::optional<UserModel> snapshotUser);
