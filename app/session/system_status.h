#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

// How a session is doing, as the status bar and the mini window show it.
enum class SystemStatus { Idle, Syncing, Working, SyncPending, WorkingPerfectly };

// The first rule that applies: not working; uploading; nothing synced today; the last sync 4 or more
// whole minutes ago (truncated, so 3:59 still counts as recent); otherwise all is well.
SystemStatus systemStatus(bool isWorking, bool isUploading, const std::optional<QDateTime>& lastSyncedAt,
                          qint64 nowMs);

// "Idle", "Syncing...", "Working...", "Sync Pending...", "Working Perfectly".
QString systemStatusText(SystemStatus status);

// Green when all is well, blue while syncing, orange when a sync is overdue; otherwise black in the
// status bar and grey in the mini window.
QColor statusBarColor(SystemStatus status);
QColor miniWindowStatusColor(SystemStatus status);
