// PLACEHOLDER: replaced by the personal atlas.
#include "personal/personal_atlas.h"
void xel::LoadPersonalZezuv(const char*) {}
int xel::WritePersonalZezuv(int) { return -1; }
