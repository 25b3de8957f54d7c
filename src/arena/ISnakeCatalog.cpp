/*
 * Holds the one installed catalogue as a non-owning pointer and falls back to a constant default
 * while null.
 */
#include "arena/ISnakeCatalog.h"

namespace Arvella {

namespace {
const ISnakeCatalog kDefault;
const ISnakeCatalog* g_current = nullptr;
} // namespace

const ISnakeCatalog& ISnakeCatalog::Current() { return g_current ? *g_current : kDefault; }

void ISnakeCatalog::SetCurrent(const ISnakeCatalog* catalog) { g_current = catalog; }

} // namespace Arvella
