/*
 * Checks the mobile-number validator and how the preference store treats a settings file it cannot
 * parse. The fixture points the store at a file in a temporary directory through an environment
 * variable set in SetUp and removed in TearDown. It also captures log lines so tests can count
 * messages. An unparsable file must read as empty and stay byte-for-byte untouched until the next
 * write, which replaces it with a readable file.
 */
#include "core/log.h"
#include "widgets/shared_preferance.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The whole text must be digits: the cases accept 10 and 15 digits and refuse 16 digits, empty
// text, a space, a plus sign, a path, and a line break at either end.
TEST(MobileNumberCheck, TakesTheWholeText) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {QStringLiteral("9000000001"), true},        {QStringLiteral("123456789012345"), true},
        {QStringLiteral("9000000001\n"), false}, // a "$" would match before the final line break
        {QStringLiteral("\n9000000001"), false},     {QStringLiteral("9000000001\r\n"), false},
        {QStringLiteral("1234567890123456"), false}, {QStringLiteral(""), false},
        {QStringLiteral("90000 00001"), false},      {QStringLiteral("+919000000001"), false},
        {QStringLiteral("1/../admin"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidMobileNumber(c.text), c.valid) << c.text.toStdString();
}

class PreferenceStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("PELMORA_PREFERENCES", path.toUtf8());
    }
    void TearDown() override { qunsetenv("PELMORA_PREFERENCES"); }

    void writeFile(const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QByteArray fileContent() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Declared after dir because members are built in declaration order and path needs dir's
    // location.
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    LogCapture log;
};

// Both files lack a closing bracket, and the second also holds a number that must not be read.
// Each open must log the message once and leave the bytes as written; setString then rewrites the
// file as valid INI holding only the new key.
TEST_F(PreferenceStoreFile, AnUnparsableFileReadsAsEmptyAndTheNextWriteReplacesIt) {
    for (const QByteArray& broken :
         {QByteArray("[General"), QByteArray("[General\nmobileNumber=9000000001\n")}) {
        writeFile(broken);
        // Cleared on each pass so the count covers only this open.
        log.clear();
        const auto store = PreferenceStore::open();
        EXPECT_FALSE(store->getString(mobileNumberKey)) << broken.constData();
        EXPECT_EQ(log.count(QStringLiteral("cannot be read; no stored number")), 1);
        EXPECT_EQ(fileContent(), broken) << "left alone until the next write";

        store->setString(mobileNumberKey, QStringLiteral("9876543210"));
        EXPECT_EQ(store->getString(mobileNumberKey), QStringLiteral("9876543210"));
        QSettings reread(path, QSettings::IniFormat);
        EXPECT_EQ(reread.status(), QSettings::NoError);
        EXPECT_EQ(reread.allKeys(), QStringList{mobileNumberKey});
        EXPECT_EQ(PreferenceStore::open()->getString(mobileNumberKey), QStringLiteral("9876543210"));
    }
}

// Clearing a broken file must leave one that reopens without any log line at all, not even the
// cannot-be-read message.
TEST_F(PreferenceStoreFile, ClearingAnUnparsableFileLeavesAReadableEmptyOne) {
    writeFile("[General\nmobileNumber=9000000001\n");
    PreferenceStore::open()->clear();
    log.clear();
    EXPECT_FALSE(PreferenceStore::open()->getString(mobileNumberKey));
    EXPECT_TRUE(log.lines().isEmpty());
}
