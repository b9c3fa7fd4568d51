/*
 * Gives each test a dev cloud listening on a loopback port the system picks, with the endpoint
 * settings pointed at it, a preferences file inside a temporary directory named by an environment
 * variable, and the document kit initialised against the cloud's REST base. SetUp starts the cloud
 * first because every setting and the kit's options read its addresses. plugins() hands out the
 * fake platform services with the real kit and cloud core filled in. Members are destroyed in
 * reverse order of declaration, so the log capture and fakes go first and the cloud last.
 */
#pragma once

#include "core/log.h"
#include "core/timings.h"
#include "devcloud/dev_cloud.h"
#include "platform/cloud/cloud_app_core.h"
#include "platform/cloud/firestore_kit.h"
#include "settings.h"
#include "support/event_loop.h"
#include "support/fake_platform.h"
#include "support/typed_values.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace testing_support {

using namespace typed_values;

// An in-process dev cloud on a free loopback port with the application's settings pointed at it,
// the document kit initialised against it, a private preference file and fake platform services.
class CloudAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        DevCloud::Options o;
        o.apiKey = Settings::instance().apiKey();
        o.otpWidgetId = Settings::instance().otpWidgetId();
        o.otpAccessToken = Settings::instance().otpAccessToken();
        cloud = std::make_unique<DevCloud>(o);
        // Port 0 lets the system choose a free port; a zero return is taken as failure and the
        // assertion ends SetUp.
        ASSERT_NE(cloud->listen(0), 0);
        // The settings are held in optionals so they can be created only once the cloud's
        // addresses exist.
        restBase.emplace(QStringLiteral("documentRestBase"), cloud->documentRestBase());
        otpHost.emplace(QStringLiteral("otpVendorHost"), cloud->baseUrl());
        upload.emplace(QStringLiteral("uploadEndpoint"), cloud->uploadEndpoint());
        storage.emplace(QStringLiteral("storageRestBase"), cloud->storageRestBase());
        ASSERT_TRUE(home.isValid());
        // Each test gets its own preference file; TearDown unsets the variable, and the temporary
        // directory removes the file when the fixture is destroyed.
        qputenv("PELMORA_PREFERENCES", home.filePath(QStringLiteral("preferences.ini")).toUtf8());

        CloudOptions options;
        options.apiKey = Settings::instance().apiKey();
        options.projectId = Settings::instance().projectId();
        options.documentRestBase = cloud->documentRestBase();
        options.databaseDeadline = std::chrono::milliseconds(5000);
        cloudCore.initializeApp(options);
    }

    void TearDown() override { qunsetenv("PELMORA_PREFERENCES"); }

    HostPlugins plugins() {
        HostPlugins p = fakes.plugins();
        // The fakes' table leaves the database and app core empty; only these two entries are
        // added, pointing at members of this fixture.
        p.documentDatabase = &kit;
        p.cloudAppCore = &cloudCore;
        return p;
    }

    // Requests the client sent to `pathPattern` (regular expression on the decoded path).
    int requestCount(const QByteArray& method, const QString& pathPattern) const {
        return int(cloud->requests(method, pathPattern).size());
    }

    ScopedTimings timings;
    std::unique_ptr<DevCloud> cloud;
    std::optional<ScopedSetting> restBase, otpHost, upload, storage;
    QTemporaryDir home;
    FirestoreKit kit;
    // Declared after kit, so the pointer it receives refers to an already constructed member.
    CloudAppCore cloudCore{&kit};
    FakePlatform fakes;
    LogCapture log;
};

} // namespace testing_support
