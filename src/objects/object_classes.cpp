/*
 * Forwards to each add-in family's own registration function, so one call at start-up registers
 * the barcode, cross-tab, check box and gradient classes.
 */
#include "objects/object_classes.h"

#include "objects/barcode_view.h"
#include "objects/check_box_view.h"
#include "objects/cross_view.h"
#include "objects/gradient_view.h"
#include "platform/component/class_registry.h"

namespace vl {

void RegisterObjectClasses(ClassRegistry& registry)
{
    RegisterBarcodeClasses(registry);
    RegisterCrossClasses(registry);
    RegisterCheckBoxClasses(registry);
    RegisterGradientClasses(registry);
}

} // namespace vl
