// The add-in report objects (barcodes, check boxes, gradients, cross-tabs), registered at start-up
// beside the model's classes. The engine and the PDF writer never name these classes: they reach
// them through the class registry and the view interface.
#pragma once

namespace vl {

class ClassRegistry;

// Registers every add-in object class; registering twice changes nothing.
void RegisterObjectClasses(ClassRegistry& registry);

} // namespace vl
