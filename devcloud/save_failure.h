#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace devcloud {

// Why something could not be kept on disk, as the reply that refuses the write: 507 when the disk
// is full, 500 for any other failure, with the system's reason.
struct SaveFailure {
    int status = 500;
    QString reason;
};

SaveFailure saveFailureOf(const QFileDevice& file);

// Writes all of `bytes`. Qt reports a write the disk took only part of as a short count without a
// reason; the rest is offered again, so that a full disk is recorded on the file as such.
bool writeWhole(QFileDevice& file, const QByteArray& bytes);

} // namespace devcloud
