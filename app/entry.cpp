// The application library's one exported entry; the host resolves it with QLibrary.
#include "main.h"

#include <QWidget>

extern "C" Q_DECL_EXPORT int pelmoraAppMain(const HostPlugins* plugins, QWidget* window,
                                            const std::vector<std::string>* arguments) {
    if (!plugins || !window || plugins->apiVersion != kHostPluginsApiVersion) return 1;
    return appMain(*plugins, window, arguments ? *arguments : std::vector<std::string>{});
}
