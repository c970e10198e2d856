// Loading the metafile player module (metafile_player.h) on first use.
#pragma once

#include "platform/images/metafile_player.h"

namespace vl {

struct MetafilePlayer
{
    VlPlayMetafile Play;
    VlEmfRecordSafe EmfRecordSafe;
};

// The module's entry points, loaded from the running program's folder on the first call. Without
// the module the call throws std::runtime_error: not an image error, which a picture view takes
// as a broken picture and prints as none, but a fault of the installation that ends the run.
const MetafilePlayer& LoadMetafilePlayer();

} // namespace vl
