// PLACEHOLDER: replaced by the current-format loader.
#include "loaders/loaders.h"
void xel::LoadCurrentZezuv(const char*) {}
