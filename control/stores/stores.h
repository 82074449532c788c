// Process state of the history lists and the host database, for a fresh start in tests.
#pragma once

namespace qz {

void historyStoreReset();
void hdbStoreReset();

}  // namespace qz
