#pragma once

#include "devcloud/http_server.h"

#include <QHash>
#include <QString>

#include <functional>

namespace devcloud {

// The one-time-code widget API: send issues a request id and a code, verify checks the code
// for that request id, retry issues the same code again.
class OtpService {
public:
    struct Config {
        QString widgetId;    // empty: any widget id is accepted
        QString accessToken; // empty: any token is accepted
        QString code = QStringLiteral("123456");
    };
    using IssuedHook = std::function<void(const QString& identifier, const QString& code)>;

    OtpService(Config config, IssuedHook onIssued);

    static bool handles(const QByteArray& rawPath) { return rawPath.startsWith("/api/v5/widget/"); }
    OutgoingReply handle(const IncomingRequest& request);

private:
    struct Issued {
        QString identifier;
        QString code;
        bool verified = false;
    };

    bool credentialsMatch(const QJsonObject& body) const;

    Config m_config;
    IssuedHook m_onIssued;
    QHash<QString, Issued> m_issued; // by request id
};

} // namespace devcloud
