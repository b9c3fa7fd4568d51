/*
 * Shared fixture for the dev cloud tests: each test gets a fresh DevCloud on a free port, reached
 * through the program's HTTP client over a real socket. send resolves relative paths against the
 * document REST base and returns the reply, and post and runQuery are built on it. parse turns a
 * reply body into JSON for the assertions.
 */
#pragma once

#include "devcloud/dev_cloud.h"
#include "platform/cloud/http_client.h"
#include "support/event_loop.h"
#include "support/typed_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace devcloud_testing {

using namespace typed_values;

// Returns the array or object the body holds, or a null value for an empty or malformed body, so
// callers can call toObject() without checking first.
inline QJsonValue parse(const HttpResponse& r) {
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (doc.isArray()) return doc.array();
    if (doc.isObject()) return doc.object();
    return {};
}

// An in-process dev cloud on a free port, and a client that talks to it over real HTTP.
class DevCloudTest : public ::testing::Test {
protected:
    static constexpr const char* apiKey = "test-api-key";

    // Virtual so a derived fixture can change the settings; the OTP tests send back this widget id
    // and token.
    virtual DevCloud::Options options() const {
        DevCloud::Options o;
        o.apiKey = QString::fromLatin1(apiKey);
        o.otpWidgetId = QStringLiteral("widget-1");
        o.otpAccessToken = QStringLiteral("token-1");
        return o;
    }

    // listen(0) asks for any free port and returns 0 on failure, which stops the test here.
    void SetUp() override {
        cloud = std::make_unique<DevCloud>(options());
        ASSERT_NE(cloud->listen(0), 0);
    }

    // `url` is taken whole; relative texts are appended to the document REST base.
    HttpResponse send(const QByteArray& method, const QString& url, const QByteArray& body = {},
                      QList<QPair<QByteArray, QByteArray>> headers = {}, bool followRedirects = true) {
        HttpRequest request;
        request.method = method;
        // Any text starting with "http" is used whole; anything else is appended to
        // documentRestBase, so "users/1?key=x" becomes the base followed by that text.
        request.url = QUrl(url.startsWith(QLatin1String("http")) ? url : cloud->documentRestBase() + url);
        request.body = body;
        // The JSON Content-Type is added only for a non-empty body with no caller headers; any
        // header list the caller gives replaces it, as the upload tests rely on.
        if (!body.isEmpty() && headers.isEmpty())
            headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        request.headers = headers;
        request.followRedirects = followRedirects;
        return testing_support::run(HttpClient::send(request));
    }

    HttpResponse post(const QString& url, const QJsonObject& body) {
        return send("POST", url, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // runQuery on the root (parent "") or under a document.
    HttpResponse runQuery(const QString& parent, const QJsonObject& structuredQuery) {
        const QString base = cloud->documentRestBase();
        // An empty parent chops the base's trailing slash before ":runQuery"; otherwise the parent
        // path sits between the base and ":runQuery".
        const QString url = parent.isEmpty() ? base.chopped(1) + QStringLiteral(":runQuery")
                                             : base + parent + QStringLiteral(":runQuery");
        return post(url, QJsonObject{{QStringLiteral("structuredQuery"), structuredQuery}});
    }

    // Built in SetUp and replaceable by a test that needs other options.
    std::unique_ptr<DevCloud> cloud;
};

} // namespace devcloud_testing
