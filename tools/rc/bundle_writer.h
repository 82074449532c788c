// C++ sources made from compiled resources: a bundle's resource directory and the table of
// declared message arguments.
#pragma once

#include <string>

#include "tools/rc/message_args.h"
#include "tools/rc/resource_script.h"

// The source of a bundle: every resource as data, the directory sorted by (kind, id), and the
// exported entry point qzResourceDirectory. The resources must be checked (no duplicates).
std::string bundleSource(const ResourceScript& script, const std::string& origin);

// The source of the table kMessageArgs (see glyphdesk/shell/message_args.h).
std::string signatureSource(const MessageDeclarations& declarations, const std::string& origin);
