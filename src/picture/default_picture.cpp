/*
 * Supplies the fallback picture. A replaceable provider function is kept under a mutex, with the
 * built-in globe bitmap loaded once from a compiled-in resource. DefaultPicture copies the
 * provider under the lock and calls it outside the lock, so a provider that itself calls
 * setDefaultPictureProvider does not deadlock. A missing provider, or one that returns a null
 * image, falls back to the globe.
 */
#include "picture/graph_convertor.h"

#include <mutex>

// A static library's resources must be registered by hand, from outside any namespace.
static void registerGlobeResource() {
    Q_INIT_RESOURCE(globe);
}

namespace {

std::mutex providerMutex;
DefaultPictureProvider provider;

} // namespace

QImage builtInDefaultPicture() {
    // This function-local static is initialised once, even with concurrent callers. The resource
    // is therefore registered before the first load and never loaded again.
    static const QImage globe = [] {
        registerGlobeResource();
        return QImage(QStringLiteral(":/tossly/picture/globe.bmp"), "BMP");
    }();
    return globe;
}

void setDefaultPictureProvider(DefaultPictureProvider newProvider) {
    const std::lock_guard<std::mutex> lock(providerMutex);
    provider = std::move(newProvider);
}

QImage DefaultPicture() {
    DefaultPictureProvider current;
    {
        const std::lock_guard<std::mutex> lock(providerMutex);
        current = provider;
    }
    if (current) {
        QImage picture = current();
        if (!picture.isNull()) {
            return picture;
        }
    }
    return builtInDefaultPicture();
}
