#pragma once

#include "models/admin_model.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

class FirestoreKit;

// The global configuration (admin/vostrel): latest version, download link, numbers that skip the code.
class AdminProvider : public QObject {
    Q_OBJECT
public:
    explicit AdminProvider(FirestoreKit& database, QObject* parent = nullptr);

    const std::optional<AdminModel>& adminConfig() const { return m_adminConfig; }

    // Notifies only when the configuration was read.
    QCoro::Task<> mGetAdmin();

Q_SIGNALS:
    void changed();

private:
    std::optional<AdminModel> m_adminConfig;
};
