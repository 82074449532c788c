// C++ sources made from compiled resources: a bundle's resource directory and the table of
// declared message arguments.
#pragma once

#include <string>

#include "base/resource_directory.h"
#include "tools/rc/message_args.h"
#include "tools/rc/resource_script.h"

// The source of a resource directory: every resource as data, the directory sorted by (kind, id),
// and the exported entry point `symbol` answering it (qzResourceDirectory for a bundle). The
// resources must be checked (no duplicates).
std::string bundleSource(const ResourceScript& script, const std::string& origin,
                         const std::string& symbol = QZ_RESOURCE_DIRECTORY_SYMBOL);

// The source of the table kMessageArgs (see glyphdesk/shell/message_args.h).
std::string signatureSource(const MessageDeclarations& declarations, const std::string& origin);
