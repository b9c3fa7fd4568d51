#include "platform/file_picker.h"

FilePicker::~FilePicker() = default;

QString imageFileFilter() {
    return QStringLiteral("Images (*.bmp *.gif *.jpg *.jpeg *.png)");
}
