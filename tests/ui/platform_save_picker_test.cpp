/*
 * Tests the Qt save and image pickers by finding the real QFileDialog they open and then accepting
 * or rejecting it. Each pick runs in a coroutine that writes into a nested optional: the outer
 * layer is set once the picker returns, and the inner layer stays empty when the dialog was
 * cancelled. The fixture owns the parent window, the picker, the result and the running task, so
 * the coroutine's references stay valid while the test drives the dialog.
 */
#include "platform/qt_file_picker.h"
#include "platform/qt_save_picker.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace {

// Polls the top-level widgets for a visible file dialog and returns null if none appears before
// waitUntil gives up.
QFileDialog* openFileDialog() {
    QFileDialog* found = nullptr;
    waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

} // namespace

class SavePickerTest : public ::testing::Test {
protected:
    // Starts the picker; `outcome` is set once it returns.
    void pick(const QString& directory = QString()) {
        SaveRequest request;
        request.title = QStringLiteral("Save Salary Report PDF");
        request.suggestedName = QStringLiteral("Salary_Report_A_B_March_2031.pdf");
        // An empty argument falls back to the temporary folder, so dialogs never open in the
        // working directory.
        request.directory = directory.isEmpty() ? folder.path() : directory;
        request.filter = QStringLiteral("PDF (*.pdf)");
        // Picker, parent and result reach the coroutine as parameters, not captures, so they live
        // in the coroutine frame and not in a lambda that is gone once the call ends.
        task = [](QtSavePicker& picker, SaveRequest r, QWidget* parent,
                  std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
            out = co_await picker.pickSavePath(r, parent);
        }(picker, request, window.get(), outcome);
    }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QtSavePicker picker;
    std::optional<std::optional<QString>> outcome;
    // Kept as a member so the coroutine stays alive until the picker finishes.
    std::optional<QCoro::Task<>> task;
};

TEST_F(SavePickerTest, TheChosenPathOrNothing) {
    window->show();
    pick();
    QFileDialog* dialog = openFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Salary Report PDF"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->isModal(), true);
    const QString chosen = folder.filePath(QStringLiteral("mine.pdf"));
    dialog->selectFile(chosen);
    // accept is a slot, so invoking it by name takes the same path as pressing Save.
    QMetaObject::invokeMethod(dialog, "accept"); // what the Save button does
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, chosen);

    // Cleared so that the wait below sees only the second pick's result.
    outcome.reset();
    pick();
    dialog = openFileDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // A reject sets the outer layer but leaves the inner one empty.
    EXPECT_FALSE(outcome->has_value());
}

TEST_F(SavePickerTest, TheWindowGoingAwayIsACancel) {
    window->show();
    pick();
    ASSERT_NE(openFileDialog(), nullptr);
    // Destroying the parent while the dialog is open must still complete the pick, and as a
    // cancel.
    window.reset();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->has_value());
}

// A fresh account has no documents folder yet: the dialog opens there all the same (made for it), so
// Enter saves where the user expects, never in the process's working directory.
TEST_F(SavePickerTest, AMissingFolderIsMadeAndTheDialogStartsThere) {
    window->show();
    const QString documents = folder.filePath(QStringLiteral("home/Documents"));
    pick(documents);
    QFileDialog* dialog = openFileDialog();
    ASSERT_NE(dialog, nullptr);
    // The folder did not exist before pick; the picker created it.
    EXPECT_TRUE(QFileInfo(documents).isDir());
    EXPECT_EQ(dialog->directory().absolutePath(), documents);
    QMetaObject::invokeMethod(dialog, "accept"); // Enter on the suggested name
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // Accepting with no typed name gives the suggested name joined to the starting folder.
    EXPECT_EQ(*outcome, documents + QStringLiteral("/Salary_Report_A_B_March_2031.pdf"));
}

// The picture dialog starts in the pictures folder, or in the home folder when there is none, with an
// empty name field (a missing folder would be pre-filled as a name that a typed path is appended to).
TEST(FilePickerTest, StartsWherePicturesAreWithAnEmptyName) {
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME point at a temporary home, so the pictures folder is looked up
    // there; both are restored at the end.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    QWidget window;
    window.show();
    QtFilePicker picker;
    for (const bool withPictures : {false, true}) {
        SCOPED_TRACE(withPictures ? "with ~/Pictures" : "without ~/Pictures");
        if (withPictures) {
            ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
        }
        std::optional<std::optional<QString>> outcome;
        auto task = [](QtFilePicker& p, QWidget* parent,
                       std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
            out = co_await p.pickImageFile(parent);
        }(picker, &window, outcome);
        QFileDialog* dialog = openFileDialog();
        ASSERT_NE(dialog, nullptr);
        // Without a Pictures folder the dialog falls back to the home folder itself.
        EXPECT_EQ(dialog->directory().absolutePath(), withPictures ? home.filePath(QStringLiteral("Pictures"))
                                                                   : QDir(home.path()).absolutePath());
        // fileNameEdit is the object name of the name field inside Qt's own file dialog.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QString());
        dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    }
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}
