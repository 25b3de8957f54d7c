#pragma once
// Moved to arena/ISnakeCatalog.h; this name stays only until the arena files that still include it
// are changed over.
#include "arena/ISnakeCatalog.h"
