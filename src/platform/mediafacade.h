#pragma once

#include "platform/mediabackend.h"
#include "platform/modules.h"

#include <QObject>
#include <QtDebug>

#include <utility>

// What the media facades (player, recorder, sound output) share: a back end
// made by the media module's factory and owned by the facade as a child,
// and let go of before the facade goes, while it can still hear the back end.
namespace MediaFacade {

// The back end the module's factory of that name makes, a child of owner;
// null, with why logged under the facade's name, when there is no module.
template <typename Factory, typename... Args>
auto make(QObject *owner, const char *facade, const char *factory, Args &&...args)
    -> decltype(std::declval<Factory>()(std::forward<Args>(args)...))
{
    if (const auto create = Modules::function<Factory>(MediaBackend::moduleName, factory)) {
        auto backend = create(std::forward<Args>(args)...);
        backend->object()->setParent(owner);
        return backend;
    }
    qWarning().noquote() << QLatin1String(facade) + QStringLiteral(": no media back end:")
                         << Modules::failure(MediaBackend::moduleName);
    return nullptr;
}

// Deletes the back end, forgetting it first so that nothing it says on its
// way out reaches it again.
template <typename Backend>
void drop(Backend *&backend)
{
    if (!backend)
        return;
    QObject *object = backend->object();
    backend = nullptr;
    delete object;
}

} // namespace MediaFacade
