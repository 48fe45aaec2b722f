// PLACEHOLDER: replaced by data directory discovery.
#include "loaders/loaders.h"
int xel::FindDataDirectory(char*) { return 0; }
