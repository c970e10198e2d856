#include "objects/object_classes.h"

#include "objects/barcode_view.h"
#include "platform/component/class_registry.h"

namespace vl {

void RegisterObjectClasses(ClassRegistry& registry)
{
    RegisterBarcodeClasses(registry);
}

} // namespace vl
