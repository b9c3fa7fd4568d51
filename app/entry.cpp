// The application library's one exported entry; the host resolves it with QLibrary.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int pelmoraAppMain()
{
    return 0;
}
