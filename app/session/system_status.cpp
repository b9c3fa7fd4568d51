#include "session/system_status.h"

namespace {
const QColor statusGreen = QColor::fromRgb(0x4CAF50);
const QColor statusBlue = QColor::fromRgb(0x2196F3);
const QColor statusOrange = QColor::fromRgb(0xFF9800);
const QColor statusGrey = QColor::fromRgb(0x9E9E9E);

std::optional<QColor> accentOf(SystemStatus status) {
    switch (status) {
    case SystemStatus::WorkingPerfectly:
        return statusGreen;
    case SystemStatus::Syncing:
        return statusBlue;
    case SystemStatus::SyncPending:
        return statusOrange;
    default:
        return std::nullopt;
    }
}
} // namespace

SystemStatus systemStatus(bool isWorking, bool isUploading, const std::optional<QDateTime>& lastSyncedAt,
                          qint64 nowMs) {
    if (!isWorking) return SystemStatus::Idle;
    if (isUploading) return SystemStatus::Syncing;
    if (!lastSyncedAt) return SystemStatus::Working;
    const qint64 wholeMinutes = (nowMs - lastSyncedAt->toMSecsSinceEpoch()) / 60000;
    return wholeMinutes >= 4 ? SystemStatus::SyncPending : SystemStatus::WorkingPerfectly;
}

QString systemStatusText(SystemStatus status) {
    switch (status) {
    case SystemStatus::Idle:
        return QStringLiteral("Idle");
    case SystemStatus::Syncing:
        return QStringLiteral("Syncing...");
    case SystemStatus::Working:
        return QStringLiteral("Working...");
    case SystemStatus::SyncPending:
        return QStringLiteral("Sync Pending...");
    case SystemStatus::WorkingPerfectly:
        return QStringLiteral("Working Perfectly");
    }
    return QString();
}

QColor statusBarColor(SystemStatus status) {
    return accentOf(status).value_or(QColor(Qt::black));
}

QColor miniWindowStatusColor(SystemStatus status) {
    return accentOf(status).value_or(statusGrey);
}
