#include "objects/object_classes.h"

#include "platform/component/class_registry.h"

namespace vl {

void RegisterObjectClasses(ClassRegistry& registry)
{
    (void)registry;
}

} // namespace vl
