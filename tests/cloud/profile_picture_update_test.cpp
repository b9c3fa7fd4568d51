#include "cloud/home_fixture.h"

#include "dialogs/id_card/id_card_dialog.h"
#include "screens/home_screen/avatar.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/user_card.h"
#include "settings.h"
#include "support/picture_bytes.h"
#include "widgets/line_icons.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace home_testing;

namespace {

const QString bucket = QStringLiteral("pelmora-dev.appspot.com");

QByteArray pngBytes() {
    return encodedPicture(QSize(12, 10), Qt::darkMagenta, "PNG");
}

QString objectName() {
    return QStringLiteral("profile_images/%1_%2.jpg").arg(employee).arg(mondayMorning());
}

class ProfilePictureTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        BuildToast::setDurationForTests(std::chrono::minutes(1));
    }

    void TearDown() override {
        BuildToast::setDurationForTests(std::chrono::seconds(5));
        HomeTest::TearDown();
    }

    // A file the picker answers with.
    QString pickedFile(const QByteArray& bytes, const QString& name = QStringLiteral("me.png")) {
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The main screen's "Profile & ID" action, pressed where a user presses it.
    IdCardView* openCard(HomeScreen* screen) {
        for (QuickActionButton* b : screen->sessionCard()->quickActions())
            if (b->objectName() == QLatin1String("profileAction")) QTest::mouseClick(b, Qt::LeftButton);
        OverlayDialog* d = dialog(QStringLiteral("companyAndIdCardDialog"));
        return d ? d->findChild<IdCardView*>() : nullptr;
    }

    void pressPicture(IdCardView* card) { QTest::mouseClick(card->pictureButton(), Qt::LeftButton); }

    void dismissToasts() {
        for (QWidget* t : BuildToast::openToasts(app.get()))
            BuildToast::undoButton(t)->click();
    }

    int storageUploads() const { return requestCount("POST", QStringLiteral("^/v0/b/")); }
    int userPatches() const { return requestCount("PATCH", QStringLiteral("/documents/users/")); }
};

} // namespace

TEST_F(ProfilePictureTest, APickedPictureIsStoredUnchangedAndBecomesTheProfileImage) {
    HomeScreen* screen = openHome();
    IdCardView* card = openCard(screen);
    ASSERT_NE(card, nullptr);
    const QByteArray png = pngBytes();
    fakes.filePicker.answer = pickedFile(png);
    int notifications = 0;
    QObject::connect(&auth(), &MyAuthProvider::changed, card, [&] { ++notifications; });
    // The upload waits a moment, so the card can be seen busy.
    DevCloud::Fault slow;
    slow.delayMs = 150;
    cloud->injectFault("POST", QStringLiteral("^/v0/b/"), slow);

    pressPicture(card);
    ASSERT_TRUE(waitUntil([&] { return card->isPictureUploading(); }));
    EXPECT_FALSE(card->pictureButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));

    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts()[0].message, QStringLiteral("Updated successfully!"));
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Profile Picture"));
    EXPECT_EQ(toasts()[0].accent, toastBlue);
    EXPECT_FALSE(card->isPictureUploading());
    EXPECT_TRUE(card->pictureButton()->isEnabled());

    // The object: the picked bytes under a .jpg name, typed as JPEG.
    EXPECT_EQ(cloud->storageObjectNames(bucket), QStringList{objectName()});
    const auto stored = cloud->storageObject(bucket, objectName());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, png);
    EXPECT_EQ(stored->contentType, QStringLiteral("image/jpeg"));

    // Only that field of the existing document changed.
    const auto patches = cloud->requests("PATCH", QStringLiteral("/documents/users/"));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].decodedPath(),
              QStringLiteral("/v1/projects/pelmora-dev/databases/(default)/documents/users/") + employee);
    EXPECT_EQ(patches[0].query.allQueryItemValues(QStringLiteral("updateMask.fieldPaths")),
              QStringList{QStringLiteral("profileImage")});
    EXPECT_EQ(patches[0].query.queryItemValue(QStringLiteral("currentDocument.exists")),
              QStringLiteral("true"));
    const QString url = cloud->storageRestBase() + QStringLiteral("b/") + bucket + QStringLiteral("/o/") +
                        QString::fromLatin1(QUrl::toPercentEncoding(objectName())) +
                        QStringLiteral("?alt=media&token=") + stored->downloadToken;
    EXPECT_EQ(
        QJsonDocument::fromJson(patches[0].body).object(),
        QJsonObject({{QStringLiteral("fields"), QJsonObject{{QStringLiteral("profileImage"), str(url)}}}}));
    const auto user = cloud->documentFields(QStringLiteral("users/") + employee);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->value(QStringLiteral("profileImage")).toObject(), str(url));
    EXPECT_EQ(user->value(QStringLiteral("name")).toObject(), str(QStringLiteral("asha verma")));

    // The store heard of it, so the main view shows the new picture; so does the card.
    EXPECT_EQ(auth().user()->profileImage, url);
    EXPECT_GE(notifications, 1);
    EXPECT_EQ(screen->userCard()->avatar()->pictureUrl(), url);
    EXPECT_EQ(card->pictureButton()->pictureUrl(), url);
    EXPECT_TRUE(waitUntil(
        [&] { return card->pictureButton()->pictureState() == ProfilePictureButton::Picture::Shown; }));
}

TEST_F(ProfilePictureTest, FailuresAreToldAndLeaveTheRecordAlone) {
    const struct {
        const char* name;
        std::optional<QByteArray> file; // none: the picker is cancelled
        bool removeUser;
        QString toast; // empty: none
        int uploads;
    } cases[] = {
        {"cancelled", std::nullopt, false, QString(), 0},
        {"empty file", QByteArray(), false, QString(), 0},
        {"not a picture", QByteArray("%PDF-1.7 not a picture"), false,
         QStringLiteral(
             "Failed to update profile picture: the chosen file is not a BMP, GIF, JPEG or PNG picture"),
         0},
        {"larger than the card's fetch reads", paddedTo(pngBytes(), 32 * 1024 * 1024), false,
         QStringLiteral("Failed to update profile picture: the chosen file is 32.0 MiB, more than the 20 MiB "
                        "a profile picture may have"),
         0},
        {"more pixels than the card decodes", pictureDeclaring(QSize(20000, 20000), "PNG"), false,
         QStringLiteral("Failed to update profile picture: the chosen picture is 20000 × 20000 pixels, more "
                        "than the 25 megapixels a PNG picture may have"),
         0},
        {"no user document", pngBytes(), true,
         QStringLiteral("Failed to update profile picture: HTTP 404: No document to update: "
                        "projects/pelmora-dev/databases/(default)/documents/users/9876543210"),
         1},
    };
    HomeScreen* screen = openHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->putDocument(QStringLiteral("users/") + employee, userDocument());
        run(auth().mGetUser(employee));
        const std::optional<QString> before = auth().user()->profileImage;
        cloud->clearRequests();
        IdCardView* card = openCard(screen);
        ASSERT_NE(card, nullptr);
        fakes.filePicker.answer = c.file ? std::optional(pickedFile(*c.file)) : std::nullopt;
        if (c.removeUser) cloud->removeDocument(QStringLiteral("users/") + employee);
        const int picks = fakes.filePicker.callCount;

        pressPicture(card);
        ASSERT_TRUE(waitUntil([&] { return fakes.filePicker.callCount == picks + 1; }));
        if (!c.toast.isEmpty()) ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
        settle();

        QStringList shown;
        for (const SeenToast& t : toasts())
            shown << t.title + QStringLiteral(": ") + t.message;
        EXPECT_EQ(shown,
                  c.toast.isEmpty() ? QStringList() : QStringList{QStringLiteral("Error: ") + c.toast});
        EXPECT_EQ(storageUploads(), c.uploads);
        EXPECT_FALSE(card->isPictureUploading());
        EXPECT_EQ(auth().user()->profileImage, before);
        // A failed update never creates the user document.
        EXPECT_EQ(cloud->documentFields(QStringLiteral("users/") + employee).has_value(), !c.removeUser);
        if (c.removeUser) {
            EXPECT_EQ(log.count(QStringLiteral("Profile image update error: HTTP 404")), 1);
        }

        dialog(QStringLiteral("companyAndIdCardDialog"))->finish();
        dismissToasts();
        settle();
    }
}

TEST_F(ProfilePictureTest, ClosingTheCardDuringTheUploadKeepsTheCloudChangeAndDropsTheRest) {
    HomeScreen* screen = openHome();
    IdCardView* card = openCard(screen);
    ASSERT_NE(card, nullptr);
    fakes.filePicker.answer = pickedFile(pngBytes());
    DevCloud::Fault slow;
    slow.delayMs = 300;
    cloud->injectFault("POST", QStringLiteral("^/v0/b/"), slow);

    pressPicture(card);
    ASSERT_TRUE(waitUntil([&] { return storageUploads() == 1; }));
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("companyAndIdCardDialog")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return userPatches() == 1; }));
    settle();

    const auto user = cloud->documentFields(QStringLiteral("users/") + employee);
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->value(QStringLiteral("profileImage"))
                    .toObject()
                    .value(QStringLiteral("stringValue"))
                    .toString()
                    .contains(QStringLiteral("alt=media&token=")));
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(auth().user()->profileImage);
}

TEST_F(ProfilePictureTest, TheUserIdMustExistAndBeOneSafeName) {
    const struct {
        const char* name;
        std::optional<QString> recordNumber;
        QString toast;
    } cases[] = {
        {"no id anywhere", std::nullopt, QStringLiteral("Error: User ID not found")},
        {"an id that is a path", QStringLiteral("../admin"),
         QStringLiteral("Error: Failed to update profile picture: the user id cannot name a stored picture")},
    };
    HomeScreen* screen = openHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject document = userDocument();
        document.remove(QStringLiteral("mobileNumber"));
        if (c.recordNumber) document.insert(QStringLiteral("mobileNumber"), str(*c.recordNumber));
        pollUser(document);
        preferenceStore()->clear(); // no stored number: the record's own values are used
        cloud->clearRequests();
        IdCardView* card = openCard(screen);
        ASSERT_NE(card, nullptr);
        fakes.filePicker.answer = pickedFile(pngBytes());

        pressPicture(card);
        ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
        settle();
        ASSERT_EQ(toasts().size(), 1);
        EXPECT_EQ(toasts()[0].title + QStringLiteral(": ") + toasts()[0].message, c.toast);
        EXPECT_EQ(storageUploads(), 0);
        EXPECT_EQ(userPatches(), 0);
        EXPECT_FALSE(card->isPictureUploading());

        dialog(QStringLiteral("companyAndIdCardDialog"))->finish();
        dismissToasts();
        preferenceStore()->setString(mobileNumberKey, employee);
        settle();
    }
}

// A phone photo is taken, and shows both on the card and in the main view, each decoded at its own size.
TEST_F(ProfilePictureTest, APhonePhotoIsTakenAndShownAtTheSizeOfEachPlace) {
    HomeScreen* screen = openHome();
    IdCardView* card = openCard(screen);
    ASSERT_NE(card, nullptr);
    fakes.filePicker.answer =
        pickedFile(pictureDeclaring(QSize(8064, 6048), "JPEG"), QStringLiteral("phone.jpg"));

    pressPicture(card);
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts()[0].message, QStringLiteral("Updated successfully!"));
    EXPECT_EQ(storageUploads(), 1);
    ASSERT_TRUE(waitUntil(
        [&] { return card->pictureButton()->pictureState() == ProfilePictureButton::Picture::Shown; }));
    Avatar* avatar = screen->userCard()->avatar();
    ASSERT_TRUE(waitUntil([&] { return !avatar->pictureSize().isEmpty(); }));
    const QSize disc = avatar->size() * avatar->devicePixelRatioF();
    EXPECT_EQ(qMin(avatar->pictureSize().width(), avatar->pictureSize().height()),
              qMin(disc.width(), disc.height()));
}

// Only a regular file within the bound is opened: a FIFO, a folder or a huge file is refused before any
// read, so nothing waits on it.
TEST_F(ProfilePictureTest, APickedFileIsCheckedBeforeItIsRead) {
    const QString fifo = home.filePath(QStringLiteral("fifo.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = home.filePath(QStringLiteral("album.jpg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString huge = home.filePath(QStringLiteral("huge.jpg"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(1536LL * 1024 * 1024)); // sparse: nothing is written
    }
    // Were the FIFO opened for reading, this writer would let the open return (with nothing in it), so a
    // wrong program ends the case instead of hanging.
    std::atomic_bool finished = false;
    std::thread writer([&] {
        while (!finished) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const struct {
        const char* name;
        QString path;
        QString toast;
    } cases[] = {
        {"FIFO", fifo, QStringLiteral("the chosen file is not a regular file")},
        {"folder", folder, QStringLiteral("the chosen file is not a regular file")},
        {"1.5 GB", huge,
         QStringLiteral("the chosen file is 1536.0 MiB, more than the 20 MiB a profile picture may have")},
    };
    HomeScreen* screen = openHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearRequests();
        IdCardView* card = openCard(screen);
        ASSERT_NE(card, nullptr);
        fakes.filePicker.answer = c.path;

        pressPicture(card);
        EXPECT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
        settle();
        QStringList shown;
        for (const SeenToast& t : toasts())
            shown << t.title + QStringLiteral(": ") + t.message;
        EXPECT_EQ(shown, QStringList{QStringLiteral("Error: Failed to update profile picture: ") + c.toast});
        EXPECT_EQ(storageUploads(), 0);
        EXPECT_FALSE(card->isPictureUploading());

        dialog(QStringLiteral("companyAndIdCardDialog"))->finish();
        dismissToasts();
        settle();
    }
    finished = true;
    writer.join();
}
