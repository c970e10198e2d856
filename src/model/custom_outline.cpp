/*
 * Registers the outline's class description as a Persistent so report scripts can reflect it.
 */
#include "model/custom_outline.h"

#include "platform/component/class_builder.h"

namespace vl {

const ClassInfo& TvlxCustomOutline::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxCustomOutline, Persistent>(u"TvlxCustomOutline").Build();
    return info;
}

} // namespace vl
