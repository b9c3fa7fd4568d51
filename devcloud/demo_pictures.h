#pragma once

#include <QString>

namespace devcloud {

// The picture the demo's screenshot records point at (<uploadsDir>/demo-screenshot.jpg), written
// unless it is there already.
void writeDemoScreenshot(const QString& uploadsDir);

} // namespace devcloud
