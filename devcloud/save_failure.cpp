#include "devcloud/save_failure.h"

#include <QFileDevice>

namespace devcloud {

SaveFailure saveFailureOf(const QFileDevice& file) {
    // Qt reports a write refused for want of space (ENOSPC) as a resource error.
    const int status = file.error() == QFileDevice::ResourceError ? 507 : 500;
    return {status, QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString())};
}

bool writeWhole(QFileDevice& file, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) return false;
        written += n;
    }
    return true;
}

} // namespace devcloud
