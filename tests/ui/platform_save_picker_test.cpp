#include "platform/qt_save_picker.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace {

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
    void pick() {
        SaveRequest request;
        request.title = QStringLiteral("Save Salary Report PDF");
        request.suggestedName = QStringLiteral("Salary_Report_A_B_March_2031.pdf");
        request.directory = folder.path();
        request.filter = QStringLiteral("PDF (*.pdf)");
        task = [](QtSavePicker& picker, SaveRequest r, QWidget* parent,
                  std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
            out = co_await picker.pickSavePath(r, parent);
        }(picker, request, window.get(), outcome);
    }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QtSavePicker picker;
    std::optional<std::optional<QString>> outcome;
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
    QMetaObject::invokeMethod(dialog, "accept"); // what the Save button does
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, chosen);

    outcome.reset();
    pick();
    dialog = openFileDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->has_value());
}

TEST_F(SavePickerTest, TheWindowGoingAwayIsACancel) {
    window->show();
    pick();
    ASSERT_NE(openFileDialog(), nullptr);
    window.reset();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->has_value());
}
