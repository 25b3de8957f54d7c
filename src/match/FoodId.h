#pragma once
// The food kinds are a shared type of the game (the stored upgrade levels are keyed by them);
// they live in framework/FoodId.h. This name stays only until the snake headers that still
// include it point there.
#include "framework/FoodId.h"
